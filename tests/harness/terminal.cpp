/*
 * Runs a program on the far side of a pseudo-terminal and lets a test read its screen and type
 * keys through the master side. The constructor opens the master, forks, and makes the slave the
 * child's controlling terminal and its three standard streams. All reading goes through
 * `read_some`, which waits for output with a time limit. Both waiting methods record in `reaped_`
 * that the child has been collected, and the destructor relies on this when it cleans up.
 */
#include "terminal.hpp"

#include "child_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace bmi::testing {

namespace {

// The first step of making a pseudo-terminal that fails, and its error;
// empty if every step succeeds.
std::string failing_step()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return std::string("posix_openpt: ") + std::strerror(errno);
    }
    std::string failed;
    if (grantpt(master) != 0) {
        failed = "grantpt";
    } else if (unlockpt(master) != 0) {
        failed = "unlockpt";
    } else if (ptsname(master) == nullptr) {
        failed = "ptsname";
    }
    if (!failed.empty()) {
        // `errno` is read before `close`, which could overwrite it.
        failed += std::string(": ") + std::strerror(errno);
    }
    close(master);
    return failed;
}

}  // namespace

std::optional<std::string> no_pseudo_terminal()
{
    // Being static, the probe runs once per process, and later calls reuse its answer.
    static const std::string failed = failing_step();
    if (failed.empty()) {
        return std::nullopt;
    }
    return "no pseudo-terminal on this machine (" + failed + ")";
}

Terminal::Terminal(const std::vector<std::string>& command, const std::vector<std::string>& environment,
                   bool nonblocking)
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // Returning here leaves `child_` at -1, so `started()` is false.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        return;
    }
    const std::string slave_name = ptsname(master_);
    std::vector<char*> argv = exec_words(command);
    std::vector<char*> envp = exec_words(environment);
    child_ = fork();
    if (child_ == 0) {
        close(master_);
        // Only a session leader without a controlling terminal can acquire one, so this must come
        // before TIOCSCTTY.
        setsid();
        const int slave = open(slave_name.c_str(), O_RDWR | (nonblocking ? O_NONBLOCK : 0));
        if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
            _exit(126);
        }
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        // If the parent had a standard stream closed, `slave` may itself be 0, 1 or 2, and must
        // then stay open.
        if (slave > 2) {
            close(slave);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
}

Terminal::~Terminal()
{
    // Once reaped, the process id may belong to another process, so it must not be signalled.
    if (child_ > 0 && !reaped_) {
        kill(child_, SIGKILL);
        wait_status();
    }
    if (master_ >= 0) {
        close(master_);
    }
}

bool Terminal::in_raw_mode() const
{
    // The two sides of a pseudo-terminal share one set of modes.
    termios modes{};
    return tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0;
}

bool Terminal::signal_keys_off() const
{
    termios modes{};
    if (tcgetattr(master_, &modes) != 0) {
        return false;
    }
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    return tcsetattr(master_, TCSANOW, &modes) == 0;
}

bool Terminal::type(std::string_view keys) const
{
    return write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

std::string Terminal::read_until(const std::string& expected)
{
    // Stops at the first mismatch or at full length: for "abc", "ab" reads on, while "ax" and
    // "abcd" both stop.
    return read_until([&](const std::string& screen) {
        return screen.size() >= expected.size() || screen.compare(0, screen.size(), expected, 0, screen.size()) != 0;
    });
}

std::string Terminal::read_to_end()
{
    std::string screen;
    while (read_some(screen, 10'000)) {
    }
    return screen;
}

int Terminal::wait_status()
{
    int status = 0;
    while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

std::optional<int> Terminal::wait_status_within(int timeout_ms)
{
    // Checks before each 10 ms pause, so 0 checks once, and 25 gives up at the fourth check, after
    // about 30 ms.
    for (int waited_ms = 0;; waited_ms += 10) {
        int status = 0;
        const pid_t ended = waitpid(child_, &status, WNOHANG);
        if (ended == child_) {
            reaped_ = true;
            return status;
        }
        if ((ended < 0 && errno != EINTR) || waited_ms >= timeout_ms) {
            return std::nullopt;
        }
        const timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
}

bool Terminal::read_some(std::string& screen, int timeout_ms) const
{
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;  // EIO: the program has closed the terminal
    }
    screen.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace bmi::testing
