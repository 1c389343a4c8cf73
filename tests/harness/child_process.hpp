#pragma once

// Starting a program with the standard streams it is to have, and waiting for
// it: how it ended, the most memory it held, the processor time it took, and
// a time limit past which it is killed.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bmi::testing {

// Words as execve takes them: pointers into `words`, which must outlive
// them, then a null pointer.
std::vector<char*> exec_words(const std::vector<std::string>& words);

// What the process starts with besides its command and environment.
struct ProcessSetup {
    // The descriptors that become its standard input, output and errors;
    // -1: that stream is closed.
    std::array<int, 3> streams{-1, -1, -1};
    // It starts as a shell starts a command, with no signal blocked and each
    // at its default, whatever this process was given; but these ignored.
    bool sigpipe_ignored = false;
    bool sigxfsz_ignored = false;
    // No file it writes may grow past this many bytes: a write past it
    // raises SIGXFSZ, which at its default ends the process, and ignored
    // leaves the write cut short or failed.
    std::optional<std::uint64_t> file_size_limit{};
};

// Starts `command` with `environment` (NAME=value each) as its whole
// environment, and returns once it has been exec'd, so that whatever is
// measured from then on is the program's. Throws if it cannot be started.
pid_t start_process(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                    const ProcessSetup& setup);

struct ProcessEnd {
    int exit_status = -1;    // -1 when ended by a signal
    int signal = 0;          // the signal that ended it, 0 if none
    bool timed_out = false;  // it ran past the deadline and was killed
    // The most memory it held resident, in KiB, sampled while it ran; 0 if
    // it ended before the first sample.
    long peak_rss_kib = 0;
    double cpu_seconds = 0;  // user and system time, as wait4 reports it
};

// Waits for the process, and kills it at the deadline.
ProcessEnd wait_for_process(pid_t process, std::chrono::steady_clock::time_point deadline);

// Kills the process and waits for it to go.
void kill_process(pid_t process);

}  // namespace bmi::testing
