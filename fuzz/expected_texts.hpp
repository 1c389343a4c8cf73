#pragma once

// The texts the dialogue fuzz target expects of each program, in the
// program's encoding, made from the words of tests/support/text_words.hpp and
// never from the programs' own texts: in UTF-8 the words as they are, in code
// page 932 their conversion by the C library's converter.

#include "code_page_932.hpp"
#include "fuzz_failure.hpp"
#include "text_words.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace bmi::fuzzing {

struct ExpectedTexts {
    std::string banner;
    std::string rule;
    std::string weight_prompt;
    std::string height_prompt;
    std::array<std::string, 4> verdicts_ascending;
    std::string weight_not_a_number;
    std::string height_not_a_number;
    std::string no_index;
    std::string read_failed;
    std::string write_failed;
};

enum class Encoding { code_page_932, utf8 };

inline ExpectedTexts expected_texts(Encoding encoding)
{
    const auto in_encoding = [encoding](std::u8string_view words) {
        if (encoding == Encoding::utf8) {
            return std::string(words.begin(), words.end());
        }
        const std::optional<std::string> converted = testing::utf8_to_code_page_932(words);
        if (!converted) {
            fail("no conversion to code page 932 (the C library's CP932 converter)");
        }
        return *converted;
    };
    namespace words = testing::words;
    ExpectedTexts texts{
        .banner = in_encoding(words::banner),
        .rule = in_encoding(words::rule),
        .weight_prompt = in_encoding(words::weight_prompt),
        .height_prompt = in_encoding(words::height_prompt),
        .verdicts_ascending = {},
        .weight_not_a_number = in_encoding(words::weight_not_a_number),
        .height_not_a_number = in_encoding(words::height_not_a_number),
        .no_index = in_encoding(words::no_index),
        .read_failed = in_encoding(words::read_failed),
        .write_failed = in_encoding(words::write_failed),
    };
    for (std::size_t i = 0; i < texts.verdicts_ascending.size(); ++i) {
        texts.verdicts_ascending[i] = in_encoding(words::verdicts_ascending[i]);
    }
    return texts;
}

}  // namespace bmi::fuzzing
