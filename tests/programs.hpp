#pragma once

// The two programs built from the one dialogue, each with the texts it must
// write, so that a test of the real binary runs on both.

#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace bmi::testing {

struct Program {
    const char* name;  // in test names
    const char* path;  // set by the build
    const Texts* texts;
};

inline void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.name;
}

inline constexpr std::array programs{
    Program{"ShiftJis", BMI_CHECK_PROGRAM, &texts::shift_jis},
    Program{"Utf8", BMI_CHECK_UTF8_PROGRAM, &texts::utf8},
};

// The test's name for a run on each program.
inline std::string program_name(const ::testing::TestParamInfo<Program>& info)
{
    return info.param.name;
}

}  // namespace bmi::testing
