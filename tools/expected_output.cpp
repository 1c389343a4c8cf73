// Writes what a program writes to standard output when it is answered 60 and
// 170: the whole dialogue, to its verdict of normal build, spelled out from
// its own texts, for the scripts that check a program by its bytes without a
// copy of them; or the names of the programs, for the scripts that check
// each:
//
//   expected_output PROGRAM [crlf]
//   expected_output --programs
//
// PROGRAM is a program's name, as --programs gives it; crlf ends each
// line in CR LF, as a Windows build writes it. --programs writes the name of
// each program the build makes, one a line (tests/support/program_list.hpp).

#include "crlf.hpp"
#include "dialogue_cases.hpp"
#include "program_list.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int usage()
{
    std::fputs("usage: expected_output PROGRAM [crlf] | --programs\n", stderr);
    return 2;
}

std::string program_names()
{
    std::string names;
    for (const bmi::testing::ProgramEntry& entry : bmi::testing::program_list) {
        names.append(entry.name) += '\n';
    }
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && std::string_view(argv[2]) != "crlf")) {
        return usage();
    }
    std::string output;
    if (std::string_view(argv[1]) == "--programs" && argc == 2) {
        output = program_names();
    } else if (const bmi::testing::ProgramEntry* program = bmi::testing::program_named(argv[1])) {
        output = bmi::testing::expected_transcript(*program->texts, bmi::testing::Ending::normal).output;
        if (argc == 3) {
            output = bmi::testing::with_crlf(output);
        }
    } else {
        return usage();
    }
    // A lost write must not pass for an empty expectation.
    if (std::fwrite(output.data(), 1, output.size(), stdout) != output.size() || std::fclose(stdout) != 0) {
        std::fputs("expected_output: cannot write standard output\n", stderr);
        return 1;
    }
    return 0;
}
