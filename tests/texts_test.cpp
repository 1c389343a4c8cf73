// Every text of both programs, byte for byte, against an independent encoder,
// the platform's own (harness/code_page_932.hpp): the Shift_JIS texts are the
// code page 932 bytes of their words, and each UTF-8 text is its Shift_JIS
// twin converted.

#include "code_page_932.hpp"
#include "text_encoding.hpp"
#include "text_words.hpp"
#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"
#include "verdict.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using bmi::Texts;
namespace words = bmi::testing::words;
const Texts& shift_jis = bmi::texts::shift_jis;
const Texts& utf8 = bmi::texts::utf8;

// Set by the build: the tests run on another target, under an emulator.
constexpr bool cross_build = BMI_CHECK_CROSSCOMPILING != 0;

struct TextCase {
    std::string_view Texts::*text;
    std::u8string_view line;  // its words
    std::size_t shift_jis_size;
    std::size_t utf8_size;
};

TEST(Texts, AreTheCodePage932BytesOfTheirWordsAndTheirUtf8Conversion)
{
    // A cross toolchain's C library, run under an emulator, may come without
    // its code page converters; the texts are the same bytes on every target,
    // and the host's build compares them. Their sizes are checked everywhere.
    const bool can_convert = bmi::testing::has_code_page_932_converter();
    if (!can_convert) {
        ASSERT_TRUE(cross_build) << "no CP932 converter";
        std::printf("[   note   ] no CP932 converter in this cross build's C library: sizes and lines only\n");
    }
    // clang-format off
    for (const TextCase& c : {
             TextCase{&Texts::banner, words::banner, 48, 66},
             TextCase{&Texts::rule, words::rule, 48, 48},
             TextCase{&Texts::weight_prompt, words::weight_prompt, 21, 29},
             TextCase{&Texts::height_prompt, words::height_prompt, 21, 29},
             TextCase{&Texts::thin, words::thin, 13, 19},
             TextCase{&Texts::normal, words::normal, 9, 13},
             TextCase{&Texts::overweight, words::overweight, 13, 19},
             TextCase{&Texts::obese, words::obese, 9, 13},
             TextCase{&Texts::weight_not_a_number, words::weight_not_a_number, 29, 43},
             TextCase{&Texts::height_not_a_number, words::height_not_a_number, 29, 43},
             TextCase{&Texts::no_index, words::no_index, 33, 49},
             TextCase{&Texts::read_failed, words::read_failed, 31, 46},
             TextCase{&Texts::write_failed, words::write_failed, 31, 46},
         }) {
        // clang-format on
        SCOPED_TRACE(std::string(c.line.begin(), c.line.end()));
        const std::string_view shift_jis_text = shift_jis.*c.text;
        const std::string_view utf8_text = utf8.*c.text;
        if (can_convert) {
            EXPECT_EQ(bmi::testing::utf8_to_code_page_932(c.line), shift_jis_text);
            EXPECT_EQ(bmi::testing::code_page_932_to_utf8(shift_jis_text), utf8_text);
        }
        for (const auto& [text, size] :
             {std::pair{shift_jis_text, c.shift_jis_size}, std::pair{utf8_text, c.utf8_size}}) {
            EXPECT_EQ(text.size(), size);
            EXPECT_EQ(text.find('\n'), size - 1) << "one line, ended by one line feed";
        }
    }
    EXPECT_EQ(shift_jis.rule, std::string(47, '-') + "\n");
    EXPECT_EQ(utf8.rule, shift_jis.rule);
}

TEST(Texts, EachVerdictHasItsSentence)
{
    for (const Texts* texts : {&shift_jis, &utf8}) {
        EXPECT_EQ(bmi::verdict_text(*texts, bmi::Verdict::thin), texts->thin);
        EXPECT_EQ(bmi::verdict_text(*texts, bmi::Verdict::normal), texts->normal);
        EXPECT_EQ(bmi::verdict_text(*texts, bmi::Verdict::overweight), texts->overweight);
        EXPECT_EQ(bmi::verdict_text(*texts, bmi::Verdict::obese), texts->obese);
    }
}

// A console layer cuts a text into pieces at character boundaries; walked
// character by character, each text must end on its last byte, never land
// inside a UTF-8 character, and have as many characters in either encoding,
// being the same words.
TEST(Texts, AreWalkedCharacterByCharacterInTheirEncoding)
{
    for (std::string_view Texts::*text :
         {&Texts::banner, &Texts::rule, &Texts::weight_prompt, &Texts::height_prompt, &Texts::thin, &Texts::normal,
          &Texts::overweight, &Texts::obese, &Texts::weight_not_a_number, &Texts::height_not_a_number, &Texts::no_index,
          &Texts::read_failed, &Texts::write_failed}) {
        std::size_t characters[2] = {0, 0};
        int which = 0;
        for (const Texts* texts : {&shift_jis, &utf8}) {
            const std::string_view bytes = texts->*text;
            SCOPED_TRACE(std::string(bytes));
            std::size_t at = 0;
            while (at < bytes.size()) {
                const auto lead = static_cast<unsigned char>(bytes[at]);
                if (texts->encoding == bmi::TextEncoding::utf8) {
                    EXPECT_NE(lead & 0xc0, 0x80) << "inside a character, at byte " << at;
                }
                at += bmi::character_size(texts->encoding, lead);
                ++characters[which];
            }
            EXPECT_EQ(at, bytes.size());
            ++which;
        }
        EXPECT_EQ(characters[0], characters[1]);
    }
}

}  // namespace
