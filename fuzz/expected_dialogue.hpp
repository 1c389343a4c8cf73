#pragma once

// What the dialogue must do with a fuzz input (dialogue_input.hpp), worked
// out from the model of the syntax, strtod, the x87 unit and the thresholds,
// in the texts the target expects (expected_texts.hpp): the outcome, and the
// prompt that must be out before each read.

#include "dialogue_input.hpp"
#include "expected_texts.hpp"
#include "fuzz_failure.hpp"
#include "number_syntax_model.hpp"
#include "scripted_streams.hpp"
#include "verdict_by_thresholds.hpp"
#include "x87_index.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bmi::fuzzing {

struct Outcome {
    std::string output;
    std::string errors;
    int status = 0;
};

struct ExpectedDialogue {
    Outcome outcome;
    std::vector<PromptBeforeRead> prompts;
    bool verdict_written = false;
};

namespace detail {

// Writes as much of `text` as the room left takes; false if it was not all.
inline bool write_within(std::string& stream, const std::optional<std::size_t>& room, std::string_view text)
{
    if (!room || stream.size() + text.size() <= *room) {
        stream += text;
        return true;
    }
    stream += text.substr(0, *room - stream.size());
    return false;
}

inline double model_value(std::string_view number)
{
    const std::optional<double> value = strtod_whole(number);
    if (!value) {
        fail("strtod does not take all of an accepted number");
    }
    return *value;
}

}  // namespace detail

// The answers are read from what standard input brings before it ends or
// fails (`delivery`). An answer whose scan takes all of that has met the end,
// and an error there is the read-failure line, whatever was read before it.
inline ExpectedDialogue expected_dialogue(const ExpectedTexts& texts, const DialogueInput& input,
                                          const Delivery& delivery)
{
    using detail::write_within;
    ExpectedDialogue expected;
    Outcome& outcome = expected.outcome;
    const auto failure = [&](std::string_view line) {
        write_within(outcome.errors, input.errors_room, line);
        outcome.status = 1;
        return expected;
    };

    if (!write_within(outcome.output, input.output_room, texts.banner + texts.rule + texts.weight_prompt)) {
        return failure(texts.write_failed);
    }
    const std::string_view delivered = input.input.substr(0, delivery.bytes);
    const ModelScan weight = model_scan(delivered);
    expected.prompts.push_back({weight.consumed, outcome.output});
    if (delivery.failed && weight.consumed == delivered.size()) {
        return failure(texts.read_failed);
    }
    if (!weight.found) {
        return failure(texts.weight_not_a_number);
    }

    if (!write_within(outcome.output, input.output_room, texts.height_prompt)) {
        return failure(texts.write_failed);
    }
    const std::string_view rest = delivered.substr(weight.consumed);
    const ModelScan height = model_scan(rest);
    expected.prompts.push_back({weight.consumed + height.consumed, outcome.output});
    if (delivery.failed && height.consumed == rest.size()) {
        return failure(texts.read_failed);
    }
    if (!height.found) {
        return failure(texts.height_not_a_number);
    }

    const double index = testing::x87_index(detail::model_value(weight.number), detail::model_value(height.number));
    if (std::isnan(index)) {
        return failure(texts.no_index);
    }
    if (!write_within(outcome.output, input.output_room, texts.verdicts_ascending[category_by_thresholds(index)])) {
        return failure(texts.write_failed);
    }
    expected.verdict_written = true;
    // Closing standard output is how run_dialogue learns that the verdict
    // reached it; on Linux an interrupted close has closed it all the same.
    if (input.entry == Entry::run_dialogue && input.close == Close::fails) {
        return failure(texts.write_failed);
    }
    return expected;
}

}  // namespace bmi::fuzzing
