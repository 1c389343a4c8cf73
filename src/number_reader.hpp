#pragma once

#include "console.hpp"

#include <optional>

namespace bmi {

// Reads one number from the input as "%lf" would in the C locale, less its
// hexadecimal, infinity and NaN forms: white space is skipped, the longest
// number is taken, and the byte after it stays for the next read. Empty when
// no number is there.
[[nodiscard]] std::optional<double> read_number(ConsoleInput& input);

}  // namespace bmi
