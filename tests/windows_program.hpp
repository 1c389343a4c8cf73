#pragma once

// The Windows build under test, run under wine from these native tests:
// BMI_CHECK_WINDOWS_PROGRAM, in the environment, names the .exe, and the
// build names wine (BMI_CHECK_WINE). Wine takes its prefix and settings from
// this process's environment, which the program ignores.

#include "crlf.hpp"
#include "run_program.hpp"

#include <cstdlib>
#include <string>
#include <vector>

// POSIX leaves declaring it to the program.
extern "C" char** environ;  // NOLINT(readability-redundant-declaration)

namespace bmi::testing {

inline std::string windows_program()
{
    const char* path = std::getenv("BMI_CHECK_WINDOWS_PROGRAM");
    return path != nullptr ? path : "";
}

// Wine, then the program.
inline std::vector<std::string> windows_program_command()
{
    return {BMI_CHECK_WINE, windows_program()};
}

inline std::vector<std::string> this_environment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

inline ProgramResult run_windows_program(ProgramRun run)
{
    run.arguments.insert(run.arguments.begin(), windows_program());
    if (run.environment.empty()) {
        run.environment = this_environment();
    }
    return run_program(BMI_CHECK_WINE, run);
}

}  // namespace bmi::testing
