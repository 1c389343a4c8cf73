// A Windows parent that gives a program pipes of one kind: run as
//
//     pipe_parent SCENARIO PROGRAM
//
// it makes the pipes that windows_pipe_scenarios.hpp names SCENARIO with
// CreateNamedPipe, starts PROGRAM (a Windows path) with the program's ends
// as its standard input and output (its standard error is this process's),
// writes the input and reads the output as the scenario says, and waits for
// it to end. It then writes, to its own standard output, one line
//
//     status=N cpu-ms=M
//
// followed by the bytes the program wrote. N is the program's exit status,
// or "timed-out" if it was still running 15 seconds after its start (it is
// then ended). M is the CPU time, in milliseconds, that the program's thread
// had taken when the scenario's last wait ended, just before its late input
// was written or its output read: what the program spent while it waited
// (-1 when the scenario has no wait). It is sampled then, with
// GetThreadTimes, because wine counts no CPU time in GetProcessTimes for
// another process, and reads a thread's from the system while it runs.
// Anything that fails here ends this process with status 2 and a line on
// standard error.

#include "windows_pipe_scenarios.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using bmi::testing::InputPipe;
using bmi::testing::OutputPipe;
using bmi::testing::PipeMode;
using bmi::testing::PipeScenario;
using bmi::testing::Reader;

constexpr DWORD program_time_limit_ms = 15'000;
constexpr int parent_failed = 2;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "pipe_parent: %s failed (error %lu)\n", what, GetLastError());
    ExitProcess(parent_failed);
}

void sleep_ms(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD pipe_mode(PipeMode mode)
{
    switch (mode) {
    case PipeMode::byte:
        return PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT;
    case PipeMode::message:
        return PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT;
    case PipeMode::no_wait:
        return PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT;
    }
    return 0;
}

// A name no other pipe has: this process's identifier and a count.
std::string new_pipe_name()
{
    static int made = 0;
    return "\\\\.\\pipe\\bmi-check-pipe-parent-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
}

struct Pipe {
    std::string name;
    HANDLE program_end;  // the server end, inheritable
};

Pipe make_pipe(DWORD direction, PipeMode mode, DWORD buffer_size)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Pipe pipe{new_pipe_name(), nullptr};
    pipe.program_end =
        CreateNamedPipeA(pipe.name.c_str(), direction, pipe_mode(mode), 1, buffer_size, buffer_size, 0, &inheritable);
    if (pipe.program_end == INVALID_HANDLE_VALUE) {
        fail("CreateNamedPipe");
    }
    return pipe;
}

// The parent's end, not inherited; INVALID_HANDLE_VALUE once the program
// has closed its own, and the pipe has gone with it.
HANDLE open_parent_end(const Pipe& pipe, DWORD access)
{
    return CreateFileA(pipe.name.c_str(), access, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The parent's end of a pipe that the program has not been given yet.
HANDLE open_parent_end_before_start(const Pipe& pipe, DWORD access)
{
    const HANDLE end = open_parent_end(pipe, access);
    if (end == INVALID_HANDLE_VALUE) {
        fail("CreateFile on the pipe");
    }
    return end;
}

// The latest of the program's CPU times sampled at the end of a wait.
std::atomic<long long> cpu_ms_after_waiting{-1};

void sample_cpu_time(HANDLE program_thread)
{
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (GetThreadTimes(program_thread, &created, &exited, &kernel, &user) == 0) {
        fail("GetThreadTimes");
    }
    const auto ticks = [](FILETIME time) {
        return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32U) |
                                      time.dwLowDateTime);
    };
    const long long ms = (ticks(kernel) + ticks(user)) / 10'000;  // FILETIME counts 100 ns
    long long before = cpu_ms_after_waiting.load();
    while (before < ms && !cpu_ms_after_waiting.compare_exchange_weak(before, ms)) {
    }
}

void wait_then_sample(int ms, HANDLE program_thread)
{
    if (ms > 0) {
        sleep_ms(ms);
        sample_cpu_time(program_thread);
    }
}

// Writes the input as the scenario says, then closes the parent's end. A
// write that fails means that the program has closed its end or ended,
// which is the program's to report, so the rest is not written.
void write_input(const InputPipe& input, HANDLE end, const Pipe& pipe, HANDLE program_thread)
{
    if (end == nullptr) {
        wait_then_sample(input.writer_connects_after_ms, program_thread);
        end = open_parent_end(pipe, GENERIC_WRITE);
        if (end == INVALID_HANDLE_VALUE) {
            return;
        }
    }
    for (const bmi::testing::PipeWrite& write : input.writes) {
        wait_then_sample(write.after_ms, program_thread);
        DWORD written = 0;
        if (WriteFile(end, write.text.data(), static_cast<DWORD>(write.text.size()), &written, nullptr) == 0) {
            break;
        }
    }
    CloseHandle(end);
}

constexpr DWORD read_size = 4096;

void drain(HANDLE end, std::string& output)
{
    char buffer[read_size];
    for (;;) {
        DWORD count = 0;
        if (ReadFile(end, buffer, read_size, &count, nullptr) == 0 && GetLastError() != ERROR_MORE_DATA) {
            return;
        }
        output.append(buffer, count);
    }
}

// Polls every 10 ms, and reads only what is there, so that no read waits
// in the pipe.
void read_what_is_there(HANDLE end, std::string& output)
{
    char buffer[read_size];
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(end, nullptr, 0, nullptr, &available, nullptr) == 0) {
            return;
        }
        if (available == 0) {
            sleep_ms(10);
            continue;
        }
        DWORD count = 0;
        if (ReadFile(end, buffer, available < read_size ? available : read_size, &count, nullptr) == 0 &&
            GetLastError() != ERROR_MORE_DATA) {
            return;
        }
        output.append(buffer, count);
    }
}

// Reads the output as the scenario says, into `output`, until the program's
// end is closed. A message longer than the buffer reads as ERROR_MORE_DATA,
// its bytes read all the same.
void read_output(const OutputPipe& output_pipe, HANDLE end, const Pipe& pipe, HANDLE program_thread,
                 std::string& output)
{
    if (end == nullptr) {
        wait_then_sample(output_pipe.reader_connects_after_ms, program_thread);
        end = open_parent_end(pipe, GENERIC_READ);
        if (end == INVALID_HANDLE_VALUE) {
            return;
        }
    }
    wait_then_sample(output_pipe.reader_acts_after_ms, program_thread);
    if (output_pipe.reader == Reader::drains) {
        drain(end, output);
    } else if (output_pipe.reader == Reader::peeks) {
        read_what_is_there(end, output);
    }
    CloseHandle(end);
}

HANDLE inheritable_copy(HANDLE handle)
{
    HANDLE copy = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS) == 0) {
        fail("DuplicateHandle of standard error");
    }
    return copy;
}

PROCESS_INFORMATION start_program(const char* program, HANDLE input, HANDLE output)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = inheritable_copy(GetStdHandle(STD_ERROR_HANDLE));
    std::string command_line = std::string("\"") + program + "\"";
    PROCESS_INFORMATION started{};
    if (CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started) ==
        0) {
        fail("CreateProcess");
    }
    CloseHandle(startup.hStdError);
    return started;
}

void write_report(const std::string& status, const std::string& output)
{
    const std::string report =
        "status=" + status + " cpu-ms=" + std::to_string(cpu_ms_after_waiting.load()) + "\n" + output;
    DWORD written = 0;
    if (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), report.data(), static_cast<DWORD>(report.size()), &written,
                  nullptr) == 0 ||
        written != report.size()) {
        fail("writing the report");
    }
}

int run_scenario(const PipeScenario& scenario, const char* program)
{
    const Pipe input = make_pipe(PIPE_ACCESS_INBOUND, scenario.input.mode, 4096);
    const Pipe output = make_pipe(PIPE_ACCESS_OUTBOUND, scenario.output.mode, scenario.output.buffer_size);
    // The ends that are there from the start are opened before the program
    // starts, so that it never finds them listening.
    const HANDLE input_end =
        scenario.input.writer_connects_after_ms == 0 ? open_parent_end_before_start(input, GENERIC_WRITE) : nullptr;
    const HANDLE output_end =
        scenario.output.reader_connects_after_ms == 0 ? open_parent_end_before_start(output, GENERIC_READ) : nullptr;

    const PROCESS_INFORMATION program_process = start_program(program, input.program_end, output.program_end);
    // Only the program holds its ends now, so that each pipe breaks when it ends.
    CloseHandle(input.program_end);
    CloseHandle(output.program_end);

    std::string written;
    std::thread writer(write_input, std::cref(scenario.input), input_end, std::cref(input), program_process.hThread);
    std::thread reader(read_output, std::cref(scenario.output), output_end, std::cref(output), program_process.hThread,
                       std::ref(written));
    std::string status;
    if (WaitForSingleObject(program_process.hProcess, program_time_limit_ms) != WAIT_OBJECT_0) {
        TerminateProcess(program_process.hProcess, 1);
        WaitForSingleObject(program_process.hProcess, INFINITE);
        status = "timed-out";
    } else {
        DWORD exit_code = 0;
        if (GetExitCodeProcess(program_process.hProcess, &exit_code) == 0) {
            fail("GetExitCodeProcess");
        }
        status = std::to_string(exit_code);
    }
    writer.join();
    reader.join();
    write_report(status, written);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pipe_parent SCENARIO PROGRAM\n");
        return parent_failed;
    }
    const PipeScenario* scenario = bmi::testing::find_pipe_scenario(argv[1]);
    if (scenario == nullptr) {
        std::fprintf(stderr, "pipe_parent: no scenario named %s\n", argv[1]);
        return parent_failed;
    }
    return run_scenario(*scenario, argv[2]);
}
