/*
 * Pairs scripted inputs with everything the program is to print for them. The expected texts are
 * assembled from the constants in texts.hpp, so a reworded message changes the expectations with
 * it. Two prompt prefixes are built first, the second extending the first; a row in either table
 * then starts from one of them, with the verdict added where there is one. Output and errors are
 * kept apart, so a row that fails still expects the prompts shown before the error.
 */
#pragma once

// The dialogue as a table: standard input, and the exact standard output,
// standard error and exit status it gives. The program tests run the real
// binary on each row; the dialogue fuzzer starts from the inputs.

#include "texts.hpp"

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace bmi::testing {

struct DialogueCase {
    const char* name;
    // A std::string, not a C string, so that a row can hold a NUL byte; a plain literal converted
    // to one would be cut at the first NUL.
    std::string input;
    std::string output;
    std::string errors;
    int exit_status;
};

// A row is named by its name in test output, not dumped byte by byte.
inline void PrintTo(const DialogueCase& c, std::ostream* os)
{
    *os << c.name;
}

inline std::string joined(std::initializer_list<std::string_view> parts)
{
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

// What the program has written when it reads the weight, and the height.
inline const std::string up_to_weight = joined({texts::banner, texts::rule, texts::weight_prompt});
// Extends up_to_weight, so it has to stay below it: these variables are initialised in the order
// of their definitions.
inline const std::string up_to_height = up_to_weight + std::string(texts::height_prompt);

inline std::string verdict_after(std::string_view verdict)
{
    return up_to_height + std::string(verdict);
}

inline const std::string weight_error{texts::weight_not_a_number};
inline const std::string height_error{texts::height_not_a_number};
inline const std::string no_index_error{texts::no_index};

// The index is the weight over the square of the height in metres, and a threshold belongs to the
// category above it. 51.2 kg at 160 cm gives 51.2 / 2.56 = 20, already normal, while 51.19 is
// still thin; 61.44 gives 24, overweight, and 66.56 gives 26, obese. A negative height passes
// because it is squared. An infinite weight still has a verdict, even over a height of zero.
inline const std::vector<DialogueCase> verdict_cases{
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
    DialogueCase{"SecondFullStopStartsTheHeight", "60.5.17e3\n", verdict_after(texts::normal), "", 0},
};

// The expected output shows how far the dialogue got: a bad weight stops it before the height
// prompt, a bad height after it. Reading stops at the first character that cannot continue the
// number, so "60,5" gives 60 and leaves ",5" to fail as the height. The last five rows read both
// numbers but have no index: division by zero, zero over zero, infinity over infinity, or a
// quotient of finite numbers beyond the range of a double.
inline const std::vector<DialogueCase> failure_cases{
    DialogueCase{"EmptyInput", "", up_to_weight, weight_error, 1},
    DialogueCase{"OnlyWhiteSpace", " \n\t\n", up_to_weight, weight_error, 1},
    DialogueCase{"TextForWeight", "sixty\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"FullWidthDigits", "\x82\x55\x82\x4f\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"InfinityIsNotANumberHere", "inf\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"NanIsNotANumberHere", "nan\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"LoneSign", "-\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"LoneFullStop", ".\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"NulByte", std::string(1, '\0') + "60\n170\n", up_to_weight, weight_error, 1},
    DialogueCase{"EndAfterWeight", "60\n", up_to_height, height_error, 1},
    DialogueCase{"TextForHeight", "60\ntall\n", up_to_height, height_error, 1},
    DialogueCase{"CommaDecimalLeavesCommaForHeight", "60,5\n170\n", up_to_height, height_error, 1},
    DialogueCase{"HexadecimalStopsAtX", "0x3C 170\n", up_to_height, height_error, 1},
    DialogueCase{"ZeroHeight", "60\n0\n", up_to_height, no_index_error, 1},
    DialogueCase{"NegativeZeroHeight", "60\n-0\n", up_to_height, no_index_error, 1},
    DialogueCase{"ZeroOverZero", "0\n0\n", up_to_height, no_index_error, 1},
    DialogueCase{"InfinityOverInfinity", "1e400\n-1e400\n", up_to_height, no_index_error, 1},
    DialogueCase{"QuotientTooLarge", "1e300\n1e-300\n", up_to_height, no_index_error, 1},
};

}  // namespace bmi::testing
