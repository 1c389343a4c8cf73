#pragma once

// The programs built from the one dialogue (support/program_list.hpp), each
// with the texts it must write, so that a test of the real binary runs on
// each. They are the ones the build made, in its folder, unless
// BMI_CHECK_PROGRAM_FOLDER in the environment names another folder that
// holds them all (where they are installed, say).

#include "program_list.hpp"
#include "texts.hpp"

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace bmi::testing {

struct Program {
    std::string name;  // in test names
    std::string path;
    const Texts* texts;
};

inline void PrintTo(const Program& p, std::ostream* os)
{
    *os << p.name;
}

// The folder that the environment names, or the build's own.
inline std::string program_folder()
{
    const char* folder = std::getenv("BMI_CHECK_PROGRAM_FOLDER");
    return folder != nullptr && *folder != '\0' ? folder : BMI_CHECK_BUILT_PROGRAM_FOLDER;
}

inline std::vector<Program> list_programs()
{
    std::vector<Program> listed;
    listed.reserve(program_list.size());
    for (const ProgramEntry& entry : program_list) {
        listed.push_back({std::string(entry.test_name), program_folder() + "/" + std::string(entry.name), entry.texts});
    }
    return listed;
}

inline const std::vector<Program> programs = list_programs();

// The program whose texts are these.
inline const Program& program_with(const Texts& texts)
{
    for (const Program& program : programs) {
        if (program.texts == &texts) {
            return program;
        }
    }
    std::abort();  // every program's texts are listed
}

}  // namespace bmi::testing
