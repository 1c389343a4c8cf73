#pragma once

// A program in a pseudo-terminal, as a person at a console meets it: what
// appears on screen is read as it comes, and keys are typed into it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace bmi::testing {

// Why this machine gives no pseudo-terminal (a builder may have none), if it
// gives none; nullopt if it does.
std::optional<std::string> no_pseudo_terminal();

// The fixture of tests that need a pseudo-terminal: where the machine gives
// none, they skip, saying why, rather than fail.
template <class Base = ::testing::Test>
class NeedsPseudoTerminal : public Base {
protected:
    void SetUp() override
    {
        if (const std::optional<std::string> why = no_pseudo_terminal()) {
            GTEST_SKIP() << *why;
        }
    }
};

class Terminal {
public:
    // Starts `command` as the leader of a new session whose controlling
    // terminal is a fresh pseudo-terminal, in its default (cooked) mode, with
    // `environment` (NAME=value each) as its whole environment. With
    // `nonblocking`, the program's side is open non-blocking, as a parent
    // may leave a terminal it shares.
    Terminal(const std::vector<std::string>& command, const std::vector<std::string>& environment,
             bool nonblocking = false);
    ~Terminal();

    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool started() const { return master_ >= 0 && child_ > 0; }

    // Whether the terminal is in raw mode: some programs set it only once
    // they read, and keys typed before then would be echoed by the terminal
    // itself.
    bool in_raw_mode() const;

    // Turns the terminal's signal keys off (ISIG), so that Ctrl-C reaches
    // the program as a key rather than as SIGINT; false if it cannot.
    bool signal_keys_off() const;

    // False if the keys could not all be typed.
    bool type(std::string_view keys) const;

    // Reads what appears on screen until `done` says that what has been read
    // is complete, or nothing more comes for ten seconds; returns what was
    // read.
    template <class Done>
    std::string read_until(Done done)
    {
        std::string screen;
        while (!done(screen) && read_some(screen, 10'000)) {
        }
        return screen;
    }

    // Reads until `expected` has appeared in full, or something else has.
    std::string read_until(const std::string& expected);

    // Everything written from now until the program's side is closed.
    std::string read_to_end();

    // The program's wait status, once it has ended.
    int wait_status();

    // The same, if it ends within `timeout_ms`.
    std::optional<int> wait_status_within(int timeout_ms);

private:
    bool read_some(std::string& screen, int timeout_ms) const;

    int master_ = -1;
    pid_t child_ = -1;
    bool reaped_ = false;
};

}  // namespace bmi::testing
