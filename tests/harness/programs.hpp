#pragma once

// The two programs built from the one dialogue, each with the texts it must
// write, so that a test of the real binary runs on both. Each is the one the
// build made, unless the environment names another (an installed one, say):
// BMI_CHECK_PROGRAM for bmi-check, BMI_CHECK_UTF8_PROGRAM for bmi-check-utf8.

#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"

#include <array>
#include <cstdlib>
#include <ostream>
#include <string>

namespace bmi::testing {

struct Program {
    const char* name;  // in test names
    std::string path;
    const Texts* texts;
};

inline void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.name;
}

// The path in the environment variable, or the build's when it has none.
inline std::string path_from_environment(const char* variable, const char* built)
{
    const char* path = std::getenv(variable);
    return path != nullptr && *path != '\0' ? path : built;
}

inline const Program shift_jis_program{"ShiftJis", path_from_environment("BMI_CHECK_PROGRAM", BMI_CHECK_BUILT_PROGRAM),
                                       &texts::shift_jis};
inline const Program utf8_program{"Utf8", path_from_environment("BMI_CHECK_UTF8_PROGRAM", BMI_CHECK_BUILT_UTF8_PROGRAM),
                                  &texts::utf8};
inline const std::array programs{shift_jis_program, utf8_program};

}  // namespace bmi::testing
