#include "dialogue.hpp"

#include "body_mass_index.hpp"
#include "console.hpp"
#include "number_reader.hpp"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace bmi {

namespace {

constexpr int success = 0;
constexpr int failure = 1;

// Each text goes out as it is written, so a prompt is on screen (or in the
// pipe) before the read that follows it.
bool write_texts(int output, std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts) {
        if (!write_text(output, text)) {
            return false;
        }
    }
    return true;
}

int fail(int diagnostics, std::string_view message)
{
    write_text(diagnostics, message);  // nowhere left to report a failure of this
    return failure;
}

}  // namespace

int run_dialogue(const Texts& texts, int input, int output, int diagnostics)
{
    ConsoleInput console;  // not value-initialised: its buffer need not be zeroed
    console.descriptor = input;
    if (!write_texts(output, {texts.banner, texts.rule, texts.weight_prompt})) {
        return fail(diagnostics, texts.write_failed);
    }
    const std::optional<double> weight = read_number(console);
    if (!weight) {
        return fail(diagnostics, texts.weight_not_a_number);
    }

    if (!write_texts(output, {texts.height_prompt})) {
        return fail(diagnostics, texts.write_failed);
    }
    const std::optional<double> height = read_number(console);
    if (!height) {
        return fail(diagnostics, texts.height_not_a_number);
    }

    const double index = body_mass_index(*weight, *height);
    if (std::isnan(index)) {
        return fail(diagnostics, texts.no_index);
    }
    if (!write_texts(output, {verdict_text(texts, classify_index(index))})) {
        return fail(diagnostics, texts.write_failed);
    }
    return success;
}

int run_dialogue(const Texts& texts)
{
    constexpr int standard_input = 0;
    constexpr int standard_output = 1;
    constexpr int standard_error = 2;
    const int status = run_dialogue(texts, standard_input, standard_output, standard_error);
    if (status == success && !close_output(standard_output)) {
        return fail(standard_error, texts.write_failed);
    }
    return status;
}

}  // namespace bmi
