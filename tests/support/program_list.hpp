#pragma once

// The programs that the build makes (CMakeLists.txt's bmi_check_program),
// each with the texts it must write: the one list of them that the tests, the
// fuzz targets and tools/ take them from. tools/expected_output --programs
// gives it to the scripts. A new program is one line here.

#include "texts.hpp"
#include "texts_shift_jis.hpp"
#include "texts_utf8.hpp"

#include <array>
#include <string_view>

namespace bmi::testing {

struct ProgramEntry {
    std::string_view name;       // its file's name, without a Windows .exe
    std::string_view test_name;  // what the names of the tests that run it call it
    const Texts* texts;
};

inline constexpr std::array program_list{
    ProgramEntry{"bmi-check", "ShiftJis", &texts::shift_jis},
    ProgramEntry{"bmi-check-utf8", "Utf8", &texts::utf8},
};

// The entry of the program named `name`; none if there is no such program.
constexpr const ProgramEntry* program_named(std::string_view name)
{
    for (const ProgramEntry& entry : program_list) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace bmi::testing
