// A Windows build of the program, run under wine as a shell runs it: the
// dialogue table and the read edges byte for byte, with each line end as
// CR LF, as a Windows text stream writes it; and standard output closed, full,
// or a pipe whose reader has gone, each of which must end in the failure line
// and status 1. Windows has no SIGPIPE: the program itself must notice the
// broken pipe.

#include "crlf.hpp"
#include "dialogue_cases.hpp"
#include "outcome.hpp"
#include "read_edge_cases.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "texts.hpp"
#include "windows_program.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

namespace in = bmi::testing::in;
namespace out = bmi::testing::out;
using bmi::testing::dialogue_case;
using bmi::testing::DialogueCase;
using bmi::testing::expect_outcome;
using bmi::testing::expected_transcript;
using bmi::testing::failure_cases;
using bmi::testing::ProgramRun;
using bmi::testing::reader_leaves;
using bmi::testing::row_name;
using bmi::testing::run_windows_program;
using bmi::testing::verdict_cases;
using bmi::testing::with_crlf;

// Each program writes its own texts' bytes.
const bmi::Texts& texts = bmi::testing::windows_texts();
const std::string write_failed = with_crlf(texts.write_failed);

class WindowsDialogue : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(WindowsDialogue, WritesTheseBytesWithCrLfAndStatus)
{
    const DialogueCase& c = GetParam();
    expect_outcome(run_windows_program({.input = in::File{c.input}}), with_crlf(expected_transcript(texts, c.ending)));
}

INSTANTIATE_TEST_SUITE_P(Verdicts, WindowsDialogue, ::testing::ValuesIn(verdict_cases), row_name);

INSTANTIATE_TEST_SUITE_P(Failures, WindowsDialogue, ::testing::ValuesIn(failure_cases), row_name);

INSTANTIATE_TEST_SUITE_P(ReadEdges, WindowsDialogue, ::testing::ValuesIn(bmi::testing::read_edge_cases()), row_name);

// The end of the input kept where it comes in a read shorter than the one
// before it: from a file longer than a buffer, and from a Unix pipe written
// twice, whose end wine reads as nothing, successfully.
class WindowsShortLastRead : public ::testing::TestWithParam<bmi::testing::ShortLastRead> {};

TEST_P(WindowsShortLastRead, EndsAFileInput)
{
    expect_outcome(run_windows_program({.input = in::File{bmi::testing::as_file(GetParam())}}),
                   with_crlf(expected_transcript(texts, GetParam().ending)));
}

TEST_P(WindowsShortLastRead, EndsAPipedInput)
{
    const auto& row = GetParam();
    expect_outcome(
        run_windows_program({.input = in::Pipe{.text = row.first, .then = {{row.last}}}, .time_limit_seconds = 20}),
        with_crlf(expected_transcript(texts, row.ending)));
}

INSTANTIATE_TEST_SUITE_P(EndOfInput, WindowsShortLastRead, ::testing::ValuesIn(bmi::testing::short_last_reads),
                         row_name);

// Standard input a pipe, whose end comes when its writer has gone: that end
// ends the input (wine reads it as nothing, successfully, as a writer's
// empty write would read), and the answers are read as they come.
class WindowsPipedInput : public ::testing::TestWithParam<DialogueCase> {};

TEST_P(WindowsPipedInput, EndsWhenTheWriterHasGone)
{
    const DialogueCase& c = GetParam();
    expect_outcome(run_windows_program({.input = in::Pipe{.then = {{c.input}}}, .time_limit_seconds = 20}),
                   with_crlf(expected_transcript(texts, c.ending)));
}

// A verdict, one without a final line end, and an end where each answer
// should be.
INSTANTIATE_TEST_SUITE_P(Pipe, WindowsPipedInput,
                         ::testing::Values(dialogue_case("LineByLine"), dialogue_case("NoFinalLineEnd"),
                                           dialogue_case("EndAfterWeight"), dialogue_case("OnlyWhiteSpace")),
                         row_name);

struct LostOutputCase {
    const char* name;
    ProgramRun run;
    std::string output;  // what reached standard output before it was lost
};

void PrintTo(const LostOutputCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsLostOutput : public ::testing::TestWithParam<LostOutputCase> {};

TEST_P(WindowsLostOutput, IsReportedWithStatusOne)
{
    expect_outcome(run_windows_program(GetParam().run), {GetParam().output, write_failed, 1});
}

// A pipe's reader leaves before the first prompt, after it (the height
// prompt fails), and after both (the verdict fails); the rest of the input
// comes only once it has gone.
const std::string weight_prompt_lines = with_crlf(bmi::testing::up_to_weight(texts));
const std::string height_prompt_lines = with_crlf(bmi::testing::up_to_height(texts));

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hostile, WindowsLostOutput, ::testing::Values(
    LostOutputCase{"OutputClosed", {.input = in::File{"60\n170\n"}, .output = out::Closed{}}, ""},
    LostOutputCase{"OutputFull", {.input = in::File{"60\n170\n"}, .output = out::Path{"/dev/full"}}, ""},
    LostOutputCase{"ReaderGoneAtStart", reader_leaves(0, "", "60\n170\n"), ""},
    LostOutputCase{"ReaderGoneAfterWeightPrompt", reader_leaves(weight_prompt_lines.size(), "", "60\n170\n"),
                   weight_prompt_lines},
    LostOutputCase{"ReaderGoneAfterHeightPrompt", reader_leaves(height_prompt_lines.size(), "60\n", "170\n"),
                   height_prompt_lines}),
    row_name);
// clang-format on

}  // namespace
