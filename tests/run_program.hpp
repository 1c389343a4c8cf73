#pragma once

// Running the real program as a shell would: bytes in, bytes out, status.
// Also in harsher surroundings: standard streams closed or broken, input of
// any size generated while the program reads it, a time limit, and the memory
// the program took.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bmi::testing {

// A part of a streamed input: `text`, `times` times over.
struct Repeated {
    std::string text;
    std::uint64_t times = 1;
};

// What the program's environment holds besides the run's own variables.
enum class BaseEnvironment {
    empty,         // nothing else
    this_process,  // this process's variables
};

// Every member has an initialiser, so that a run can be written with
// designated initialisers naming only what differs.
struct ProgramRun {
    std::string input{};                   // standard input, from a file
    std::vector<std::string> arguments{};  // after the program name
    BaseEnvironment base_environment = BaseEnvironment::empty;
    // NAME=value each, added to the base; a name here replaces the base's.
    std::vector<std::string> environment{};
    std::string output_path{};  // standard output to this file instead of a capture
    // No file the program writes may grow past this many bytes, and SIGXFSZ
    // is ignored, so that a write past it is cut short or fails.
    std::optional<std::uint64_t> output_file_size_limit{};

    std::string input_path{};  // standard input from this file instead of `input`
    // When not empty, standard input is a pipe instead of a file: `input`
    // goes first, then these parts, written as the program reads them, so
    // that an input of any size is never held in memory or on disk.
    std::vector<Repeated> streamed_input{};
    bool input_closed = false;   // no descriptor 0 at all
    bool output_closed = false;  // no descriptor 1 at all
    bool errors_closed = false;  // no descriptor 2 at all
    // Standard output is a pipe whose reader takes this many bytes, then
    // closes its end. Standard input is then a pipe too, and the streamed
    // parts follow only once the reader has gone.
    std::optional<std::size_t> output_reader_leaves_after{};
    // Standard input, a pipe as above, is non-blocking (as a parent may leave
    // a shared pipe), and nothing is written to it for this many
    // milliseconds after the start.
    bool input_nonblocking = false;
    int input_late_ms = 0;
    // Standard output is a non-blocking pipe that is full when the program
    // starts, and that its reader starts draining only this many
    // milliseconds later; `output` is then what the program wrote.
    std::optional<int> output_full_drained_after_ms{};
    bool sigpipe_ignored = false;  // started with SIGPIPE ignored rather than at its default
    int time_limit_seconds = 60;   // then the program is killed, and that is reported
};

struct ProgramResult {
    std::string output;      // standard output, or what the reader took before it left
    std::string errors;      // standard error
    int exit_status = -1;    // -1 when ended by a signal
    int signal = 0;          // the signal that ended it, 0 if none
    bool timed_out = false;  // it ran past the time limit and was killed
    // The most memory the program has held resident, in KiB, sampled while it
    // ran; 0 if it ended before the first sample.
    long peak_rss_kib = 0;
};

// The command that runs `program`: the program itself, or, where tests run
// under an emulator (a cross build), the emulator's words before it, taken
// from BMI_CHECK_EMULATOR (words separated by spaces).
std::vector<std::string> program_command(const std::string& program);

// Words as execve takes them: pointers into `words`, which must outlive
// them, then a null pointer.
std::vector<char*> exec_words(const std::vector<std::string>& words);

// A run whose standard output is a pipe whose reader takes `after` bytes,
// then leaves: `input` is there from the start, `rest` comes only once the
// reader has gone.
ProgramRun reader_leaves(std::size_t after, std::string input, std::string rest);

// This process's environment, NAME=value each.
std::vector<std::string> this_environment();

// Runs `program` and waits for it.
ProgramResult run_program(const std::string& program, const ProgramRun& run);

}  // namespace bmi::testing
