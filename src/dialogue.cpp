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
[[nodiscard]] bool write_texts(NativeHandle output, TextEncoding encoding, std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts) {
        if (!write_text(output, text, encoding)) {
            return false;
        }
    }
    return true;
}

[[nodiscard]] int fail(NativeHandle diagnostics, const Texts& texts, std::string_view message)
{
    // Nowhere is left to report a failure of this.
    static_cast<void>(write_text(diagnostics, message, texts.encoding));
    return exit_failure;
}

}  // namespace

int run_dialogue_on_streams(const Texts& texts, NativeHandle input, NativeHandle output, NativeHandle diagnostics)
{
    ConsoleInput console{.handle = input, .buffer = standard_input_buffer()};
    if (!write_texts(output, texts.encoding, {texts.banner, texts.rule, texts.weight_prompt})) {
        return fail(diagnostics, texts, texts.write_failed);
    }
    // A read error comes first, whatever was read before it: the bytes it
    // lost may have been the rest of the answer.
    const std::optional<double> weight = read_number(console);
    if (console.failed) {
        return fail(diagnostics, texts, texts.read_failed);
    }
    if (!weight) {
        return fail(diagnostics, texts, texts.weight_not_a_number);
    }

    if (!write_texts(output, texts.encoding, {texts.height_prompt})) {
        return fail(diagnostics, texts, texts.write_failed);
    }
    const std::optional<double> height = read_number(console);
    if (console.failed) {
        return fail(diagnostics, texts, texts.read_failed);
    }
    if (!height) {
        return fail(diagnostics, texts, texts.height_not_a_number);
    }

    const double index = body_mass_index(*weight, *height);
    if (std::isnan(index)) {
        return fail(diagnostics, texts, texts.no_index);
    }
    if (!write_texts(output, texts.encoding, {verdict_text(texts, classify_index(index))})) {
        return fail(diagnostics, texts, texts.write_failed);
    }
    return exit_success;
}

}  // namespace bmi
