// The real programs in a pseudo-terminal, as a person at a console meets
// them: the prompts are on screen before anything is typed, each answer is
// taken as soon as Enter is pressed, and Ctrl-C ends the program at once.

#include "crlf.hpp"
#include "programs.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "terminal.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

using bmi::testing::Program;
using bmi::testing::Terminal;
using bmi::testing::with_crlf;  // the terminal shows each line feed as CR LF

// The program alone, with no environment at all.
Terminal start(const Program& program)
{
    return Terminal(bmi::testing::program_command(program.path), {});
}

std::string prompts_before_typing(const bmi::Texts& texts)
{
    return with_crlf(texts.banner) + with_crlf(texts.rule) + with_crlf(texts.weight_prompt);
}

class OnTerminal : public bmi::testing::NeedsPseudoTerminal<::testing::TestWithParam<Program>> {};

// Types 60 and 170, each once its prompt is on screen, and expects the
// verdict, nothing after it, and status 0.
void expect_typed_dialogue(Terminal& terminal, const bmi::Texts& texts)
{
    const std::string prompts = prompts_before_typing(texts);
    EXPECT_EQ(terminal.read_until(prompts), prompts);

    // Enter sends a carriage return; the terminal echoes the line.
    ASSERT_TRUE(terminal.type("60\r"));
    const std::string after_weight = "60\r\n" + with_crlf(texts.height_prompt);
    EXPECT_EQ(terminal.read_until(after_weight), after_weight);

    ASSERT_TRUE(terminal.type("170\r"));
    // Standard error is the terminal too: nothing but the verdict may follow.
    const std::string after_height = "170\r\n" + with_crlf(texts.normal);
    EXPECT_EQ(terminal.read_until(after_height), after_height);

    EXPECT_EQ(terminal.read_to_end(), "");
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_P(OnTerminal, PromptsAppearBeforeTypingAndAnswersAreTakenAtEnter)
{
    Terminal terminal = start(GetParam());
    ASSERT_TRUE(terminal.started());
    expect_typed_dialogue(terminal, *GetParam().texts);
}

// The program's side non-blocking, as a parent may leave a terminal it
// shares: each answer is typed only once its prompt is on screen, so every
// read finds nothing there first, and must wait rather than take it as the end.
TEST_P(OnTerminal, NonBlockingSideIsWaitedForAtEachPrompt)
{
    Terminal terminal(bmi::testing::program_command(GetParam().path), {}, true);
    ASSERT_TRUE(terminal.started());
    expect_typed_dialogue(terminal, *GetParam().texts);
}

TEST_P(OnTerminal, CtrlCAtTheWeightPromptEndsTheProgramAtOnce)
{
    const std::string prompts = prompts_before_typing(*GetParam().texts);
    Terminal terminal = start(GetParam());
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(terminal.read_until(prompts), prompts);

    ASSERT_TRUE(terminal.type("\x03"));
    const std::string rest = terminal.read_to_end();
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    // Only the terminal's own echo of the key may follow; nothing of the program's.
    EXPECT_TRUE(rest.empty() || rest == "^C") << rest;
}

// The first Ctrl-D hands over "60" without a line end, the second reads as
// the end of the input. That end is the height's too: a program that read
// again would wait for more.
TEST_P(OnTerminal, EndOfInputAfterTheWeightIsTheHeightFailureWithoutWaiting)
{
    const bmi::Texts& texts = *GetParam().texts;
    Terminal terminal = start(GetParam());
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(terminal.read_until(prompts_before_typing(texts)), prompts_before_typing(texts));

    ASSERT_TRUE(terminal.type("60\x04\x04"));
    const std::string rest = "60" + with_crlf(texts.height_prompt) + with_crlf(texts.height_not_a_number);
    EXPECT_EQ(terminal.read_until(rest), rest);
    const std::optional<int> status = terminal.wait_status_within(5'000);
    ASSERT_TRUE(status.has_value()) << "still waiting for input";
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
}

INSTANTIATE_TEST_SUITE_P(Terminal, OnTerminal, ::testing::ValuesIn(bmi::testing::programs), bmi::testing::row_name);

}  // namespace
