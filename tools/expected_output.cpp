// Writes what a program writes to standard output when it is answered 60 and
// 170: the whole dialogue, to its verdict of normal build, spelled out from
// its own texts, for the scripts that check a program by its bytes without a
// copy of them:
//
//   expected_output ENCODING [crlf]
//
// ENCODING is shift_jis (bmi-check) or utf8 (bmi-check-utf8); crlf ends each
// line in CR LF, as a Windows build writes it.

#include "crlf.hpp"
#include "dialogue_cases.hpp"
#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct NamedTexts {
    std::string_view name;
    const bmi::Texts* texts;
};

constexpr NamedTexts encodings[] = {
    {"shift_jis", &bmi::texts::shift_jis},
    {"utf8", &bmi::texts::utf8},
};

const bmi::Texts* find_texts(std::string_view name)
{
    for (const NamedTexts& entry : encodings) {
        if (entry.name == name) {
            return entry.texts;
        }
    }
    return nullptr;
}

int usage()
{
    std::fputs("usage: expected_output shift_jis|utf8 [crlf]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "crlf")) {
        return usage();
    }
    const bmi::Texts* texts = find_texts(argv[1]);
    if (texts == nullptr) {
        return usage();
    }
    std::string output = bmi::testing::expected_transcript(*texts, bmi::testing::Ending::normal).output;
    if (argc == 3) {
        output = bmi::testing::with_crlf(output);
    }
    // A lost write must not pass for an empty expectation.
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fclose(stdout) != 0) {
        std::fputs("expected_output: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}
