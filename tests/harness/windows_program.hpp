#pragma once

// The Windows build under test, run under wine from these native tests:
// BMI_CHECK_WINDOWS_PROGRAM, in the environment, names the .exe, and the
// build names wine's loaders (BMI_CHECK_WINE, BMI_CHECK_WINE64) and setarch
// (BMI_CHECK_SETARCH), which starts them. Wine takes its prefix and settings
// from this process's environment, which the program ignores.

#include "crlf.hpp"
#include "dialogue_cases.hpp"
#include "program_list.hpp"
#include "run_program.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace bmi::testing {

inline std::string windows_program()
{
    const char* path = std::getenv("BMI_CHECK_WINDOWS_PROGRAM");
    return path != nullptr ? path : "";
}

// The texts the program writes, those of the program its file is named for
// (program_list.hpp); ends the tests if it is named for none. Without a
// program, when the tests are only listed, the first program's.
inline const Texts& windows_texts()
{
    std::string name = windows_program();
    if (name.empty()) {
        return *program_list.front().texts;
    }
    name.erase(0, name.find_last_of("/\\") + 1);
    if (name.size() > 4 && name.ends_with(".exe")) {
        name.resize(name.size() - 4);
    }
    const ProgramEntry* program = program_named(name);
    if (program == nullptr) {
        std::fprintf(stderr, "BMI_CHECK_WINDOWS_PROGRAM names no program of tests/support/program_list.hpp\n");
        std::abort();
    }
    return *program->texts;
}

// A transcript as a Windows build writes it: each line of its standard output
// and standard error ended in CR LF.
inline Transcript with_crlf(const Transcript& transcript)
{
    return {with_crlf(transcript.output), with_crlf(transcript.errors), transcript.exit_status, transcript.signal};
}

// Whether the .exe is for 64-bit x86, by the machine field of its PE header
// (at the offset the MS-DOS header gives at 0x3c, after the "PE\0\0" mark).
inline bool is_64_bit(const std::string& program)
{
    std::ifstream file(program, std::ios::binary);
    auto read_le = [&](std::streamoff at, int bytes) {
        file.seekg(at);
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(file.get())) << (8 * i);
        }
        return value;
    };
    const std::uint32_t header = read_le(0x3c, 4);
    return file && read_le(static_cast<std::streamoff>(header) + 4, 2) == 0x8664;
}

// Wine's loader for a Windows program. A 64-bit program is started by wine64
// itself: Debian's wine script would start it through start.exe, which
// reports status 0 for a program a signal killed, and now and then fails to
// start it at all.
inline std::string wine_for(const std::string& program)
{
    return is_64_bit(program) ? BMI_CHECK_WINE64 : BMI_CHECK_WINE;
}

inline std::string wine()
{
    return wine_for(windows_program());
}

// A Unix path as Windows programs under wine take it: on wine's drive Z:,
// which is the root of the Unix file system.
inline std::string windows_path(const std::string& unix_path)
{
    std::string path = "Z:";
    for (const char c : unix_path) {
        path += c == '/' ? '\\' : c;
    }
    return path;
}

// Wine's loader, started with the address space laid out as it is without
// randomisation (setarch -R). Wine maps its shared user data at the address
// Windows fixes for it, 0x7ffe0000, just above its loader at 0x7d000000; the
// kernel starts a 64-bit process's heap anywhere in the gigabyte after the
// loader, and now and then over that address, and wine then ends at once
// with status 1 and nothing written but "failed to map the shared user
// data" when its messages are on (measured: 2 starts in 14,800). Unrandomised,
// the heap starts right after the loader, every time. Wine's preloader,
// which would reserve the address first, is not in Debian's packages.
inline std::vector<std::string> wine_command()
{
    return {BMI_CHECK_SETARCH, "-R", wine()};
}

// Wine, then the program.
inline std::vector<std::string> windows_program_command()
{
    std::vector<std::string> command = wine_command();
    command.push_back(windows_program());
    return command;
}

// The program under wine, whose prefix and settings come from this
// process's environment: the run's own variables are added to it.
inline ProgramResult run_windows_program(ProgramRun run)
{
    std::vector<std::string> command = windows_program_command();
    run.arguments.insert(run.arguments.begin(), command.begin() + 1, command.end());
    run.base_environment = BaseEnvironment::this_process;
    return run_program(command.front(), run);
}

}  // namespace bmi::testing
