// Every text, byte for byte, against an independent encoder (the C library's
// iconv, code page 932).

#include "body_mass_index.hpp"
#include "texts.hpp"
#include "texts_shift_jis.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <iconv.h>
#include <string>
#include <string_view>

namespace {

const bmi::Texts& texts = bmi::texts::shift_jis;

// Set by the build: the tests run on another target, under an emulator.
constexpr bool cross_build = BMI_CHECK_CROSSCOMPILING != 0;

// iconv_open's failure value, (iconv_t)-1 by its definition.
const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

bool has_cp932_converter()
{
    const iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == no_converter) {
        return false;
    }
    iconv_close(converter);
    return true;
}

std::string to_cp932(std::u8string_view utf8)
{
    const iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == no_converter) {
        ADD_FAILURE() << "no CP932 converter";
        return {};
    }
    std::string in(utf8.begin(), utf8.end());
    std::string out(in.size() * 2 + 16, '\0');
    char* in_next = in.data();
    std::size_t in_left = in.size();
    char* out_next = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
    iconv_close(converter);
    EXPECT_NE(result, static_cast<std::size_t>(-1)) << "not encodable";
    out.resize(out.size() - out_left);
    return out;
}

struct TextCase {
    std::string_view bytes;
    std::u8string_view utf8;
    std::size_t size;
};

TEST(Texts, AreTheCodePage932BytesOfTheirWords)
{
    // A cross toolchain's C library, run under an emulator, may come without
    // its code page converters; the texts are the same bytes on every target,
    // and the host's build compares them. Their sizes are checked everywhere.
    const bool can_encode = has_cp932_converter();
    if (!can_encode) {
        ASSERT_TRUE(cross_build) << "no CP932 converter";
        std::printf("[   note   ] no CP932 converter in this cross build's C library: sizes and lines only\n");
    }
    for (const TextCase& c : {
             TextCase{texts.banner, u8"57Q8264Rのホルネピ作成...期末テスト第１問です！\n", 48},
             TextCase{texts.rule, u8"-----------------------------------------------\n", 48},
             TextCase{texts.weight_prompt, u8"あなたの体重は？[kg]\n", 21},
             TextCase{texts.height_prompt, u8"あなたの身長は？[cm]\n", 21},
             TextCase{texts.thin, u8"痩せています\n", 13},
             TextCase{texts.normal, u8"普通です\n", 9},
             TextCase{texts.overweight, u8"太り気味です\n", 13},
             TextCase{texts.obese, u8"肥満です\n", 9},
             TextCase{texts.weight_not_a_number, u8"体重を数値で入力してください\n", 29},
             TextCase{texts.height_not_a_number, u8"身長を数値で入力してください\n", 29},
             TextCase{texts.no_index, u8"この体重と身長では判定できません\n", 33},
             TextCase{texts.write_failed, u8"標準出力に書き込めませんでした\n", 31},
         }) {
        if (can_encode) {
            EXPECT_EQ(c.bytes, to_cp932(c.utf8)) << std::string(c.utf8.begin(), c.utf8.end());
        }
        EXPECT_EQ(c.bytes.size(), c.size) << std::string(c.utf8.begin(), c.utf8.end());
        EXPECT_EQ(c.bytes.find('\n'), c.size - 1) << "one line, ended by one line feed";
    }
    EXPECT_EQ(texts.rule, std::string(47, '-') + "\n");
}

TEST(Texts, EachVerdictHasItsSentence)
{
    EXPECT_EQ(bmi::verdict_text(texts, bmi::Verdict::thin), texts.thin);
    EXPECT_EQ(bmi::verdict_text(texts, bmi::Verdict::normal), texts.normal);
    EXPECT_EQ(bmi::verdict_text(texts, bmi::Verdict::overweight), texts.overweight);
    EXPECT_EQ(bmi::verdict_text(texts, bmi::Verdict::obese), texts.obese);
}

}  // namespace
