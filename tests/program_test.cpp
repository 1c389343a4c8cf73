// The real program, run as a shell runs it: standard input in, standard
// output and standard error out byte for byte, and the exit status.

#include "run_program.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bmi::testing::ProgramResult;
using bmi::testing::ProgramRun;
using bmi::testing::run_program;
namespace texts = bmi::texts;

const std::string program = BMI_CHECK_PROGRAM;

std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// What the program has written when it reads the weight, and the height.
const std::string up_to_weight = joined({texts::banner, texts::rule, texts::weight_prompt});
const std::string up_to_height = up_to_weight + std::string(texts::height_prompt);

struct DialogueCase {
    const char* name;
    std::string input;
    std::string output;
    std::string errors;
    int exit_status;
};

std::string verdict_after(std::string_view verdict)
{
    return up_to_height + std::string(verdict);
}

void PrintTo(const DialogueCase& c, std::ostream* os)
{
    *os << c.name;
}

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

const std::string weight_error{texts::weight_not_a_number};
const std::string height_error{texts::height_not_a_number};
const std::string no_index_error{texts::no_index};

INSTANTIATE_TEST_SUITE_P(Verdicts, Dialogue, ::testing::Values(
    DialogueCase{"LineByLine", "60\n170\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"OneLine", "60 170\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"BlanksAndEmptyLine", "  61.44\n\n160\n", verdict_after(texts::overweight), "", 0},
    DialogueCase{"ExactlyTwenty", "51.2\n160\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"JustBelowTwenty", "51.19\n160\n", verdict_after(texts::thin), "", 0},
    DialogueCase{"ExactlyTwentyFour", "69.36\n170\n", verdict_after(texts::overweight), "", 0},
    DialogueCase{"ExactlyTwentySix", "75.14\n170\n", verdict_after(texts::obese), "", 0},
    DialogueCase{"TwentyFromInexactDecimal", "57.8\n170\n", verdict_after(texts::normal), "", 0},
    // Exactly on a threshold only when each step keeps 64 bits; doubles
    // alone would give the category below.
    DialogueCase{"TwentyOnlyAtFullPrecision", "45.602\n151\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"TwentyFourOnlyAtFullPrecision", "54.288384 150.4\n", verdict_after(texts::overweight), "", 0},
    DialogueCase{"NoFinalLineEnd", "66.56\n160", verdict_after(texts::obese), "", 0},
    DialogueCase{"EveryKindOfWhiteSpace", " \t\v\f\r\n60 \t\v\f\r\n170", verdict_after(texts::normal), "", 0},
    DialogueCase{"CarriageReturnLineFeed", "60\r\n170\r\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"SignsAndExponents", "+6.0e1\n1.7E+2\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"NegativeHeight", "60\n-170\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"NegativeWeight", "-60\n170\n", verdict_after(texts::thin), "", 0},
    DialogueCase{"ZeroWeight", "0\n170\n", verdict_after(texts::thin), "", 0},
    DialogueCase{"HugeWeightReadsAsInfinity", "1e400\n170\n", verdict_after(texts::obese), "", 0},
    DialogueCase{"InfiniteWeightOverZeroHeight", "1e400\n0\n", verdict_after(texts::obese), "", 0},
    DialogueCase{"NegativeInfiniteWeight", "-1e400\n170\n", verdict_after(texts::thin), "", 0},
    DialogueCase{"InfiniteHeight", "60\n1e400\n", verdict_after(texts::thin), "", 0},
    DialogueCase{"TinyIndexIsThin", "1e-300\n1e300\n", verdict_after(texts::thin), "", 0},
    // The C library's look-ahead: "60e" and "60e+" read as 60 and are consumed.
    DialogueCase{"DanglingExponentIsConsumed", "60e 170\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"DanglingExponentSignIsConsumed", "60e+ 170\n", verdict_after(texts::normal), "", 0},
    DialogueCase{"SecondFullStopStartsTheHeight", "60.5.17e3\n", verdict_after(texts::normal), "", 0}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(Failures, Dialogue, ::testing::Values(
    DialogueCase{"EmptyInput", "", up_to_weight, weight_error, 1},
    DialogueCase{"OnlyWhiteSpace", " \n\t\n", up_to_weight, weight_error, 1},
    DialogueCase{"TextForWeight", "sixty\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"FullWidthDigits", "\x82\x55\x82\x4f\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"InfinityIsNotANumberHere", "inf\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"NanIsNotANumberHere", "nan\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"LoneSign", "-\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"LoneFullStop", ".\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"NulByte", std::string("\0" "60\n170\n", 8), up_to_weight, weight_error, 1},
    DialogueCase{"EndAfterWeight", "60\n", up_to_height, height_error, 1},
    DialogueCase{"TextForHeight", "60\ntall\n", up_to_height, height_error, 1},
    DialogueCase{"CommaDecimalLeavesCommaForHeight", "60,5\n170\n", up_to_height, height_error, 1},
    DialogueCase{"HexadecimalStopsAtX", "0x3C 170\n", up_to_height, height_error, 1},
    DialogueCase{"ZeroHeight", "60\n0\n", up_to_height, no_index_error, 1},
    DialogueCase{"NegativeZeroHeight", "60\n-0\n", up_to_height, no_index_error, 1},
    DialogueCase{"ZeroOverZero", "0\n0\n", up_to_height, no_index_error, 1},
    DialogueCase{"InfinityOverInfinity", "1e400\n-1e400\n", up_to_height, no_index_error, 1},
    DialogueCase{"QuotientTooLarge", "1e300\n1e-300\n", up_to_height, no_index_error, 1}),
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
