#pragma once

#include <cstdio>
#include <optional>

namespace bmi {

// Reads one number from the stream as "%lf" would in the C locale, less its
// hexadecimal, infinity and NaN forms: white space is skipped, the longest
// number is taken, and the byte after it stays in the stream. Empty when no
// number is there. Reads byte by byte, so at a console it returns as soon as
// the line with the number has been typed.
std::optional<double> read_number(std::FILE* input);

}  // namespace bmi
