#include "dialogue.hpp"

#include "body_mass_index.hpp"
#include "number_reader.hpp"
#include "texts.hpp"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

namespace bmi {

namespace {

constexpr int success = 0;
constexpr int failure = 1;

bool write(std::FILE* stream, std::string_view text)
{
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

// Writes the texts and sends them on at once, so that a prompt is on screen
// (or in the pipe) before the read that follows it.
bool write_and_flush(std::FILE* stream, std::initializer_list<std::string_view> texts)
{
    for (const std::string_view text : texts) {
        if (!write(stream, text)) {
            return false;
        }
    }
    return std::fflush(stream) == 0;
}

int fail(std::FILE* diagnostics, std::string_view message)
{
    write(diagnostics, message);
    std::fflush(diagnostics);
    return failure;
}

}  // namespace

int run_dialogue(std::FILE* input, std::FILE* output, std::FILE* diagnostics)
{
    if (!write_and_flush(output, {texts::banner, texts::rule, texts::weight_prompt})) {
        return fail(diagnostics, texts::write_failed);
    }
    const std::optional<double> weight = read_number(input);
    if (!weight) {
        return fail(diagnostics, texts::weight_not_a_number);
    }

    if (!write_and_flush(output, {texts::height_prompt})) {
        return fail(diagnostics, texts::write_failed);
    }
    const std::optional<double> height = read_number(input);
    if (!height) {
        return fail(diagnostics, texts::height_not_a_number);
    }

    const double index = body_mass_index(*weight, *height);
    if (std::isnan(index)) {
        return fail(diagnostics, texts::no_index);
    }
    if (!write_and_flush(output, {texts::verdict(classify_index(index))})) {
        return fail(diagnostics, texts::write_failed);
    }
    return success;
}

int run_dialogue()
{
    const int status = run_dialogue(stdin, stdout, stderr);
    // Closing reports errors that only the close sees; a failure already
    // reported is not reported twice.
    if (std::fclose(stdout) != 0 && status == success) {
        return fail(stderr, texts::write_failed);
    }
    return status;
}

}  // namespace bmi
