// Writes what a program writes to standard output in a dialogue that ends the
// given way, spelled out from its own texts, for the scripts that check a
// program by its bytes without a copy of them:
//
//   expected_output ENCODING ENDING [crlf]
//
// ENCODING is shift_jis (bmi-check) or utf8 (bmi-check-utf8); ENDING is one
// of the names below; crlf ends each line in CR LF, as a Windows build
// writes it.

#include "crlf.hpp"
#include "dialogue_cases.hpp"
#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using bmi::testing::Ending;

struct NamedTexts {
    std::string_view name;
    const bmi::Texts* texts;
};

struct NamedEnding {
    std::string_view name;
    Ending ending;
};

constexpr NamedTexts encodings[] = {
    {"shift_jis", &bmi::texts::shift_jis},
    {"utf8", &bmi::texts::utf8},
};

constexpr NamedEnding endings[] = {
    {"thin", Ending::thin},
    {"normal", Ending::normal},
    {"overweight", Ending::overweight},
    {"obese", Ending::obese},
    {"weight_not_a_number", Ending::weight_not_a_number},
    {"height_not_a_number", Ending::height_not_a_number},
    {"no_index", Ending::no_index},
    {"weight_unreadable", Ending::weight_unreadable},
    {"height_unreadable", Ending::height_unreadable},
};

template <class Named, std::size_t n>
const Named* find(const Named (&table)[n], std::string_view name)
{
    for (const Named& entry : table) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

int usage()
{
    std::fputs("usage: expected_output shift_jis|utf8 ENDING [crlf]\n  ENDING:", stderr);
    for (const NamedEnding& entry : endings) {
        std::fprintf(stderr, " %.*s", static_cast<int>(entry.name.size()), entry.name.data());
    }
    std::fputs("\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::string_view(argv[3]) != "crlf")) {
        return usage();
    }
    const NamedTexts* encoding = find(encodings, argv[1]);
    const NamedEnding* ending = find(endings, argv[2]);
    if (encoding == nullptr || ending == nullptr) {
        return usage();
    }
    std::string output = bmi::testing::expected_transcript(*encoding->texts, ending->ending).output;
    if (argc == 4) {
        output = bmi::testing::with_crlf(output);
    }
    // A lost write must not pass for an empty expectation.
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fclose(stdout) != 0) {
        std::fputs("expected_output: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}
