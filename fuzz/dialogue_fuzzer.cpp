// The whole dialogue, as either program runs it, on a standard input that
// comes in pieces, with interruptions, waits and errors, and on output
// streams that take writes in part and fail (dialogue_input.hpp), served to
// the console layer's own calls (scripted_streams.hpp). The outcome, standard
// output, standard error and the exit status, must be exactly the one the
// model of the syntax, strtod and the x87 unit give in the target's own
// texts (expected_dialogue.hpp); and run_dialogue, which closes standard
// output, must close it after a verdict.

#include "dialogue.hpp"
#include "dialogue_input.hpp"
#include "expected_dialogue.hpp"
#include "expected_texts.hpp"
#include "fuzz_failure.hpp"
#include "program_list.hpp"
#include "scripted_streams.hpp"
#include "texts.hpp"
#include "x87_index.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>

static_assert(bmi::testing::has_x87_long_double, "the oracle is the x87 unit; fuzz this target on x86");

namespace {

using bmi::fuzzing::fail;

// The program whose texts run_dialogue writes, chosen by each input.
const bmi::testing::ProgramEntry* program = &bmi::testing::program_list.front();

// The target's own texts for a program, in the program's encoding: never the
// program's texts themselves.
const bmi::fuzzing::ExpectedTexts& expected_texts_of(const bmi::testing::ProgramEntry& entry)
{
    using namespace bmi::fuzzing;
    static const ExpectedTexts code_page_932 = expected_texts(Encoding::code_page_932);
    static const ExpectedTexts utf8 = expected_texts(Encoding::utf8);
    switch (entry.texts->encoding) {
    case bmi::TextEncoding::code_page_932:
        return code_page_932;
    case bmi::TextEncoding::utf8:
        return utf8;
    }
    fail(std::string(entry.name) + ": no expected texts in its encoding (fuzz/expected_texts.hpp)");
}

// run_dialogue_on_streams gets descriptors of its own, so that a dialogue
// that used the standard streams in place of its handles is seen.
constexpr bmi::fuzzing::Descriptors own_descriptors{7, 8, 9};
constexpr bmi::fuzzing::Descriptors standard_descriptors{STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

// The input's streams, for the report of a failure.
std::string describe(const bmi::fuzzing::DialogueInput& input, const bmi::fuzzing::Delivery& delivery)
{
    const auto room = [](const std::optional<std::size_t>& limit) {
        return limit ? std::to_string(*limit) + " bytes" : std::string("no limit");
    };
    return std::to_string(input.reads.size()) + " read events, " + std::to_string(input.writes.size()) +
           " write events, standard output's room " + room(input.output_room) + ", standard error's " +
           room(input.errors_room) + "; standard input brings " + std::to_string(delivery.bytes) + " of its " +
           std::to_string(input.input.size()) + " bytes, then " + (delivery.failed ? "fails" : "ends");
}

std::string describe(const bmi::fuzzing::Outcome& outcome)
{
    return "status " + std::to_string(outcome.status) + ", " + std::to_string(outcome.output.size()) + " bytes out, " +
           std::to_string(outcome.errors.size()) + " bytes of errors";
}

// Where two streams first differ, for the report of a failure.
std::string first_difference(const std::string& name, const std::string& got, const std::string& expected)
{
    const auto [at, unused] = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    static_cast<void>(unused);
    if (at == got.end() && got.size() == expected.size()) {
        return "";
    }
    return "; " + name + " differs from byte " + std::to_string(at - got.begin());
}

}  // namespace

const bmi::Texts& bmi::program_texts()
{
    return *program->texts;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bmi::fuzzing;
    const DialogueInput input = decode_dialogue_input(std::span(data, size));
    program = &bmi::testing::program_list.at(input.program);
    const Delivery delivered = delivery(input);
    const ExpectedDialogue expected = expected_dialogue(expected_texts_of(*program), input, delivered);

    const bool whole_program = input.entry == Entry::run_dialogue;
    const Descriptors descriptors = whole_program ? standard_descriptors : own_descriptors;
    begin_script({&input, descriptors, whole_program, expected.prompts});
    Outcome outcome;
    outcome.status = whole_program ? bmi::run_dialogue()
                                   : bmi::run_dialogue_on_streams(*program->texts, descriptors.input,
                                                                  descriptors.output, descriptors.errors);
    Written written = end_script();
    outcome.output = std::move(written.output);
    outcome.errors = std::move(written.errors);

    const auto run_name = [&] {
        return std::string(program->name) + ", " + (whole_program ? "run_dialogue" : "run_dialogue_on_streams");
    };
    if (outcome.status != expected.outcome.status || outcome.output != expected.outcome.output ||
        outcome.errors != expected.outcome.errors) {
        fail(run_name() + ": " + describe(outcome) + "; expected " + describe(expected.outcome) +
             first_difference("standard output", outcome.output, expected.outcome.output) +
             first_difference("standard error", outcome.errors, expected.outcome.errors) + "; " +
             describe(input, delivered));
    }
    if (whole_program && expected.verdict_written && written.output_closes != 1) {
        fail(run_name() + ": standard output not closed after the verdict");
    }
    return 0;
}
