#pragma once

// The verdict for an index, the thresholds written out again for the fuzz
// targets to compare with: each threshold belongs to the category above it.

#include "verdict.hpp"

#include <cstddef>

namespace bmi::fuzzing {

// The category's place in ascending order of the index, 0 to 3, in which the
// dialogue fuzz target finds its own sentence for it.
inline std::size_t category_by_thresholds(double index)
{
    return index < 20 ? 0 : index < 24 ? 1 : index < 26 ? 2 : 3;
}

inline Verdict verdict_by_thresholds(double index)
{
    constexpr Verdict ascending[] = {Verdict::thin, Verdict::normal, Verdict::overweight, Verdict::obese};
    return ascending[category_by_thresholds(index)];
}

}  // namespace bmi::fuzzing
