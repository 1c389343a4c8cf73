// The real program, run as a shell runs it: standard input in, standard
// output and standard error out byte for byte, and the exit status.

#include "dialogue_cases.hpp"
#include "run_program.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bmi::testing::DialogueCase;
using bmi::testing::failure_cases;
using bmi::testing::height_error;
using bmi::testing::ProgramResult;
using bmi::testing::ProgramRun;
using bmi::testing::run_program;
using bmi::testing::up_to_height;
using bmi::testing::verdict_cases;
namespace texts = bmi::texts;

const std::string program = BMI_CHECK_PROGRAM;

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(Dialogue, WritesExactlyTheseBytesAndStatus)
{
    const DialogueCase& c = GetParam();
    ProgramRun run;
    run.input = c.input;
    const ProgramResult result = run_program(program, run);
    EXPECT_EQ(result.output, c.output);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.exit_status, c.exit_status);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, Dialogue, ::testing::ValuesIn(verdict_cases),
                         [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(Failures, Dialogue, ::testing::ValuesIn(failure_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Program, IgnoresArgumentsAndEnvironment)
{
    ProgramRun run;
    run.input = "60,5\n170\n";
    run.arguments = {"--help", "-v", "70", "180"};
    run.environment = {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "POSIXLY_CORRECT=1"};
    const ProgramResult result = run_program(program, run);
    EXPECT_EQ(result.output, up_to_height);
    EXPECT_EQ(result.errors, height_error);
    EXPECT_EQ(result.exit_status, 1);
}

TEST(Program, ReportsFullDiskInsteadOfSuccess)
{
    ProgramRun run;
    run.input = "60\n170\n";
    run.output_path = "/dev/full";
    const ProgramResult result = run_program(program, run);
    EXPECT_EQ(result.errors, std::string(texts::write_failed));
    EXPECT_EQ(result.exit_status, 1);
}

}  // namespace
