#include "run_program.hpp"

#include "child_process.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/ioctl.h>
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

void pause_ms(int ms)
{
    const timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
    nanosleep(&pause, nullptr);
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

struct PipeEnds {
    int read_end = -1;
    int write_end = -1;
};

PipeEnds make_pipe()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    return {ends[0], ends[1]};
}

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

// Waits until the reader of a pipe has taken everything written to it.
void wait_until_read(int pipe)
{
    int unread = 0;
    while (ioctl(pipe, FIONREAD, &unread) == 0 && unread > 0) {
        pause_ms(1);
    }
}

// In a second child: the pipe's text, then, once it has been read and the
// gate has closed, its parts in chunks. A reader that has gone ends it
// quietly.
[[noreturn]] void feed_input(int pipe, int gate, const in::Pipe& input)
{
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        _exit(1);
    }
    // The write end is an open file description of its own, and blocks.
    pause_ms(input.late_ms);
    if (!write_all(pipe, input.text.data(), input.text.size())) {
        _exit(0);
    }
    wait_until_read(pipe);
    char byte = 0;
    while (read(gate, &byte, 1) < 0 && errno == EINTR) {
    }
    pause_ms(input.then_late_ms);
    for (const Repeated& part : input.then) {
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
    std::array<int, 3> streams{-1, -1, -1};
    const in::Pipe* piped_input = nullptr;  // what the feeder writes, if the input is a pipe
    int feed = -1;                          // the input pipe's write end, for the feeder
    PipeEnds gate;                          // closed here when the pipe's parts may follow
    int silent_writer = -1;                 // held open, and silent, until the program has ended
    int output_reader = -1;
    std::size_t output_filler = 0;  // bytes that filled the output pipe before the start
    int captured_output = -1;
    int captured_errors = -1;
    int input_pipe_watch = -1;  // a read end of the input pipe, for its size at the end
};

// Each kind of stream, placed: what the program gets, and what this process
// keeps to feed or read it.

void plumb(const in::File& file, Plumbing& plumbing)
{
    const int stream = plumbing.streams[0] = temporary_file();
    if (!write_all(stream, file.text.data(), file.text.size())) {
        throw std::runtime_error("cannot write the input");
    }
    lseek(stream, 0, SEEK_SET);
}

void plumb(const in::Path& path, Plumbing& plumbing)
{
    plumbing.streams[0] = open_or_throw(path.path, O_RDONLY);
}

void plumb(const in::Pipe& pipe, Plumbing& plumbing)
{
    const PipeEnds ends = make_pipe();
    plumbing.streams[0] = ends.read_end;
    plumbing.feed = ends.write_end;
    plumbing.piped_input = &pipe;
    plumbing.gate = make_pipe();
    if (pipe.nonblocking) {
        set_nonblocking(ends.read_end);
    }
    if (pipe.size_reported) {
        plumbing.input_pipe_watch = fcntl(ends.read_end, F_DUPFD_CLOEXEC, 0);
        if (plumbing.input_pipe_watch < 0) {
            throw std::runtime_error("cannot hold the input pipe");
        }
    }
}

void plumb(const in::Silent& /*silent*/, Plumbing& plumbing)
{
    const PipeEnds ends = make_pipe();
    plumbing.streams[0] = ends.read_end;
    plumbing.silent_writer = ends.write_end;
}

void plumb(const in::Closed& /*closed*/, Plumbing& /*plumbing*/)
{
}

void plumb(const out::Capture& /*capture*/, Plumbing& plumbing)
{
    plumbing.streams[1] = plumbing.captured_output = temporary_file();
}

void plumb(const out::Path& path, Plumbing& plumbing)
{
    plumbing.streams[1] = open_or_throw(path.path, O_WRONLY);
}

void plumb(const out::Closed& /*closed*/, Plumbing& /*plumbing*/)
{
}

void plumb(const out::ReaderGone& reader, Plumbing& plumbing)
{
    PipeEnds ends = make_pipe();
    plumbing.streams[1] = ends.write_end;
    if (reader.after == 0) {
        close_if_open(ends.read_end);  // gone before the program writes a byte
    }
    plumbing.output_reader = ends.read_end;
}

void plumb(const out::FullUntilDrained& /*full*/, Plumbing& plumbing)
{
    const PipeEnds ends = make_pipe();
    set_nonblocking(ends.write_end);
    plumbing.output_filler = fill(ends.write_end);
    plumbing.streams[1] = ends.write_end;
    plumbing.output_reader = ends.read_end;
}

// The feeder of a piped input, or -1 if the input is not piped.
pid_t start_feeder(Plumbing& plumbing)
{
    if (plumbing.piped_input == nullptr) {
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
        close_if_open(plumbing.input_pipe_watch);
        feed_input(plumbing.feed, plumbing.gate.read_end, *plumbing.piped_input);
    }
    close_if_open(plumbing.feed);
    close_if_open(plumbing.gate.read_end);
    return feeder;
}

// What the output pipe's reader takes: so much, or what the program wrote
// once the pipe has been drained; then the reader leaves.
std::string read_output_pipe(const Output& output, Plumbing& plumbing, Clock::time_point deadline)
{
    std::string text;
    if (const auto* reader = std::get_if<out::ReaderGone>(&output)) {
        if (plumbing.output_reader >= 0) {
            text = read_up_to(plumbing.output_reader, reader->after, deadline);
        }
    } else if (const auto* full = std::get_if<out::FullUntilDrained>(&output)) {
        pause_ms(full->after_ms);
        text = read_up_to(plumbing.output_reader, std::string::npos, deadline);
        text.erase(0, plumbing.output_filler);
    }
    close_if_open(plumbing.output_reader);
    return text;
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
    return {.input = in::Pipe{.text = std::move(input), .then = {{std::move(rest)}}}, .output = out::ReaderGone{after}};
}

std::vector<std::string> this_environment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

namespace {

// The emulator's words, where the tests run under one (a cross build):
// BMI_CHECK_EMULATOR, split at spaces; none where it is unset.
std::vector<std::string> emulator_words()
{
    std::vector<std::string> words;
    if (const char* emulator = std::getenv("BMI_CHECK_EMULATOR")) {
        std::string word;
        for (const char* c = emulator;; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty()) {
                    words.push_back(word);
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
    return words;
}

// Under qemu-user the program's loader is the guest's, while the emulator's
// own environment goes to the host's loader, which cannot load a guest
// library: so each variable of the program's loader (LD_PRELOAD,
// LD_LIBRARY_PATH) leaves the environment and goes to qemu as -E NAME=value.
// qemu keeps one value a name: one that the emulator's words set already (the
// toolchain's library folder, which keeps the guest's loader and C library one
// pair) comes first, the run's own after it.
void hand_loader_variables_to(std::vector<std::string>& emulator, std::vector<std::string>& environment)
{
    const auto for_loader = [](const std::string& variable) { return variable.starts_with("LD_"); };
    for (const std::string& variable : environment) {
        if (!for_loader(variable)) {
            continue;
        }
        const std::string name = variable.substr(0, variable.find('=') + 1);
        auto set = std::find_if(emulator.begin(), emulator.end(),
                                [&](const std::string& word) { return word.starts_with(name); });
        if (set != emulator.end() && set != emulator.begin() && *(set - 1) == "-E") {
            *set += ":" + variable.substr(name.size());
        } else {
            emulator.insert(emulator.end(), {"-E", variable});
        }
    }
    std::erase_if(environment, for_loader);
}

}  // namespace

std::vector<std::string> program_command(const std::string& program)
{
    std::vector<std::string> command = emulator_words();
    command.push_back(program);
    return command;
}

ProgramResult run_program(const std::string& program, const ProgramRun& run)
{
    Plumbing plumbing;
    const auto place = [&](const auto& stream) { plumb(stream, plumbing); };
    std::visit(place, run.input);
    std::visit(place, run.output);
    if (!run.errors_closed) {
        plumbing.streams[2] = plumbing.captured_errors = temporary_file();
    }

    std::vector<std::string> environment = program_environment(run);
    std::vector<std::string> command = emulator_words();
    if (!command.empty()) {
        hand_loader_variables_to(command, environment);
    }
    command.push_back(program);
    command.insert(command.end(), run.arguments.begin(), run.arguments.end());
    const pid_t child = start_process(command, environment,
                                      {.streams = plumbing.streams,
                                       .sigpipe_ignored = run.sigpipe_ignored,
                                       .sigxfsz_ignored = run.sigxfsz_ignored,
                                       .file_size_limit = run.file_size_limit});
    for (int& fd : plumbing.streams) {
        if (fd != plumbing.captured_output && fd != plumbing.captured_errors) {
            close_if_open(fd);
        }
    }
    const pid_t feeder = start_feeder(plumbing);

    ProgramResult result;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(run.time_limit_seconds);
    // A departing reader goes before the pipe's parts may follow; a draining
    // one reads until the program has ended.
    if (std::holds_alternative<out::ReaderGone>(run.output)) {
        result.output = read_output_pipe(run.output, plumbing, deadline);
        close_if_open(plumbing.gate.write_end);
    } else {
        close_if_open(plumbing.gate.write_end);
        result.output = read_output_pipe(run.output, plumbing, deadline);
    }

    const ProcessEnd end = wait_for_process(child, deadline);
    if (plumbing.input_pipe_watch >= 0) {
        result.input_pipe_size = fcntl(plumbing.input_pipe_watch, F_GETPIPE_SZ);
        close_if_open(plumbing.input_pipe_watch);
    }
    if (feeder > 0) {
        kill_process(feeder);
    }
    close_if_open(plumbing.silent_writer);

    if (plumbing.captured_output >= 0) {
        result.output = read_all(plumbing.captured_output);
    }
    if (plumbing.captured_errors >= 0) {
        result.errors = read_all(plumbing.captured_errors);
    }
    result.exit_status = end.exit_status;
    result.signal = end.signal;
    result.timed_out = end.timed_out;
    result.peak_rss_kib = end.peak_rss_kib;
    result.cpu_seconds = end.cpu_seconds;
    return result;
}

}  // namespace bmi::testing
