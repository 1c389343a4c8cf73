#pragma once

// The verdict for an index, the thresholds written out again for the fuzz
// targets to compare with: each threshold belongs to the category above it.

#include "verdict.hpp"

namespace bmi::fuzzing {

inline Verdict verdict_by_thresholds(double index)
{
    return index < 20   ? Verdict::thin
           : index < 24 ? Verdict::normal
           : index < 26 ? Verdict::overweight
                        : Verdict::obese;
}

}  // namespace bmi::fuzzing
