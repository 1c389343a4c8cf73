// A Windows build at a console: under wine, in a pseudo-terminal whose locale
// is UTF-8. Wine's console starts with code page 437, so the Japanese texts
// read right on this terminal only if the program writes them to the console
// as text, not as bytes. What the terminal receives is that text among wine's
// own control sequences (the cursor hidden and shown again), which are set
// aside here, with the carriage returns, to compare what a person reads.

#include "row_name.hpp"
#include "run_program.hpp"
#include "terminal.hpp"
#include "texts.hpp"
#include "texts_utf8.hpp"
#include "windows_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using bmi::testing::NeedsPseudoTerminal;
using bmi::testing::Terminal;

// The screen's text: without escape sequences (ESC [ ... final byte) and
// without carriage returns.
std::string readable(std::string_view screen)
{
    std::string text;
    for (std::size_t i = 0; i < screen.size(); ++i) {
        if (screen[i] == '\x1b' && i + 1 < screen.size() && screen[i + 1] == '[') {
            i += 2;
            while (i < screen.size() && !(screen[i] >= '@' && screen[i] <= '~')) {
                ++i;
            }
        } else if (screen[i] != '\r') {
            text += screen[i];
        }
    }
    return text;
}

// The program writes the Shift_JIS texts; a UTF-8 terminal shows their UTF-8
// twins, which the texts test holds against iconv's conversion.
const bmi::Texts& shown = bmi::texts::utf8;

// This process's environment, less its locale, which is UTF-8 instead.
std::vector<std::string> utf8_environment()
{
    std::vector<std::string> environment;
    for (const std::string& variable : bmi::testing::this_environment()) {
        if (variable.rfind("LANG=", 0) != 0 && variable.rfind("LC_", 0) != 0) {
            environment.push_back(variable);
        }
    }
    environment.emplace_back("LC_ALL=C.UTF-8");
    return environment;
}

class Console {
public:
    // The program under wine, or another `command`.
    Console() : terminal_(bmi::testing::windows_program_command(), utf8_environment()) {}
    explicit Console(const std::vector<std::string>& command) : terminal_(command, utf8_environment()) {}

    bool started() const { return terminal_.started(); }

    // Once wine has set the terminal's modes for its read: the signal keys
    // off, so that Ctrl-C reaches the console as a key, as at a Windows
    // console, rather than as SIGINT to wine.
    bool signal_keys_off_when_read() { return wait_for_read() && terminal_.signal_keys_off(); }

    // Reads until the screen reads `expected`, or something else, or nothing
    // more comes; returns what it reads.
    std::string read_until(const std::string& expected)
    {
        screen_ += terminal_.read_until([&](const std::string& more) {
            const std::string now = readable(screen_ + more);
            return now.size() >= expected.size() || expected.compare(0, now.size(), now) != 0;
        });
        return readable(screen_);
    }

    // Waits until wine reads the console, then types: wine sets the terminal
    // to raw mode only once the program reads, and before then the terminal
    // itself would echo the keys.
    bool type_when_read(std::string_view keys) { return wait_for_read() && terminal_.type(keys); }

    // What the screen reads by the time the program's side is closed.
    std::string read_to_end()
    {
        screen_ += terminal_.read_to_end();
        return readable(screen_);
    }

    // The exit status, if the program has ended, or ends within seconds;
    // -1 if a signal ended it.
    std::optional<int> exit_status()
    {
        const std::optional<int> status = terminal_.wait_status_within(5'000);
        if (!status) {
            return std::nullopt;
        }
        return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    }

private:
    bool wait_for_read()
    {
        for (int waited_ms = 0; !terminal_.in_raw_mode(); waited_ms += 10) {
            if (waited_ms > 10'000) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    Terminal terminal_;
    std::string screen_;
};

// Each test skips, saying why, where the machine has no pseudo-terminals.
class WindowsConsole : public NeedsPseudoTerminal<> {};

const std::string prompts_before_typing =
    std::string(shown.banner) + std::string(shown.rule) + std::string(shown.weight_prompt);

TEST_F(WindowsConsole, ShowsTheJapaneseTextsPromptBeforeEachReadAndTheVerdictAfterTheSecondEnter)
{
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);

    // Enter sends a carriage return; the console echoes the line.
    ASSERT_TRUE(console.type_when_read("60\r"));
    const std::string after_weight = prompts_before_typing + "60\n" + std::string(shown.height_prompt);
    ASSERT_EQ(console.read_until(after_weight), after_weight);

    ASSERT_TRUE(console.type_when_read("170\r"));
    const std::string after_height = after_weight + "170\n" + std::string(shown.normal);
    EXPECT_EQ(console.read_until(after_height), after_height);

    EXPECT_EQ(console.read_to_end(), after_height);
    EXPECT_EQ(console.exit_status(), std::optional<int>(0));
}

TEST_F(WindowsConsole, ShowsTheFailureLineInJapanese)
{
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);

    ASSERT_TRUE(console.type_when_read("sixty\r"));
    const std::string failed = prompts_before_typing + "sixty\n" + std::string(shown.weight_not_a_number);
    EXPECT_EQ(console.read_to_end(), failed);
    EXPECT_EQ(console.exit_status(), std::optional<int>(1));
}

// The console's output code page set first, by cmd.exe's chcp: whatever it
// is, the texts read right. Bytes written as they are would read right only
// at code page 932. (That the program leaves the code page as it found it
// is checked in .ci/windows, by what it imports: wine keeps no code page set
// by a program once it has ended, so a console here could not tell.)
class WindowsConsoleCodePage : public NeedsPseudoTerminal<::testing::TestWithParam<int>> {};

TEST_P(WindowsConsoleCodePage, ShowsTheJapaneseTextsWhateverTheCodePage)
{
    const std::string program = bmi::testing::windows_program();
    // cmd.exe would need the path quoted, and wine would escape the quotes.
    ASSERT_EQ(program.find(' '), std::string::npos) << "a path with a space: " << program;
    std::vector<std::string> command = bmi::testing::wine_command();
    command.insert(
        command.end(),
        {"cmd", "/c", "chcp " + std::to_string(GetParam()) + " >nul & " + bmi::testing::windows_path(program)});
    Console console(command);
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);

    ASSERT_TRUE(console.type_when_read("60 170\r"));
    const std::string verdict =
        prompts_before_typing + "60 170\n" + std::string(shown.height_prompt) + std::string(shown.normal);
    EXPECT_EQ(console.read_to_end(), verdict);
}

// The console's own (wine's first), the Japanese one, and UTF-8's.
INSTANTIATE_TEST_SUITE_P(WindowsConsole, WindowsConsoleCodePage, ::testing::Values(437, 932, 65001));

// Wine's own handling of Ctrl-C ends the program with status 0 where Windows
// gives STATUS_CONTROL_C_EXIT, so only this is judged: that it ends at once,
// with nothing more written. (Without it, the screen would stay open and
// silent until read_to_end gives up.) SIGINT reaches wine's own processes
// too, and now and then one of them says so ("wine client error:...") as it
// goes: that line is wine's, not the program's.
TEST_F(WindowsConsole, CtrlCAtTheWeightPromptEndsTheProgramAtOnce)
{
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);

    ASSERT_TRUE(console.type_when_read("\x03"));
    std::string screen = console.read_to_end();
    // One line of wine's at most, and nothing after it.
    const std::string rest = screen.substr(std::min(screen.size(), prompts_before_typing.size()));
    const std::size_t line_end = rest.find('\n');
    if (rest.rfind("wine client error:", 0) == 0 && (line_end == std::string::npos || line_end + 1 == rest.size())) {
        screen.resize(prompts_before_typing.size());
    }
    EXPECT_EQ(screen, prompts_before_typing);
    EXPECT_TRUE(console.exit_status().has_value()) << "still running";
}

// Ctrl-C as a key: the console read returns nothing, which is Ctrl-C and
// not the end of the input. The program ends at once and writes nothing
// more, neither the failure line nor anything else; its status is
// STATUS_CONTROL_C_EXIT, of which a Unix parent sees the low byte.
class WindowsConsoleCtrlCKey : public NeedsPseudoTerminal<::testing::TestWithParam<bool>> {};

TEST_P(WindowsConsoleCtrlCKey, EndsTheProgramAtOnceWithNothingMoreWritten)
{
    const bool at_height = GetParam();
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);
    std::string screen = prompts_before_typing;
    if (at_height) {
        ASSERT_TRUE(console.type_when_read("60\r"));
        screen += "60\n" + std::string(shown.height_prompt);
        ASSERT_EQ(console.read_until(screen), screen);
        // The prompt is written just before the read, and wine's console
        // drops a Ctrl-C that comes while no read is waiting; the terminal's
        // modes, set at the first read, show nothing of the second.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    ASSERT_TRUE(console.signal_keys_off_when_read());
    ASSERT_TRUE(console.type_when_read("\x03"));
    EXPECT_EQ(console.read_to_end(), screen);
    const std::optional<int> status = console.exit_status();
    ASSERT_TRUE(status.has_value()) << "still running";
    // STATUS_CONTROL_C_EXIT is 0xC000013A; wine's exit status is its low byte.
    EXPECT_EQ(*status, 0x3a);
    EXPECT_NE(*status, 0);
    EXPECT_NE(*status, 1) << "ended as if the input had ended";
}

INSTANTIATE_TEST_SUITE_P(WindowsConsole, WindowsConsoleCtrlCKey, ::testing::Values(false, true),
                         [](const auto& test) { return std::string(test.param ? "AtHeight" : "AtWeight"); });

// What was typed reaches the reader as typed, whatever the console's input
// code page (wine's first, 437, here) would make of it: full-width digits
// and a full-width space are no number, where a conversion to code page 437
// would give "60 170". A tab between the answers is white space.
struct TypedLine {
    const char* name;
    std::string keys;  // UTF-8, as this terminal sends them
    std::string rest;  // what follows the echoed line
    int exit_status;
};

void PrintTo(const TypedLine& line, std::ostream* os)
{
    *os << line.name;
}

class WindowsConsoleTyped : public NeedsPseudoTerminal<::testing::TestWithParam<TypedLine>> {};

TEST_P(WindowsConsoleTyped, IsReadAsTyped)
{
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);
    ASSERT_TRUE(console.type_when_read(GetParam().keys + "\r"));
    const std::string screen = console.read_to_end();
    ASSERT_EQ(screen.substr(0, prompts_before_typing.size()), prompts_before_typing);
    // The echo of the line is wine's concern; the program's answer follows it.
    const std::string rest = screen.substr(prompts_before_typing.size());
    ASSERT_GE(rest.size(), GetParam().rest.size()) << rest;
    EXPECT_EQ(rest.substr(rest.size() - GetParam().rest.size()), GetParam().rest) << rest;
    EXPECT_EQ(console.exit_status(), std::optional<int>(GetParam().exit_status));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowsConsole, WindowsConsoleTyped, ::testing::Values(
    TypedLine{"FullWidthDigitsAndSpace", "\xef\xbc\x96\xef\xbc\x90\xe3\x80\x80\xef\xbc\x91\xef\xbc\x97\xef\xbc\x90",
              std::string(shown.weight_not_a_number), 1},
    TypedLine{"FullWidthSpaceBeforeTheAnswers", "\xe3\x80\x80" "60 170", std::string(shown.weight_not_a_number), 1},
    TypedLine{"TabBetweenTheAnswers", "60\t170", std::string(shown.height_prompt) + std::string(shown.normal), 0}),
    bmi::testing::row_name);
// clang-format on

// A character outside ASCII whose UTF-16 unit has, as its low or its high
// byte, a byte that a number is made of or that is white space: typed before
// the answers or inside the weight, it is no part of a number and no white
// space, whichever byte of it a faulty conversion kept. (U+0131 first would
// make the weight 160 if the first unit were left as it was read; "6" U+2020
// "0" would make a weight of 6 and a height of 0 if a unit's low byte were
// taken.)
struct TypedCharacter {
    const char* name;
    std::string utf8;
};

void PrintTo(const TypedCharacter& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsConsoleTypedCharacter : public NeedsPseudoTerminal<::testing::TestWithParam<TypedCharacter>> {};

// Types `line` and Enter, and expects the program to end with `failure`.
void expect_failure_after_typing(const std::string& line, std::string_view failure)
{
    Console console;
    ASSERT_TRUE(console.started());
    ASSERT_EQ(console.read_until(prompts_before_typing), prompts_before_typing);
    ASSERT_TRUE(console.type_when_read(line + "\r"));
    const std::string screen = console.read_to_end();
    ASSERT_GE(screen.size(), failure.size()) << screen;
    EXPECT_EQ(screen.substr(screen.size() - failure.size()), failure) << screen;
    EXPECT_EQ(console.exit_status(), std::optional<int>(1));
}

TEST_P(WindowsConsoleTypedCharacter, BeforeTheAnswersIsNoWeight)
{
    expect_failure_after_typing(GetParam().utf8 + "60 170", shown.weight_not_a_number);
}

TEST_P(WindowsConsoleTypedCharacter, InsideTheWeightEndsItAndIsNoHeight)
{
    expect_failure_after_typing("6" + GetParam().utf8 + "0 170",
                                std::string(shown.height_prompt) + std::string(shown.height_not_a_number));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(WindowsConsole, WindowsConsoleTypedCharacter, ::testing::Values(
    TypedCharacter{"U0131LowByteADigit", "\xc4\xb1"},
    TypedCharacter{"U3131BothBytesDigits", "\xe3\x84\xb1"},
    TypedCharacter{"U2B2BBothBytesPlusSigns", "\xe2\xac\xab"},
    TypedCharacter{"U2D2DBothBytesMinusSigns", "\xe2\xb4\xad"},
    TypedCharacter{"U2E2EBothBytesFullStops", "\xe2\xb8\xae"},
    TypedCharacter{"U6565BothBytesSmallE", "\xe6\x95\xa5"},
    TypedCharacter{"U4545BothBytesCapitalE", "\xe4\x95\x85"},
    TypedCharacter{"U2020BothBytesSpaces", "\xe2\x80\xa0"},
    TypedCharacter{"U0909BothBytesTabs", "\xe0\xa4\x89"},
    TypedCharacter{"U0A0ABothBytesLineFeeds", "\xe0\xa8\x8a"},
    TypedCharacter{"U0B0BBothBytesVerticalTabs", "\xe0\xac\x8b"},
    TypedCharacter{"U0C0CBothBytesFormFeeds", "\xe0\xb0\x8c"},
    TypedCharacter{"U010DLowByteACarriageReturn", "\xc4\x8d"}),
    bmi::testing::row_name);
// clang-format on

}  // namespace
