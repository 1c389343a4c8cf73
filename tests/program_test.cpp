// The real programs, run as a shell runs them: standard input in, standard
// output and standard error out byte for byte, and the exit status. Each
// test runs on each program, with the texts in that program's encoding.

#include "dialogue_cases.hpp"
#include "outcome.hpp"
#include "programs.hpp"
#include "read_edge_cases.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

namespace in = bmi::testing::in;
namespace out = bmi::testing::out;
using bmi::testing::DialogueCase;
using bmi::testing::Ending;
using bmi::testing::expect_outcome;
using bmi::testing::expected_transcript;
using bmi::testing::failure_cases;
using bmi::testing::Program;
using bmi::testing::programs;
using bmi::testing::read_edge_cases;
using bmi::testing::run_program;
using bmi::testing::short_last_reads;
using bmi::testing::ShortLastRead;
using bmi::testing::verdict_cases;

class Dialogue : public ::testing::TestWithParam<std::tuple<Program, DialogueCase>> {};

TEST_P(Dialogue, WritesExactlyTheseBytesAndStatus)
{
    const auto& [program, c] = GetParam();
    expect_outcome(run_program(program.path, {.input = in::File{c.input}}),
                   expected_transcript(*program.texts, c.ending));
}

// A row on a program: the program's name, then the row's.
template <class Row>
std::string dialogue_name(const ::testing::TestParamInfo<std::tuple<Program, Row>>& info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(verdict_cases)),
                         dialogue_name<DialogueCase>);

INSTANTIATE_TEST_SUITE_P(Failures, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(failure_cases)),
                         dialogue_name<DialogueCase>);

INSTANTIATE_TEST_SUITE_P(ReadEdges, Dialogue,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(read_edge_cases())),
                         dialogue_name<DialogueCase>);

// The end of the input kept: the last read shorter than the one before it,
// from a pipe written twice and from a file longer than a buffer.
class ShortLastReadEnds : public ::testing::TestWithParam<std::tuple<Program, ShortLastRead>> {};

TEST_P(ShortLastReadEnds, FromAPipe)
{
    const auto& [program, row] = GetParam();
    expect_outcome(run_program(program.path,
                               {.input = in::Pipe{.text = row.first, .then = {{row.last}}}, .time_limit_seconds = 20}),
                   expected_transcript(*program.texts, row.ending));
}

TEST_P(ShortLastReadEnds, FromAFile)
{
    const auto& [program, row] = GetParam();
    expect_outcome(run_program(program.path, {.input = in::File{bmi::testing::as_file(row)}}),
                   expected_transcript(*program.texts, row.ending));
}

INSTANTIATE_TEST_SUITE_P(EndOfInput, ShortLastReadEnds,
                         ::testing::Combine(::testing::ValuesIn(programs), ::testing::ValuesIn(short_last_reads)),
                         dialogue_name<ShortLastRead>);

class EachProgram : public ::testing::TestWithParam<Program> {};

TEST_P(EachProgram, IgnoresArgumentsAndEnvironment)
{
    const Program& program = GetParam();
    // The comma ends the weight, as in the C locale, whatever LC_ALL says.
    expect_outcome(
        run_program(program.path, {.input = in::File{"60,5\n170\n"},
                                   .arguments = {"--help", "-v", "70", "180"},
                                   .environment = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "POSIXLY_CORRECT=1"}}),
        expected_transcript(*program.texts, Ending::height_not_a_number));
}

TEST_P(EachProgram, ReportsFullDiskInsteadOfSuccess)
{
    const Program& program = GetParam();
    // The device keeps nothing: only the failure line and the status tell.
    expect_outcome(run_program(program.path, {.input = in::File{"60\n170\n"}, .output = out::Path{"/dev/full"}}),
                   {"", std::string(program.texts->write_failed), 1});
}

INSTANTIATE_TEST_SUITE_P(Program, EachProgram, ::testing::ValuesIn(programs), bmi::testing::row_name);

}  // namespace
