#pragma once

// Running the real program as a shell would: bytes in, bytes out, status.
// Also in harsher surroundings: standard streams closed or broken, input of
// any size generated while the program reads it, a time limit, the memory
// and the processor time the program took.
//
// Each standard stream's set-up is one type of its own, so that a run says
// only what makes sense for that kind of stream, and still reads as one
// designated initialiser:
//
//     {.input = in::Pipe{.text = "60\n", .then = {{"170\n"}}}, .output = out::Closed{}}

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace bmi::testing {

// A part of a streamed input: `text`, `times` times over.
struct Repeated {
    std::string text;
    std::uint64_t times = 1;
};

// What standard input is.
namespace in {

// A file that holds these bytes.
struct File {
    std::string text{};
};

// The file at this path.
struct Path {
    std::string path;
};

// A pipe: `text` at once, then the `then` parts, written as the program reads
// them, so that an input of any size is never held in memory or on disk.
// The parts follow only once the program has read all of `text`, so that its
// first read ends where `text` does; and where standard output's reader
// leaves, only once it has gone.
struct Pipe {
    std::string text{};
    std::vector<Repeated> then{};
    bool nonblocking = false;  // as a parent may leave a pipe it shares
    int late_ms = 0;           // nothing is written for this long after the start
    int then_late_ms = 0;      // nor for this long before the parts
    // The run's result gives how much the pipe held once the program had
    // ended. The test then holds a read end too, so that the writer is never
    // told that the program has gone, and writes on until the run is over.
    bool size_reported = false;
};

// A pipe that stays open and that nobody writes to: a read of it waits for ever.
struct Silent {};

// No descriptor 0 at all.
struct Closed {};

}  // namespace in

using Input = std::variant<in::File, in::Path, in::Pipe, in::Silent, in::Closed>;

// What standard output is.
namespace out {

// A file, whose bytes are the run's output.
struct Capture {};

// The file at this path.
struct Path {
    std::string path;
};

// No descriptor 1 at all.
struct Closed {};

// A pipe whose reader takes this many bytes, which are the run's output, and
// then closes its end. With 0 it has gone before the program starts.
struct ReaderGone {
    std::size_t after;
};

// A non-blocking pipe that is full when the program starts, and that its
// reader starts draining only this many milliseconds later; the run's output
// is what the program wrote to it.
struct FullUntilDrained {
    int after_ms;
};

}  // namespace out

using Output = std::variant<out::Capture, out::Path, out::Closed, out::ReaderGone, out::FullUntilDrained>;

// What the program's environment holds besides the run's own variables.
enum class BaseEnvironment {
    empty,         // nothing else
    this_process,  // this process's variables
};

// Every member has an initialiser, so that a run names only what differs.
struct ProgramRun {
    Input input = in::File{};
    Output output = out::Capture{};
    bool errors_closed = false;            // no descriptor 2 at all; else captured
    std::vector<std::string> arguments{};  // after the program name
    BaseEnvironment base_environment = BaseEnvironment::empty;
    // NAME=value each, added to the base; a name here replaces the base's.
    std::vector<std::string> environment{};
    // No file the program writes may grow past this many bytes: a write past
    // it raises SIGXFSZ.
    std::optional<std::uint64_t> file_size_limit{};
    // Every signal starts at its default, as from a shell, but these.
    bool sigpipe_ignored = false;
    bool sigxfsz_ignored = false;
    int time_limit_seconds = 60;  // then the program is killed, and that is reported
};

struct ProgramResult {
    std::string output;      // standard output, or what its reader took
    std::string errors;      // standard error
    int exit_status = -1;    // -1 when ended by a signal
    int signal = 0;          // the signal that ended it, 0 if none
    bool timed_out = false;  // it ran past the time limit and was killed
    // The most memory the program has held resident, in KiB, sampled while it
    // ran; 0 if it ended before the first sample.
    long peak_rss_kib = 0;
    double cpu_seconds = 0;  // the processor time it took, user and system
    // With in::Pipe's size_reported: the bytes the input pipe held once the
    // program had ended (F_GETPIPE_SZ); else 0.
    long input_pipe_size = 0;
};

// The command that runs `program`: the program itself, or, where tests run
// under an emulator (a cross build), the emulator's words before it, taken
// from BMI_CHECK_EMULATOR (words separated by spaces).
std::vector<std::string> program_command(const std::string& program);

// A run whose standard output is a pipe whose reader takes `after` bytes,
// then leaves: `input` is there from the start, `rest` comes only once the
// reader has gone.
ProgramRun reader_leaves(std::size_t after, std::string input, std::string rest);

// This process's environment, NAME=value each.
std::vector<std::string> this_environment();

// Runs `program` and waits for it.
ProgramResult run_program(const std::string& program, const ProgramRun& run);

}  // namespace bmi::testing
