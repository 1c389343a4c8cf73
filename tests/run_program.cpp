#include "run_program.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utility>

// POSIX leaves declaring it to the program.
extern "C" char** environ;  // NOLINT(readability-redundant-declaration)

namespace bmi::testing {

namespace {

// Every descriptor made here is close-on-exec, so that the program inherits
// only its three standard streams; the input feeder, which does not exec,
// closes what it must not hold.

using Clock = std::chrono::steady_clock;

void close_if_open(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// An anonymous temporary file that lives while the descriptor is open.
int temporary_file()
{
    std::FILE* file = std::tmpfile();
    const int fd = file != nullptr ? fcntl(fileno(file), F_DUPFD_CLOEXEC, 0) : -1;
    if (file != nullptr) {
        std::fclose(file);
    }
    if (fd < 0) {
        throw std::runtime_error("no temporary file");
    }
    return fd;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
};

Pipe make_pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    return {ends[0], ends[1]};
}

std::string read_all(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

bool write_all(int fd, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Up to `count` bytes from a pipe, as they come, until the deadline.
std::string read_up_to(int fd, std::size_t count, Clock::time_point deadline)
{
    std::string text;
    while (text.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd ready{fd, POLLIN, 0};
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - text.size()));
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// The kernel's high-water mark of the process's resident memory, in KiB. It
// belongs to the memory of the program itself once it has been started;
// wait4's ru_maxrss would instead also count this test process's pages,
// which the child holds between fork and exec.
long resident_peak_kib(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[8192];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) {
        return 0;
    }
    text[n] = '\0';
    const char* line = std::strstr(text, "\nVmHWM:");
    return line != nullptr ? std::strtol(line + 7, nullptr, 10) : 0;
}

// In the child: the standard streams (-1: closed), SIGPIPE's action, then
// the program. An exec that fails reports its errno on `exec_report`.
[[noreturn]] void start_program(const int (&streams)[3], int exec_report, const ProgramRun& run, char** argv,
                                char** envp)
{
    if (std::signal(SIGPIPE, run.sigpipe_ignored ? SIG_IGN : SIG_DFL) == SIG_ERR) {
        _exit(126);
    }
    if (run.output_file_size_limit) {
        const auto bytes = static_cast<rlim_t>(*run.output_file_size_limit);  // 32 bits on some targets
        const rlimit limit{bytes, bytes};
        if (std::signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            _exit(126);
        }
    }
    // Above 2 first, so that placing one stream cannot overwrite another's source.
    int sources[3];
    for (int i = 0; i < 3; ++i) {
        sources[i] = streams[i] >= 0 ? fcntl(streams[i], F_DUPFD_CLOEXEC, 3) : -1;
    }
    exec_report = fcntl(exec_report, F_DUPFD_CLOEXEC, 3);
    for (int i = 0; i < 3; ++i) {
        if (sources[i] < 0) {
            close(i);
        } else if (dup2(sources[i], i) < 0) {
            _exit(126);
        }
    }
    execve(argv[0], argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(exec_report, &error, sizeof error);
    _exit(127);
}

// In a second child: `input` at once, then, when the gate closes, the
// streamed parts in chunks. A reader that has gone ends it quietly.
[[noreturn]] void feed_input(int pipe, int gate, const ProgramRun& run)
{
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        _exit(1);
    }
    // The write end is an open file description of its own, and blocks.
    if (run.input_late_ms > 0) {
        const timespec pause{run.input_late_ms / 1000, (run.input_late_ms % 1000) * 1'000'000L};
        nanosleep(&pause, nullptr);
    }
    if (!write_all(pipe, run.input.data(), run.input.size())) {
        _exit(0);
    }
    char byte = 0;
    while (read(gate, &byte, 1) < 0 && errno == EINTR) {
    }
    for (const Repeated& part : run.streamed_input) {
        if (part.text.empty()) {
            continue;
        }
        const std::uint64_t per_chunk = std::max<std::uint64_t>(1, 65536 / part.text.size());
        std::string chunk;
        for (std::uint64_t i = 0; i < std::min(per_chunk, part.times); ++i) {
            chunk += part.text;
        }
        for (std::uint64_t left = part.times; left > 0;) {
            const std::uint64_t now = std::min(per_chunk, left);
            if (!write_all(pipe, chunk.data(), static_cast<std::size_t>(now) * part.text.size())) {
                _exit(0);
            }
            left -= now;
        }
    }
    _exit(0);
}

// The descriptors of one run. The program gets `streams` as its standard
// input, output and errors (-1: closed); this process keeps the rest.
struct Plumbing {
    int streams[3] = {-1, -1, -1};
    int feed = -1;  // the input pipe's write end, for the feeder
    Pipe gate;      // closed here when the streamed parts may follow
    int output_reader = -1;
    std::size_t output_filler = 0;  // bytes that filled the output pipe before the start
    int captured_output = -1;
    int captured_errors = -1;
};

int open_or_throw(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    return fd;
}

void set_nonblocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a stream non-blocking");
    }
}

// Writes to a non-blocking pipe until it takes no more; returns how much.
std::size_t fill(int fd)
{
    const std::string block(4096, 'x');
    std::size_t written = 0;
    for (;;) {
        const ssize_t n = write(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (errno != EAGAIN) {
                throw std::runtime_error("cannot fill the output pipe");
            }
            return written;
        }
        written += static_cast<std::size_t>(n);
    }
}

Plumbing plumb_input(const ProgramRun& run)
{
    Plumbing plumbing;
    if (run.input_closed) {
        return plumbing;
    }
    if (!run.input_path.empty()) {
        plumbing.streams[0] = open_or_throw(run.input_path, O_RDONLY);
    } else if (!run.streamed_input.empty() || run.output_reader_leaves_after) {
        const Pipe input = make_pipe();
        plumbing.streams[0] = input.read_end;
        plumbing.feed = input.write_end;
        plumbing.gate = make_pipe();
        if (run.input_nonblocking) {
            set_nonblocking(plumbing.streams[0]);
        }
    } else {
        plumbing.streams[0] = temporary_file();
        if (!write_all(plumbing.streams[0], run.input.data(), run.input.size())) {
            throw std::runtime_error("cannot write the input");
        }
        lseek(plumbing.streams[0], 0, SEEK_SET);
    }
    return plumbing;
}

void plumb_output(const ProgramRun& run, Plumbing& plumbing)
{
    if (run.output_closed) {
    } else if (run.output_reader_leaves_after) {
        const Pipe output = make_pipe();
        plumbing.streams[1] = output.write_end;
        plumbing.output_reader = output.read_end;
    } else if (run.output_full_drained_after_ms) {
        const Pipe output = make_pipe();
        set_nonblocking(output.write_end);
        plumbing.output_filler = fill(output.write_end);
        plumbing.streams[1] = output.write_end;
        plumbing.output_reader = output.read_end;
    } else if (!run.output_path.empty()) {
        plumbing.streams[1] = open_or_throw(run.output_path, O_WRONLY);
    } else {
        plumbing.streams[1] = plumbing.captured_output = temporary_file();
    }
    if (!run.errors_closed) {
        plumbing.streams[2] = plumbing.captured_errors = temporary_file();
    }
}

// The feeder of a piped input, or -1 if the input is not piped.
pid_t start_feeder(const ProgramRun& run, Plumbing& plumbing, int exec_report)
{
    if (plumbing.feed < 0) {
        return -1;
    }
    const pid_t feeder = fork();
    if (feeder < 0) {
        throw std::runtime_error("fork failed");
    }
    if (feeder == 0) {
        // Holding the output's read end would keep a departed reader alive.
        close_if_open(plumbing.output_reader);
        close_if_open(plumbing.gate.write_end);
        close(exec_report);
        feed_input(plumbing.feed, plumbing.gate.read_end, run);
    }
    close_if_open(plumbing.feed);
    close_if_open(plumbing.gate.read_end);
    return feeder;
}

// Waits for the child, sampling its memory every millisecond, and kills it
// at the deadline. Returns its wait status.
int wait_sampling(pid_t child, Clock::time_point deadline, ProgramResult& result)
{
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) {
            return status;
        }
        result.peak_rss_kib = std::max(result.peak_rss_kib, resident_peak_kib(child));
        if (Clock::now() > deadline) {
            result.timed_out = true;
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return status;
        }
        const timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
}

// The variable's name, up to its '='.
std::string_view variable_name(std::string_view variable)
{
    return variable.substr(0, variable.find('='));
}

// The run's own variables, then those of the base that they do not name.
std::vector<std::string> program_environment(const ProgramRun& run)
{
    std::vector<std::string> variables = run.environment;
    if (run.base_environment == BaseEnvironment::this_process) {
        for (const std::string& variable : this_environment()) {
            const bool replaced =
                std::any_of(run.environment.begin(), run.environment.end(),
                            [&](const std::string& own) { return variable_name(own) == variable_name(variable); });
            if (!replaced) {
                variables.push_back(variable);
            }
        }
    }
    return variables;
}

}  // namespace

ProgramRun reader_leaves(std::size_t after, std::string input, std::string rest)
{
    ProgramRun run;
    run.input = std::move(input);
    run.streamed_input = {{std::move(rest)}};
    run.output_reader_leaves_after = after;
    return run;
}

std::vector<std::string> this_environment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

std::vector<std::string> program_command(const std::string& program)
{
    std::vector<std::string> command;
    if (const char* emulator = std::getenv("BMI_CHECK_EMULATOR")) {
        std::string word;
        for (const char* c = emulator;; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty()) {
                    command.push_back(word);
                }
                word.clear();
                if (*c == '\0') {
                    break;
                }
            } else {
                word += *c;
            }
        }
    }
    command.push_back(program);
    return command;
}

std::vector<char*> exec_words(const std::vector<std::string>& words)
{
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (const std::string& word : words) {
        // execve's parameters are not const, for C's sake; it writes nothing.
        pointers.push_back(const_cast<char*>(word.c_str()));
    }
    pointers.push_back(nullptr);
    return pointers;
}

ProgramResult run_program(const std::string& program, const ProgramRun& run)
{
    Plumbing plumbing = plumb_input(run);
    plumb_output(run, plumbing);

    std::vector<std::string> command = program_command(program);
    command.insert(command.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv = exec_words(command);
    const std::vector<std::string> environment = program_environment(run);
    std::vector<char*> envp = exec_words(environment);

    Pipe exec_report = make_pipe();
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        start_program(plumbing.streams, exec_report.write_end, run, argv.data(), envp.data());
    }
    close_if_open(exec_report.write_end);
    for (int& fd : plumbing.streams) {
        if (fd != plumbing.captured_output && fd != plumbing.captured_errors) {
            close_if_open(fd);
        }
    }
    const pid_t feeder = start_feeder(run, plumbing, exec_report.read_end);

    // Reading the report ends at the exec: from then on the memory sampled
    // is the program's.
    int exec_error = 0;
    while (read(exec_report.read_end, &exec_error, sizeof exec_error) < 0 && errno == EINTR) {
    }
    close_if_open(exec_report.read_end);

    ProgramResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(run.time_limit_seconds);
    if (plumbing.output_reader >= 0 && run.output_reader_leaves_after) {
        result.output = read_up_to(plumbing.output_reader, *run.output_reader_leaves_after, deadline);
        close_if_open(plumbing.output_reader);
    } else if (plumbing.output_reader >= 0) {
        const int ms = *run.output_full_drained_after_ms;
        const timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
        nanosleep(&pause, nullptr);
        result.output = read_up_to(plumbing.output_reader, std::string::npos, deadline);
        result.output.erase(0, plumbing.output_filler);
        close_if_open(plumbing.output_reader);
    }
    close_if_open(plumbing.gate.write_end);

    const int status = wait_sampling(child, deadline, result);
    if (feeder > 0) {
        kill(feeder, SIGKILL);
        while (waitpid(feeder, nullptr, 0) < 0 && errno == EINTR) {
        }
    }

    if (plumbing.captured_output >= 0) {
        result.output = read_all(plumbing.captured_output);
    }
    if (plumbing.captured_errors >= 0) {
        result.errors = read_all(plumbing.captured_errors);
    }
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace bmi::testing
