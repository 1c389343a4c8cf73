// The real programs in a pseudo-terminal, as a person at a console meets
// them: the prompts are on screen before anything is typed, each answer is
// taken as soon as Enter is pressed, and Ctrl-C ends the program at once.

#include "programs.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using bmi::testing::Program;

// The terminal turns each line feed the program writes into CR LF.
std::string on_screen(std::string_view text)
{
    std::string screen;
    for (const char c : text) {
        if (c == '\n') {
            screen += '\r';
        }
        screen += c;
    }
    return screen;
}

class Terminal {
public:
    // Starts the program as the leader of a new session whose controlling
    // terminal is a fresh pseudo-terminal, in its default (cooked) mode.
    explicit Terminal(const std::string& program)
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        const std::string slave_name = ptsname(master_);
        std::vector<std::string> command = bmi::testing::program_command(program);
        std::vector<char*> argv;
        argv.reserve(command.size() + 1);
        for (std::string& word : command) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        child_ = fork();
        if (child_ == 0) {
            close(master_);
            setsid();
            const int slave = open(slave_name.c_str(), O_RDWR);
            if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) {
                _exit(126);
            }
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(slave, 2);
            if (slave > 2) {
                close(slave);
            }
            char* envp[] = {nullptr};
            execve(argv[0], argv.data(), envp);
            _exit(127);
        }
    }

    ~Terminal()
    {
        if (child_ > 0 && !reaped_) {
            kill(child_, SIGKILL);
            wait_status();
        }
        if (master_ >= 0) {
            close(master_);
        }
    }

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return master_ >= 0 && child_ > 0; }

    void type(std::string_view keys) const
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Reads what appears on screen until `expected` has appeared in full or
    // nothing more comes for a few seconds; returns what was read.
    std::string read_until(const std::string& expected)
    {
        std::string screen;
        while (screen.size() < expected.size() || screen.compare(0, expected.size(), expected) != 0) {
            if (screen.size() >= expected.size() || !read_some(screen, 10'000)) {
                break;
            }
        }
        return screen;
    }

    // Everything written from now until the program's side is closed.
    std::string read_to_end()
    {
        std::string screen;
        while (read_some(screen, 10'000)) {
        }
        return screen;
    }

    int wait_status()
    {
        int status = 0;
        while (waitpid(child_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

private:
    bool read_some(std::string& screen, int timeout_ms) const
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

    int master_ = -1;
    pid_t child_ = -1;
    bool reaped_ = false;
};

std::string prompts_before_typing(const bmi::Texts& texts)
{
    return on_screen(texts.banner) + on_screen(texts.rule) + on_screen(texts.weight_prompt);
}

class OnTerminal : public ::testing::TestWithParam<Program> {};

TEST_P(OnTerminal, PromptsAppearBeforeTypingAndAnswersAreTakenAtEnter)
{
    const bmi::Texts& texts = *GetParam().texts;
    const std::string prompts = prompts_before_typing(texts);
    Terminal terminal(GetParam().path);
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.read_until(prompts), prompts);

    // Enter sends a carriage return; the terminal echoes the line.
    terminal.type("60\r");
    const std::string after_weight = "60\r\n" + on_screen(texts.height_prompt);
    EXPECT_EQ(terminal.read_until(after_weight), after_weight);

    terminal.type("170\r");
    const std::string after_height = "170\r\n" + on_screen(texts.normal);
    EXPECT_EQ(terminal.read_until(after_height), after_height);

    EXPECT_EQ(terminal.read_to_end(), "");
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_P(OnTerminal, CtrlCAtTheWeightPromptEndsTheProgramAtOnce)
{
    const std::string prompts = prompts_before_typing(*GetParam().texts);
    Terminal terminal(GetParam().path);
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(terminal.read_until(prompts), prompts);

    terminal.type("\x03");
    const std::string rest = terminal.read_to_end();
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    // Only the terminal's own echo of the key may follow; nothing of the program's.
    EXPECT_TRUE(rest.empty() || rest == "^C") << rest;
}

INSTANTIATE_TEST_SUITE_P(Terminal, OnTerminal, ::testing::ValuesIn(bmi::testing::programs), bmi::testing::program_name);

}  // namespace
