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

// Each text goes out as it is written, so a prompt is on screen (or in the
// pipe) before the read that follows it.
[[nodiscard]] bool write_texts(NativeHandle output, TextEncoding encoding,
                               std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts) {
        if (!write_text(output, text, encoding)) {
            return false;
        }
    }
    return true;
}

// An answer asked for: its number, or the text that says why there is none.
struct Answer {
    std::optional<double> number;
    std::string_view failure;
};

// Writes the prompts, then reads the answer; `not_a_number` says that the
// answer holds no number.
[[nodiscard]] Answer ask(ConsoleInput& console, NativeHandle output, const Texts& texts,
                         std::initializer_list<std::string_view> prompts, std::string_view not_a_number)
{
    if (!write_texts(output, texts.encoding, prompts)) {
        return {.number = std::nullopt, .failure = texts.write_failed};
    }
    // A read error comes first, whatever was read before it: the bytes it
    // lost may have been the rest of the answer.
    const std::optional<double> number = read_number(console);
    if (console.failed) {
        return {.number = std::nullopt, .failure = texts.read_failed};
    }
    if (!number) {
        return {.number = std::nullopt, .failure = not_a_number};
    }
    return {.number = number, .failure = {}};
}

}  // namespace

int report_failure(NativeHandle diagnostics, const Texts& texts, std::string_view message)
{
    // Nowhere is left to report a failure of this.
    static_cast<void>(write_text(diagnostics, message, texts.encoding));
    return exit_failure;
}

int run_dialogue_on_streams(const Texts& texts, NativeHandle input, NativeHandle output, NativeHandle diagnostics)
{
    ConsoleInput console{.handle = input, .buffer = standard_input_buffer()};
    const Answer weight =
        ask(console, output, texts, {texts.banner, texts.rule, texts.weight_prompt}, texts.weight_not_a_number);
    if (!weight.number) {
        return report_failure(diagnostics, texts, weight.failure);
    }
    const Answer height = ask(console, output, texts, {texts.height_prompt}, texts.height_not_a_number);
    if (!height.number) {
        return report_failure(diagnostics, texts, height.failure);
    }

    const double index = body_mass_index(*weight.number, *height.number);
    if (std::isnan(index)) {
        return report_failure(diagnostics, texts, texts.no_index);
    }
    if (!write_texts(output, texts.encoding, {verdict_text(texts, classify_index(index))})) {
        return report_failure(diagnostics, texts, texts.write_failed);
    }
    return exit_success;
}

}  // namespace bmi
