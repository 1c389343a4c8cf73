#pragma once

// Every text the program writes, as Shift_JIS (code page 932) bytes spelled
// out in escapes, so that neither the source encoding nor a compiler's
// execution character set can change them. Each ends with its line feed.

#include "body_mass_index.hpp"

#include <string_view>

namespace bmi::texts {

// "57Q8264Rのホルネピ作成...期末テスト第１問です！"
inline constexpr std::string_view banner =
    "57Q8264R"
    "\x82\xcc\x83\x7a\x83\x8b\x83\x6c\x83\x73\x8d\xec\x90\xac"
    "..."
    "\x8a\xfa\x96\x96\x83\x65\x83\x58\x83\x67\x91\xe6\x82\x50\x96\xe2\x82\xc5\x82\xb7\x81\x49"
    "\n";

// 47 hyphen-minus characters
inline constexpr std::string_view rule = "-----------------------------------------------\n";

// "あなたの体重は？[kg]"
inline constexpr std::string_view weight_prompt =
    "\x82\xa0\x82\xc8\x82\xbd\x82\xcc\x91\xcc\x8f\x64\x82\xcd\x81\x48"
    "[kg]\n";

// "あなたの身長は？[cm]"
inline constexpr std::string_view height_prompt =
    "\x82\xa0\x82\xc8\x82\xbd\x82\xcc\x90\x67\x92\xb7\x82\xcd\x81\x48"
    "[cm]\n";

// "痩せています"
inline constexpr std::string_view thin = "\x91\x89\x82\xb9\x82\xc4\x82\xa2\x82\xdc\x82\xb7\n";

// "普通です"
inline constexpr std::string_view normal = "\x95\x81\x92\xca\x82\xc5\x82\xb7\n";

// "太り気味です"
inline constexpr std::string_view overweight = "\x91\xbe\x82\xe8\x8b\x43\x96\xa1\x82\xc5\x82\xb7\n";

// "肥満です"
inline constexpr std::string_view obese = "\x94\xec\x96\x9e\x82\xc5\x82\xb7\n";

// Diagnostics, written to standard error.

// "体重を数値で入力してください"
inline constexpr std::string_view weight_not_a_number =
    "\x91\xcc\x8f\x64\x82\xf0\x90\x94\x92\x6c\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\n";

// "身長を数値で入力してください"
inline constexpr std::string_view height_not_a_number =
    "\x90\x67\x92\xb7\x82\xf0\x90\x94\x92\x6c\x82\xc5\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\n";

// "この体重と身長では判定できません"
inline constexpr std::string_view no_index =
    "\x82\xb1\x82\xcc\x91\xcc\x8f\x64\x82\xc6\x90\x67\x92\xb7\x82\xc5\x82\xcd\x94\xbb\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\n";

// "標準出力に書き込めませんでした"
inline constexpr std::string_view write_failed =
    "\x95\x57\x8f\x80\x8f\x6f\x97\xcd\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\n";

constexpr std::string_view verdict(Verdict v)
{
    switch (v) {
    case Verdict::thin:
        return thin;
    case Verdict::normal:
        return normal;
    case Verdict::overweight:
        return overweight;
    case Verdict::obese:
        return obese;
    }
    return obese;  // not reached: every enumerator is handled above
}

}  // namespace bmi::texts
