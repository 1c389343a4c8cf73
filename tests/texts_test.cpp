// Every text of both programs, byte for byte: the Shift_JIS texts are the
// code page 932 bytes of their words, as committed in
// tests/data/code_page_932_texts.txt and checked there against an independent
// encoder, the platform's own (harness/code_page_932.hpp); each UTF-8 text is
// its words.

#include "code_page_932.hpp"
#include "text_encoding.hpp"
#include "text_words.hpp"
#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"
#include "verdict.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <map>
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
    const char* name;  // its line in tests/data/code_page_932_texts.txt
    std::string_view Texts::*text;
    std::u8string_view line;  // its words
    std::size_t shift_jis_size;
    std::size_t utf8_size;
};

// The code page 932 bytes of each text's words, by name, from the committed
// file: "NAME HEX" a line. Empty if the file cannot be read or a line is not
// of that form.
std::map<std::string, std::string> committed_code_page_932_texts()
{
    std::map<std::string, std::string> texts;
    std::ifstream file(BMI_CHECK_CODE_PAGE_932_TEXTS);
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t space = line.find(' ');
        const std::string hex = space == std::string::npos ? "" : line.substr(space + 1);
        if (hex.empty() || hex.size() % 2 != 0) {
            return {};
        }
        std::string bytes;
        for (std::size_t at = 0; at < hex.size(); at += 2) {
            unsigned value = 0;
            if (std::from_chars(hex.data() + at, hex.data() + at + 2, value, 16).ptr != hex.data() + at + 2) {
                return {};
            }
            bytes += static_cast<char>(value);
        }
        texts.emplace(line.substr(0, space), bytes);
    }
    return texts;
}

std::string as_hex(std::string_view bytes)
{
    std::string hex;
    for (const char byte : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(byte));
        hex += two;
    }
    return hex;
}

TEST(Texts, AreTheCodePage932BytesOfTheirWordsAndTheirUtf8Conversion)
{
    // The Shift_JIS texts are held against the committed bytes on every
    // target, and those bytes against the platform's own converter where it
    // has one: a cross toolchain's C library, run under an emulator, comes
    // without its converters.
    const std::map<std::string, std::string> committed = committed_code_page_932_texts();
    ASSERT_FALSE(committed.empty()) << "cannot read " << BMI_CHECK_CODE_PAGE_932_TEXTS;
    const bool can_convert = bmi::testing::has_code_page_932_converter();
    if (!can_convert) {
        ASSERT_TRUE(cross_build) << "no CP932 converter";
        std::printf("[   note   ] no CP932 converter in this cross build's C library: the committed bytes stand\n");
    }
    // clang-format off
    for (const TextCase& c : {
             TextCase{"banner", &Texts::banner, words::banner, 48, 66},
             TextCase{"rule", &Texts::rule, words::rule, 48, 48},
             TextCase{"weight_prompt", &Texts::weight_prompt, words::weight_prompt, 21, 29},
             TextCase{"height_prompt", &Texts::height_prompt, words::height_prompt, 21, 29},
             TextCase{"thin", &Texts::thin, words::thin, 13, 19},
             TextCase{"normal", &Texts::normal, words::normal, 9, 13},
             TextCase{"overweight", &Texts::overweight, words::overweight, 13, 19},
             TextCase{"obese", &Texts::obese, words::obese, 9, 13},
             TextCase{"weight_not_a_number", &Texts::weight_not_a_number, words::weight_not_a_number, 29, 43},
             TextCase{"height_not_a_number", &Texts::height_not_a_number, words::height_not_a_number, 29, 43},
             TextCase{"no_index", &Texts::no_index, words::no_index, 33, 49},
             TextCase{"read_failed", &Texts::read_failed, words::read_failed, 31, 46},
             TextCase{"write_failed", &Texts::write_failed, words::write_failed, 31, 46},
         }) {
        // clang-format on
        const std::string spelled(c.line.begin(), c.line.end());
        SCOPED_TRACE(spelled);
        const auto line = committed.find(c.name);
        ASSERT_NE(line, committed.end()) << "no line " << c.name;
        const std::string& bytes = line->second;
        const std::string_view shift_jis_text = shift_jis.*c.text;
        const std::string_view utf8_text = utf8.*c.text;
        EXPECT_EQ(shift_jis_text, bytes);
        EXPECT_EQ(utf8_text, spelled);
        if (can_convert) {
            const std::optional<std::string> converted = bmi::testing::utf8_to_code_page_932(c.line);
            EXPECT_EQ(converted, bytes) << "the converter's line: " << c.name << " " << as_hex(converted.value_or(""));
            EXPECT_EQ(bmi::testing::code_page_932_to_utf8(bytes), spelled);
        }
        for (const auto& [text, size] :
             {std::pair{shift_jis_text, c.shift_jis_size}, std::pair{utf8_text, c.utf8_size}}) {
            EXPECT_EQ(text.size(), size);
            EXPECT_EQ(text.find('\n'), size - 1) << "one line, ended by one line feed";
        }
    }
    EXPECT_EQ(committed.size(), 13U) << "a line for each text, and no other";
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
