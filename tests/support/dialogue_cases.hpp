#pragma once

// The dialogue as a table: standard input, and how the run ends, which fixes
// the exact standard output, standard error and exit status. Rows name the
// texts by their part in the dialogue, so that one table serves every
// encoding: `expected_transcript` spells a row out in the texts of one. The
// program tests run each real binary on each row; the dialogue fuzzer starts
// from the inputs.

#include "texts.hpp"

#include <algorithm>
#include <initializer_list>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bmi::testing {

// A verdict, or the failure line that ends the run without one.
enum class Ending {
    thin,
    normal,
    overweight,
    obese,
    weight_not_a_number,
    height_not_a_number,
    no_index,
    weight_unreadable,
};

struct DialogueCase {
    const char* name;
    std::string input;
    Ending ending;
};

// A row is named by its name in test output, not dumped byte by byte.
inline void PrintTo(const DialogueCase& c, std::ostream* os)
{
    *os << c.name;
}

// What the program has written when it reads the weight, and the height.
inline std::string up_to_weight(const Texts& texts)
{
    return std::string(texts.banner) + std::string(texts.rule) + std::string(texts.weight_prompt);
}

inline std::string up_to_height(const Texts& texts)
{
    return up_to_weight(texts) + std::string(texts.height_prompt);
}

// How a run ends: what it wrote, and its status or the signal that ended it.
struct Transcript {
    std::string output;
    std::string errors;
    int exit_status;  // -1: ended by `signal`
    int signal = 0;
};

// A failure to read the weight, or a read error in it, comes before the
// height prompt; every other failure after it. Only a verdict ends with status 0.
inline Transcript expected_transcript(const Texts& texts, Ending ending)
{
    const auto verdict = [&](std::string_view sentence) {
        return Transcript{up_to_height(texts) + std::string(sentence), "", 0};
    };
    const auto failure = [&](std::string output, std::string_view line) {
        return Transcript{std::move(output), std::string(line), 1};
    };
    switch (ending) {
    case Ending::thin:
        return verdict(texts.thin);
    case Ending::normal:
        return verdict(texts.normal);
    case Ending::overweight:
        return verdict(texts.overweight);
    case Ending::obese:
        return verdict(texts.obese);
    case Ending::weight_not_a_number:
        return failure(up_to_weight(texts), texts.weight_not_a_number);
    case Ending::height_not_a_number:
        return failure(up_to_height(texts), texts.height_not_a_number);
    case Ending::no_index:
        return failure(up_to_height(texts), texts.no_index);
    case Ending::weight_unreadable:
        return failure(up_to_weight(texts), texts.read_failed);
    }
    return {};  // not reached: every enumerator is handled above
}

inline const std::vector<DialogueCase> verdict_cases{
    DialogueCase{"LineByLine", "60\n170\n", Ending::normal},
    DialogueCase{"OneLine", "60 170\n", Ending::normal},
    DialogueCase{"BlanksAndEmptyLine", "  61.44\n\n160\n", Ending::overweight},
    DialogueCase{"ExactlyTwenty", "51.2\n160\n", Ending::normal},
    DialogueCase{"JustBelowTwenty", "51.19\n160\n", Ending::thin},
    DialogueCase{"ExactlyTwentyFour", "69.36\n170\n", Ending::overweight},
    DialogueCase{"ExactlyTwentySix", "75.14\n170\n", Ending::obese},
    DialogueCase{"TwentyFromInexactDecimal", "57.8\n170\n", Ending::normal},
    // Exactly on a threshold only when each step keeps 64 bits; doubles
    // alone would give the category below.
    DialogueCase{"TwentyOnlyAtFullPrecision", "45.602\n151\n", Ending::normal},
    DialogueCase{"TwentyFourOnlyAtFullPrecision", "54.288384 150.4\n", Ending::overweight},
    // Just above a halfway point between two doubles, so that the weight
    // rounds up, and with it the index to 20; rounded to even, it would be
    // thin. What tells the weight from the halfway point is the last bit the
    // conversion sees: the remainder of a division, and a bit of the fifth
    // word of a long quotient.
    DialogueCase{"TwentyOnlyWhenTheWeightRoundsUp", "100000000.000000007451\n223606.79774997898\n", Ending::normal},
    DialogueCase{"TwentyOnlyWhenALongWeightRoundsUp",
                 "70.0000000000000071054273576010018587116188339735131320025499956919111186169019729781670"
                 "680068828005460090935230255126953125" +
                     std::string(31, '0') + "\n187.0828693386971\n",
                 Ending::normal},
    DialogueCase{"NoFinalLineEnd", "66.56\n160", Ending::obese},
    DialogueCase{"EveryKindOfWhiteSpace", " \t\v\f\r\n60 \t\v\f\r\n170", Ending::normal},
    DialogueCase{"CarriageReturnLineFeed", "60\r\n170\r\n", Ending::normal},
    DialogueCase{"SignsAndExponents", "+6.0e1\n1.7E+2\n", Ending::normal},
    DialogueCase{"NegativeHeight", "60\n-170\n", Ending::normal},
    DialogueCase{"NegativeWeight", "-60\n170\n", Ending::thin},
    DialogueCase{"ZeroWeight", "0\n170\n", Ending::thin},
    DialogueCase{"HugeWeightReadsAsInfinity", "1e400\n170\n", Ending::obese},
    DialogueCase{"InfiniteWeightOverZeroHeight", "1e400\n0\n", Ending::obese},
    DialogueCase{"NegativeInfiniteWeight", "-1e400\n170\n", Ending::thin},
    DialogueCase{"InfiniteHeight", "60\n1e400\n", Ending::thin},
    DialogueCase{"TinyIndexIsThin", "1e-300\n1e300\n", Ending::thin},
    // The C library's look-ahead: "60e" and "60e+" read as 60 and are consumed.
    DialogueCase{"DanglingExponentIsConsumed", "60e 170\n", Ending::normal},
    DialogueCase{"DanglingExponentSignIsConsumed", "60e+ 170\n", Ending::normal},
    DialogueCase{"SecondFullStopStartsTheHeight", "60.5.17e3\n", Ending::normal},
};

inline const std::vector<DialogueCase> failure_cases{
    DialogueCase{"EmptyInput", "", Ending::weight_not_a_number},
    DialogueCase{"OnlyWhiteSpace", " \n\t\n", Ending::weight_not_a_number},
    DialogueCase{"TextForWeight", "sixty\n170\n", Ending::weight_not_a_number},
    DialogueCase{"FullWidthDigits", "\x82\x55\x82\x4f\n170\n", Ending::weight_not_a_number},
    // As a UTF-8 terminal's input method types them.
    DialogueCase{"FullWidthDigitsInUtf8", "\xef\xbc\x96\xef\xbc\x90\n170\n", Ending::weight_not_a_number},
    DialogueCase{"InfinityIsNotANumberHere", "inf\n170\n", Ending::weight_not_a_number},
    DialogueCase{"NanIsNotANumberHere", "nan\n170\n", Ending::weight_not_a_number},
    DialogueCase{"LoneSign", "-\n170\n", Ending::weight_not_a_number},
    DialogueCase{"LoneFullStop", ".\n170\n", Ending::weight_not_a_number},
    DialogueCase{"NulByte", std::string(1, '\0') + "60\n170\n", Ending::weight_not_a_number},
    // What a Windows console's Ctrl-Z Enter reads as: no number, as at the end of the input.
    DialogueCase{"ControlZ", "\x1a\r\n", Ending::weight_not_a_number},
    DialogueCase{"EndAfterWeight", "60\n", Ending::height_not_a_number},
    // The end that ends the weight is remembered for the height.
    DialogueCase{"EndRightAfterWeightDigits", "60", Ending::height_not_a_number},
    DialogueCase{"TextForHeight", "60\ntall\n", Ending::height_not_a_number},
    DialogueCase{"CommaDecimalLeavesCommaForHeight", "60,5\n170\n", Ending::height_not_a_number},
    DialogueCase{"HexadecimalStopsAtX", "0x3C 170\n", Ending::height_not_a_number},
    DialogueCase{"ZeroHeight", "60\n0\n", Ending::no_index},
    DialogueCase{"NegativeZeroHeight", "60\n-0\n", Ending::no_index},
    DialogueCase{"ZeroOverZero", "0\n0\n", Ending::no_index},
    DialogueCase{"InfinityOverInfinity", "1e400\n-1e400\n", Ending::no_index},
    DialogueCase{"QuotientTooLarge", "1e300\n1e-300\n", Ending::no_index},
};

// The row of either table of that name, for a test that runs only some of
// them; a name that neither has ends the test program.
inline const DialogueCase& dialogue_case(std::string_view name)
{
    for (const std::vector<DialogueCase>* table : {&verdict_cases, &failure_cases}) {
        const auto row =
            std::find_if(table->begin(), table->end(), [&](const DialogueCase& c) { return c.name == name; });
        if (row != table->end()) {
            return *row;
        }
    }
    throw std::invalid_argument("no dialogue case named " + std::string(name));
}

}  // namespace bmi::testing
