#pragma once

// Dialogues whose answers meet the edges of the program's reads: the end of
// a read, which cuts an answer in two, and the end of the input, which comes
// in a read shorter than the one before it. The program tests run them on
// Linux, the Windows program tests on the Windows programs under wine.

#include "console.hpp"
#include "dialogue_cases.hpp"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace bmi::testing {

// Answers cut in two by the end of the program's first read. From a file,
// that read takes exactly a buffer's worth, input_buffer_size bytes: here a
// run of white space, a number, or the byte after a number that is given
// back for the next read ends that read or goes on past it.
inline std::vector<DialogueCase> read_edge_cases()
{
    const auto spaces_then = [](const std::string& last_of_the_read, const std::string& next_read) {
        return std::string(input_buffer_size - last_of_the_read.size(), ' ') + last_of_the_read + next_read;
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
        {"WhiteSpaceBeforeTheHeightAcrossIt", "60" + std::string(input_buffer_size, ' ') + "170\n", Ending::normal},
    };
}

// An input whose last read, `last`, is shorter than the read before it,
// `first`, and ends in the middle of a number: the earlier read's bytes lie
// in the buffer past the end, and would go on with that number if the end
// were not kept. Each row's bytes past the end make another answer of it.
struct ShortLastRead {
    const char* name;
    std::string first;
    std::string last;
    Ending ending;
    // The answer that the last read ends begins in the first, so that no
    // white space may come between the two.
    bool answer_across = false;
};

inline void PrintTo(const ShortLastRead& row, std::ostream* os)
{
    *os << row.name;
}

// clang-format off
inline const std::vector<ShortLastRead> short_last_reads{
    // Past the end lie "1 " (171 cm), "7e2 " (1.7e2), "6e2 " (1.76e2),
    // "2 " (1.7e2), "01 " (17e+01) and "6e3 " (17e06).
    {"HeightEndsInItsDigits", "6e1 ", "17", Ending::obese},
    {"HeightEndsAfterItsFullStop", "0.7e2 ", "1.", Ending::obese},
    {"HeightEndsInItsDigitsAfterItsFullStop", "00.6e2 ", "1.7", Ending::obese},
    {"HeightEndsAfterItsExponentsE", "0.6e2 ", "1.7e", Ending::obese},
    {"HeightEndsAfterItsExponentsSign", "6e+001 ", "17e+", Ending::obese},
    {"HeightEndsInItsExponentsDigits", "00.06e3 ", "17e0", Ending::obese},
    // The weight ends in the last read, and the height is looked for after
    // the end that ended it: past that end lies "0.170".
    {"WeightEndsInItsDigitsAfterItsFullStop", "60.170", "0", Ending::height_not_a_number, true},
    // A last read of one byte, the height's last digit: 170 cm, where a read
    // of one byte taken for the end would leave 17 cm and the verdict obese.
    {"HeightEndsInAOneByteRead", "60 17", "0", Ending::normal, true},
};
// clang-format on

// The row as a file: its first read is a whole buffer, `first` with white
// space after it, or before it where an answer goes on into the last read.
inline std::string as_file(const ShortLastRead& row)
{
    const std::string spaces(input_buffer_size - row.first.size(), ' ');
    return (row.answer_across ? spaces + row.first : row.first + spaces) + row.last;
}

}  // namespace bmi::testing
