#pragma once

// The texts of the dialogue, as a record that names its encoding, so that the
// dialogue itself knows none. Each encoding fills one in a file of its own
// (texts_shift_jis.hpp, texts_utf8.hpp), and each program's main picks one
// when it is built. Every text is one line, ended by its line feed.

#include "text_encoding.hpp"
#include "verdict.hpp"

#include <string_view>

namespace bmi {

struct Texts {
    TextEncoding encoding;  // of every text below
    std::string_view banner;
    std::string_view rule;
    std::string_view weight_prompt;
    std::string_view height_prompt;
    std::string_view thin;
    std::string_view normal;
    std::string_view overweight;
    std::string_view obese;
    // Diagnostics, written to standard error.
    std::string_view weight_not_a_number;
    std::string_view height_not_a_number;
    std::string_view no_index;
    std::string_view read_failed;
    std::string_view write_failed;
};

constexpr std::string_view verdict_text(const Texts& texts, Verdict v)
{
    switch (v) {
    case Verdict::thin:
        return texts.thin;
    case Verdict::normal:
        return texts.normal;
    case Verdict::overweight:
        return texts.overweight;
    case Verdict::obese:
        return texts.obese;
    }
    return texts.obese;  // not reached: every enumerator is handled above
}

}  // namespace bmi
