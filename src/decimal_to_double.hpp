#pragma once

#include "decimal_number.hpp"

namespace bmi {

// The double nearest to the scanned number, ties to even. Too large gives an
// infinity of its sign, too small a zero of its sign.
[[nodiscard]] double decimal_to_double(const DecimalNumber& number);

}  // namespace bmi
