#include "child_process.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace bmi::testing {

namespace {

// In the child: the signals as a shell gives them to a command, none blocked
// and each at its default, but those the setup ignores. An exec resets a
// handler but keeps a signal ignored or blocked, so whatever this process was
// given (by a CI runner, or a shell's `trap '' PIPE`) would reach the program.
bool take_signals_as_from_a_shell(const ProcessSetup& setup)
{
    sigset_t none;
    sigemptyset(&none);
    if (sigprocmask(SIG_SETMASK, &none, nullptr) != 0) {
        return false;
    }
    for (int number = 1; number < NSIG; ++number) {
        struct sigaction action {};
        if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN &&
            std::signal(number, SIG_DFL) == SIG_ERR) {
            return false;
        }
    }
    return std::signal(SIGPIPE, setup.sigpipe_ignored ? SIG_IGN : SIG_DFL) != SIG_ERR &&
           std::signal(SIGXFSZ, setup.sigxfsz_ignored ? SIG_IGN : SIG_DFL) != SIG_ERR;
}

// The step at which the child could not become the program, as it reports it.
enum class SetupStep : int { signals, file_size_limit, streams, exec };

struct SetupFailure {
    SetupStep step = SetupStep::exec;
    int error = 0;
};

const char* step_name(SetupStep step)
{
    switch (step) {
    case SetupStep::signals:
        return "the signals could not be set";
    case SetupStep::file_size_limit:
        return "the file size limit could not be set";
    case SetupStep::streams:
        return "the standard streams could not be placed";
    case SetupStep::exec:
        return "it could not be executed";
    }
    return "it could not be started";
}

// In the child: reports the step that failed, with errno, and ends: a child
// that went on would run the program in a setup the test did not ask for.
[[noreturn]] void fail_setup(int report, SetupStep step)
{
    const SetupFailure failure{step, errno};
    [[maybe_unused]] const ssize_t written = write(report, &failure, sizeof failure);
    _exit(step == SetupStep::exec ? 127 : 126);
}

// In the child: the signals, the file size limit, the standard streams, then
// the program. A step that fails is reported on `report`, which the exec
// itself closes when it succeeds.
[[noreturn]] void become_program(const ProcessSetup& setup, int report, char** argv, char** envp)
{
    if (!take_signals_as_from_a_shell(setup)) {
        fail_setup(report, SetupStep::signals);
    }
    if (setup.file_size_limit) {
        const auto bytes = static_cast<rlim_t>(*setup.file_size_limit);  // 32 bits on some targets
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            fail_setup(report, SetupStep::file_size_limit);
        }
    }
    // Above 2 first, so that placing one stream cannot overwrite another's
    // source, nor the report's descriptor.
    int sources[3];
    for (std::size_t i = 0; i < 3; ++i) {
        sources[i] = setup.streams[i] >= 0 ? fcntl(setup.streams[i], F_DUPFD_CLOEXEC, 3) : -1;
        if (setup.streams[i] >= 0 && sources[i] < 0) {
            fail_setup(report, SetupStep::streams);
        }
    }
    const int moved_report = fcntl(report, F_DUPFD_CLOEXEC, 3);
    if (moved_report < 0) {
        fail_setup(report, SetupStep::streams);
    }
    for (int i = 0; i < 3; ++i) {
        if (sources[i] < 0) {
            close(i);
        } else if (dup2(sources[i], i) < 0) {
            fail_setup(moved_report, SetupStep::streams);
        }
    }
    execve(argv[0], argv, envp);
    fail_setup(moved_report, SetupStep::exec);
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

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

ProcessEnd process_end(int status, const rusage& usage)
{
    ProcessEnd end;
    if (WIFEXITED(status)) {
        end.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.signal = WTERMSIG(status);
    }
    end.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return end;
}

}  // namespace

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

pid_t start_process(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                    const ProcessSetup& setup)
{
    std::vector<char*> argv = exec_words(command);
    std::vector<char*> envp = exec_words(environment);
    int exec_report[2];
    if (pipe2(exec_report, O_CLOEXEC) != 0) {
        throw std::runtime_error("no pipe");
    }
    const pid_t child = fork();
    if (child < 0) {
        close(exec_report[0]);
        close(exec_report[1]);
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        become_program(setup, exec_report[1], argv.data(), envp.data());
    }
    close(exec_report[1]);
    // The report ends, empty, at the exec.
    SetupFailure failure;
    ssize_t n = 0;
    while ((n = read(exec_report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    close(exec_report[0]);
    if (n > 0) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        throw std::runtime_error("cannot run " + command.front() + ": " + step_name(failure.step) + ": " +
                                 std::strerror(failure.error));
    }
    return child;
}

ProcessEnd wait_for_process(pid_t process, std::chrono::steady_clock::time_point deadline)
{
    long peak_rss_kib = 0;
    bool timed_out = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = wait4(process, &status, timed_out ? 0 : WNOHANG, &usage);
        if (ended == process || (ended < 0 && errno != EINTR)) {
            break;
        }
        if (ended == 0) {
            // Sampled every millisecond while it runs.
            peak_rss_kib = std::max(peak_rss_kib, resident_peak_kib(process));
            if (std::chrono::steady_clock::now() > deadline) {
                timed_out = true;
                kill(process, SIGKILL);
                continue;
            }
            const timespec pause{0, 1'000'000};
            nanosleep(&pause, nullptr);
        }
    }
    ProcessEnd end = process_end(status, usage);
    end.timed_out = timed_out;
    end.peak_rss_kib = peak_rss_kib;
    return end;
}

void kill_process(pid_t process)
{
    kill(process, SIGKILL);
    while (waitpid(process, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace bmi::testing
