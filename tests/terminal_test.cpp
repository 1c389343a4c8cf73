// The real program in a pseudo-terminal, as a person at a console meets it:
// the prompts are on screen before anything is typed, each answer is taken
// as soon as Enter is pressed, and Ctrl-C ends it at once.

#include "crlf.hpp"
#include "run_program.hpp"
#include "terminal.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace {

using bmi::testing::Terminal;
using bmi::testing::with_crlf;  // the terminal shows each line feed as CR LF
namespace texts = bmi::texts;

// The program alone, with no environment at all.
Terminal start_program()
{
    return Terminal(bmi::testing::program_command(BMI_CHECK_PROGRAM), {});
}

const std::string prompts_before_typing =
    with_crlf(texts::banner) + with_crlf(texts::rule) + with_crlf(texts::weight_prompt);

TEST(Terminal, PromptsAppearBeforeTypingAndAnswersAreTakenAtEnter)
{
    Terminal terminal = start_program();
    ASSERT_TRUE(terminal.started());
    EXPECT_EQ(terminal.read_until(prompts_before_typing), prompts_before_typing);

    // Enter sends a carriage return; the terminal echoes the line.
    ASSERT_TRUE(terminal.type("60\r"));
    const std::string after_weight = "60\r\n" + with_crlf(texts::height_prompt);
    EXPECT_EQ(terminal.read_until(after_weight), after_weight);

    ASSERT_TRUE(terminal.type("170\r"));
    const std::string after_height = "170\r\n" + with_crlf(texts::normal);
    EXPECT_EQ(terminal.read_until(after_height), after_height);

    EXPECT_EQ(terminal.read_to_end(), "");
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Terminal, CtrlCAtTheWeightPromptEndsTheProgramAtOnce)
{
    Terminal terminal = start_program();
    ASSERT_TRUE(terminal.started());
    ASSERT_EQ(terminal.read_until(prompts_before_typing), prompts_before_typing);

    ASSERT_TRUE(terminal.type("\x03"));
    const std::string rest = terminal.read_to_end();
    const int status = terminal.wait_status();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    // Only the terminal's own echo of the key may follow; nothing of the program's.
    EXPECT_TRUE(rest.empty() || rest == "^C") << rest;
}

}  // namespace
