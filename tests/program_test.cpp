// The real programs, run as a shell runs them: standard input in, standard
// output and standard error out byte for byte, and the exit status. Each
// test runs on each program, with the texts in that program's encoding.

#include "console.hpp"
#include "dialogue_cases.hpp"
#include "programs.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace in = bmi::testing::in;
namespace out = bmi::testing::out;
using bmi::testing::DialogueCase;
using bmi::testing::Ending;
using bmi::testing::expected_transcript;
using bmi::testing::failure_cases;
using bmi::testing::Program;
using bmi::testing::ProgramResult;
using bmi::testing::programs;
using bmi::testing::run_program;
using bmi::testing::Transcript;
using bmi::testing::up_to_height;
using bmi::testing::verdict_cases;

class Dialogue : public ::testing::TestWithParam<std::tuple<Program, DialogueCase>> {};

TEST_P(Dialogue, WritesExactlyTheseBytesAndStatus)
{
    const auto& [program, c] = GetParam();
    const ProgramResult result = run_program(program.path, {.input = in::File{c.input}});
    const Transcript expected = expected_transcript(*program.texts, c.ending);
    EXPECT_EQ(result.output, expected.output);
    EXPECT_EQ(result.errors, expected.errors);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, expected.exit_status);
}

std::string dialogue_name(const ::testing::TestParamInfo<Dialogue::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(verdict_cases)),
                         dialogue_name);

INSTANTIATE_TEST_SUITE_P(Failures, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(failure_cases)),
                         dialogue_name);

// Answers cut in two by the end of the program's first read. From a file,
// that read takes exactly a buffer's worth, input_buffer_size bytes: here a
// run of white space, a number, or the byte after a number that is given
// back for the next read ends that read or goes on past it.
std::vector<DialogueCase> read_edge_cases()
{
    const auto spaces_then = [](const std::string& last_of_the_read, const std::string& next_read) {
        return std::string(bmi::input_buffer_size - last_of_the_read.size(), ' ') + last_of_the_read + next_read;
    };
    return {
        {"WhiteSpaceFillsTheFirstRead", spaces_then("", "60\n170\n"), Ending::normal},
        {"WhiteSpaceGoesOnPastIt", spaces_then("", "   \n60\n170\n"), Ending::normal},
        {"WeightAcrossIt", spaces_then("6", "0\n170\n"), Ending::normal},
        {"WeightEndsIt", spaces_then("60", "\n170\n"), Ending::normal},
        {"ByteAfterTheWeightGivenBackAcrossIt", spaces_then("60", "x170\n"), Ending::height_not_a_number},
        {"FullStopEndsIt", spaces_then("60.", "5\n170\n"), Ending::normal},
        {"ExponentSignEndsIt", spaces_then("60e+", "0\n170\n"), Ending::normal},
        {"DanglingExponentEndsIt", spaces_then("60e", "\n170\n"), Ending::normal},
        {"WhiteSpaceBeforeTheHeightAcrossIt", "60" + std::string(bmi::input_buffer_size, ' ') + "170\n",
         Ending::normal},
    };
}

INSTANTIATE_TEST_SUITE_P(ReadEdges, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(read_edge_cases())),
                         dialogue_name);

class EachProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EachProgram, IgnoresArgumentsAndEnvironment)
{
    const Program& program = GetParam();
    const ProgramResult result =
        run_program(program.path, {.input = in::File{"60,5\n170\n"},
                                   .arguments = {"--help", "-v", "70", "180"},
                                   .environment = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "POSIXLY_CORRECT=1"}});
    EXPECT_EQ(result.output, up_to_height(*program.texts));
    EXPECT_EQ(result.errors, program.texts->height_not_a_number);
    EXPECT_EQ(result.exit_status, 1);
}

TEST_P(EachProgram, ReportsFullDiskInsteadOfSuccess)
{
    const Program& program = GetParam();
    const ProgramResult result =
        run_program(program.path, {.input = in::File{"60\n170\n"}, .output = out::Path{"/dev/full"}});
    EXPECT_EQ(result.errors, program.texts->write_failed);
    EXPECT_EQ(result.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(Program, EachProgram, ::testing::ValuesIn(programs), bmi::testing::row_name);

}  // namespace
