#pragma once

// The words of every text of both programs, as the README's table gives
// them, in UTF-8 and written apart from the programs' own texts: the texts
// test holds each program's bytes against them, and the dialogue fuzz target
// builds the outcomes it expects from them. Each is one line, ended by its
// line feed.

#include <array>
#include <string_view>

namespace bmi::testing::words {

inline constexpr std::u8string_view banner = u8"57Q8264Rのホルネピ作成...期末テスト第１問です！\n";
inline constexpr std::u8string_view rule = u8"-----------------------------------------------\n";
inline constexpr std::u8string_view weight_prompt = u8"あなたの体重は？[kg]\n";
inline constexpr std::u8string_view height_prompt = u8"あなたの身長は？[cm]\n";

inline constexpr std::u8string_view thin = u8"痩せています\n";
inline constexpr std::u8string_view normal = u8"普通です\n";
inline constexpr std::u8string_view overweight = u8"太り気味です\n";
inline constexpr std::u8string_view obese = u8"肥満です\n";

// The verdicts' sentences in ascending order of the index.
inline constexpr std::array<std::u8string_view, 4> verdicts_ascending = {thin, normal, overweight, obese};

inline constexpr std::u8string_view weight_not_a_number = u8"体重を数値で入力してください\n";
inline constexpr std::u8string_view height_not_a_number = u8"身長を数値で入力してください\n";
inline constexpr std::u8string_view no_index = u8"この体重と身長では判定できません\n";
inline constexpr std::u8string_view read_failed = u8"標準入力を読み込めませんでした\n";
inline constexpr std::u8string_view write_failed = u8"標準出力に書き込めませんでした\n";

}  // namespace bmi::testing::words
