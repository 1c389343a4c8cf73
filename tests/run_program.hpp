#pragma once

// Running the real program as a shell would: bytes in, bytes out, status.

#include <string>
#include <vector>

namespace bmi::testing {

struct ProgramRun {
    std::string input;                    // standard input, from a file
    std::vector<std::string> arguments;   // after the program name
    std::vector<std::string> environment; // NAME=value; empty means none at all
    std::string output_path;              // standard output to this file instead of a capture
};

struct ProgramResult {
    std::string output;   // standard output, unless output_path was given
    std::string errors;   // standard error
    int exit_status = -1; // -1 when ended by a signal
    int signal = 0;       // the signal that ended it, 0 if none
};

// The command that runs `program`: the program itself, or, where tests run
// under an emulator (a cross build), the emulator's words before it, taken
// from BMI_CHECK_EMULATOR (words separated by spaces).
std::vector<std::string> program_command(const std::string& program);

// Runs `program` and waits for it.
ProgramResult run_program(const std::string& program, const ProgramRun& run);

}  // namespace bmi::testing
