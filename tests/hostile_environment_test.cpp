// The real program where things go wrong around it: standard streams closed
// or broken, inputs far beyond any sensible size, bytes that are no text a
// number is made of. Nothing may crash or hang, memory stays bounded, and no
// failure ends with status 0.

#include "dialogue_cases.hpp"
#include "outcome.hpp"
#include "programs.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "test_scale.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

namespace in = bmi::testing::in;
namespace out = bmi::testing::out;
using bmi::Texts;
using bmi::testing::Ending;
using bmi::testing::expect_outcome;
using bmi::testing::expected_transcript;
using bmi::testing::Program;
using bmi::testing::ProgramResult;
using bmi::testing::ProgramRun;
using bmi::testing::reader_leaves;
using bmi::testing::Repeated;
using bmi::testing::row_name;
using bmi::testing::run_program;
using bmi::testing::Transcript;
using bmi::testing::up_to_height;
using bmi::testing::up_to_weight;

// The streams around the program and what it writes there are tested on
// each program. Long and foreign input only on the first: the reader is the
// same code in every program, and the texts are all that differ.
const std::string& program = bmi::testing::programs.front().path;
const Texts& first_texts = *bmi::testing::programs.front().texts;

struct HostileCase {
    std::string name;
    ProgramRun run;
    Transcript expected;
    std::string program_path = program;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

// A table written in the texts of one program, for each program in turn.
std::vector<HostileCase> on_each_program(std::vector<HostileCase> (*table)(const Texts&))
{
    std::vector<HostileCase> cases;
    for (const Program& p : bmi::testing::programs) {
        for (HostileCase& c : table(*p.texts)) {
            c.name = std::string(p.name) + "_" + c.name;
            c.program_path = p.path;
            cases.push_back(std::move(c));
        }
    }
    return cases;
}

// Standard streams that are missing or that cannot be written.

class StandardStreams : public ::testing::TestWithParam<HostileCase> {};

TEST_P(StandardStreams, FailWithStatusOne)
{
    expect_outcome(run_program(GetParam().program_path, GetParam().run), GetParam().expected);
}

std::vector<HostileCase> standard_stream_cases(const Texts& t)
{
    const std::string write_failed{t.write_failed};
    // clang-format off
    return {
        // A read error is no end of the input: it is told as what it is.
        HostileCase{"InputClosed", {.input = in::Closed{}}, expected_transcript(t, Ending::weight_unreadable)},
        HostileCase{"InputUnreadable", {.input = in::Path{"."}}, expected_transcript(t, Ending::weight_unreadable)},
        HostileCase{"OutputClosed", {.input = in::File{"60\n170\n"}, .output = out::Closed{}}, {"", write_failed, 1}},
        // The first prompt's failure is the one told, not the read after it.
        HostileCase{"OutputClosedAndInputEmpty", {.input = in::Path{"/dev/null"}, .output = out::Closed{}},
                    {"", write_failed, 1}},
        // With nowhere to say why, the status still tells.
        HostileCase{"InputAndErrorsClosed", {.input = in::Closed{}, .errors_closed = true}, {up_to_weight(t), "", 1}},
        HostileCase{"OutputAndErrorsClosed",
                    {.input = in::File{"60\n170\n"}, .output = out::Closed{}, .errors_closed = true}, {"", "", 1}},
        HostileCase{"OutputFullAndErrorsClosed",
                    {.input = in::File{"60\n170\n"}, .output = out::Path{"/dev/full"}, .errors_closed = true},
                    {"", "", 1}},
        HostileCase{"NoIndexAndErrorsClosed", {.input = in::File{"60\n0\n"}, .errors_closed = true},
                    {up_to_height(t), "", 1}},
    };
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Hostile, StandardStreams, ::testing::ValuesIn(on_each_program(standard_stream_cases)),
                         row_name);

// Standard output a file that may grow only one byte past the height prompt,
// as under a shell's `ulimit -f`: the verdict's write takes that byte, and
// the rest raises SIGXFSZ. At its default SIGXFSZ ends the program; ignored,
// the write fails, and the program must say so itself.

class FileSizeLimit : public ::testing::TestWithParam<HostileCase> {};

TEST_P(FileSizeLimit, NeverEndsWithSuccess)
{
    expect_outcome(run_program(GetParam().program_path, GetParam().run), GetParam().expected);
}

std::vector<HostileCase> file_size_limit_cases(const Texts& t)
{
    const std::string write_failed{t.write_failed};
    const std::string verdict_cut = up_to_height(t) + std::string(t.normal.substr(0, 1));
    const std::uint64_t limit = up_to_height(t).size() + 1;
    // clang-format off
    return {
        HostileCase{"OutputFileLimitedInTheVerdict", {.input = in::File{"60\n170\n"}, .file_size_limit = limit},
                    {verdict_cut, "", -1, SIGXFSZ}},
        HostileCase{"OutputFileLimitedInTheVerdictSigxfszIgnored",
                    {.input = in::File{"60\n170\n"}, .file_size_limit = limit, .sigxfsz_ignored = true},
                    {verdict_cut, write_failed, 1}},
    };
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Hostile, FileSizeLimit, ::testing::ValuesIn(on_each_program(file_size_limit_cases)), row_name);

// Standard output a pipe whose reader has gone: before the first prompt,
// after it (the height prompt fails), and after both (the verdict fails).
// The streamed part of the input comes only once the reader has gone. At its
// default SIGPIPE ends the program; ignored, the program must say so itself.

class BrokenPipe : public ::testing::TestWithParam<HostileCase> {};

TEST_P(BrokenPipe, NeverEndsWithSuccess)
{
    expect_outcome(run_program(GetParam().program_path, GetParam().run), GetParam().expected);
}

ProgramRun sigpipe_ignored(ProgramRun run)
{
    run.sigpipe_ignored = true;
    return run;
}

std::vector<HostileCase> broken_pipe_cases(const Texts& t)
{
    const std::string write_failed{t.write_failed};
    const std::string weight = up_to_weight(t);
    const std::string height = up_to_height(t);
    // clang-format off
    return {
        HostileCase{"ReaderGoneAtStart", reader_leaves(0, "", "60\n170\n"), {"", "", -1, SIGPIPE}},
        HostileCase{"ReaderGoneAtStartSigpipeIgnored", sigpipe_ignored(reader_leaves(0, "", "60\n170\n")),
                    {"", write_failed, 1}},
        // Nothing to read either: a program that read on after the failed
        // prompts would wait for ever.
        HostileCase{"ReaderGoneAtStartInputSilentSigpipeIgnored",
                    {.input = in::Silent{}, .output = out::ReaderGone{0}, .sigpipe_ignored = true,
                     .time_limit_seconds = 10},
                    {"", write_failed, 1}},
        HostileCase{"ReaderGoneAfterWeightPrompt", reader_leaves(weight.size(), "", "60\n170\n"),
                    {weight, "", -1, SIGPIPE}},
        HostileCase{"ReaderGoneAfterWeightPromptSigpipeIgnored",
                    sigpipe_ignored(reader_leaves(weight.size(), "", "60\n170\n")), {weight, write_failed, 1}},
        // With no height to follow, only the failed prompt can tell.
        HostileCase{"ReaderGoneAfterWeightPromptNoHeightSigpipeIgnored",
                    sigpipe_ignored(reader_leaves(weight.size(), "", "60\n")), {weight, write_failed, 1}},
        HostileCase{"ReaderGoneAfterHeightPrompt", reader_leaves(height.size(), "60\n", "170\n"),
                    {height, "", -1, SIGPIPE}},
        HostileCase{"ReaderGoneAfterHeightPromptSigpipeIgnored",
                    sigpipe_ignored(reader_leaves(height.size(), "60\n", "170\n")), {height, write_failed, 1}},
    };
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Hostile, BrokenPipe, ::testing::ValuesIn(on_each_program(broken_pipe_cases)), row_name);

// Streams that a parent left non-blocking (shells, terminal multiplexers and
// language runtimes do, on a pipe or a terminal they share): a stream that is
// not ready yet is waited for, not taken as ended or failed. A non-blocking
// terminal is tested with the other terminal tests.
//
// Waited for in poll, not in a loop that tries again at once: the processor
// time the program takes stays far below the time it waits. Under the
// sanitizers it takes about 0.02 s in all; a loop that tried again at once
// would take all of the two seconds that it waits for the answers a second
// apart. The bound lies far from both.
constexpr double waiting_cpu_seconds_bound = 0.5;

class NonBlockingStreams : public ::testing::TestWithParam<HostileCase> {};

TEST_P(NonBlockingStreams, AreWaitedFor)
{
    const ProgramResult result = run_program(GetParam().program_path, GetParam().run);
    expect_outcome(result, GetParam().expected);
    std::printf("[   cpu    ] %.3f s\n", result.cpu_seconds);
    EXPECT_LT(result.cpu_seconds, waiting_cpu_seconds_bound) << "the program did not wait in poll";
}

std::vector<HostileCase> non_blocking_cases(const Texts& t)
{
    // clang-format off
    return {
        HostileCase{"InputPipeAnswersLate",
                    {.input = in::Pipe{.then = {{"60\n170\n"}}, .nonblocking = true, .late_ms = 300},
                     .time_limit_seconds = 10},
                    expected_transcript(t, Ending::normal)},
        // The input ends right after the last digit: the read that finds the
        // end returns nothing, while errno still holds the EAGAIN of a wait
        // before it, which must not be taken for another wait.
        HostileCase{"InputPipeAnswersASecondApartEndingAtTheLastDigit",
                    {.input = in::Pipe{.text = "60\n", .then = {{"170"}}, .nonblocking = true, .late_ms = 1000,
                                       .then_late_ms = 1000},
                     .time_limit_seconds = 10},
                    expected_transcript(t, Ending::normal)},
        HostileCase{"OutputPipeFullUntilDrained",
                    {.input = in::File{"60\n170\n"}, .output = out::FullUntilDrained{300}, .time_limit_seconds = 10},
                    expected_transcript(t, Ending::normal)},
    };
    // clang-format on
}

INSTANTIATE_TEST_SUITE_P(Hostile, NonBlockingStreams, ::testing::ValuesIn(on_each_program(non_blocking_cases)),
                         row_name);

// Inputs of up to a gigabyte, generated while the program reads them. The
// reader keeps a bounded number of digits and counts the rest, so memory must
// not grow with the input: each run's peak stays within a margin of the
// program's peak on a small input, measured in the same build and run, since
// the peak itself depends on the build (the sanitizers, an emulator) and
// varies a little from run to run. The margin is well under the smallest of
// these inputs (10 MB), which a reader that held its input would exceed.

constexpr std::uint64_t gibibyte = std::uint64_t{1} << 30;
constexpr std::uint64_t hundred_million = 100'000'000;
constexpr std::uint64_t ten_million = 10'000'000;
constexpr long memory_margin_kib = 4L * 1024;

// The largest inputs shrink with BMI_CHECK_TEST_SCALE (test_scale.hpp), but
// never below ten million bytes, which would still break the margin if they
// were held.
std::uint64_t scaled_times(std::uint64_t times, std::uint64_t text_size = 1)
{
    return std::max(bmi::testing::scaled(times), ten_million / text_size);
}

// The gibibyte takes about a minute through the sanitizers, which find
// nothing on it that the hundred-million-byte inputs would not show them, so
// it is read by an optimised build of the same sources (the program itself
// where the build is not instrumented, and the one the environment names if
// it names one).
const std::string large_input_program = bmi::testing::program_folder() == BMI_CHECK_BUILT_PROGRAM_FOLDER
                                            ? std::string(BMI_CHECK_BUILT_LARGE_INPUT_PROGRAM)
                                            : program;

long small_input_peak_kib(const std::string& program_path)
{
    // Long enough a run (a mebibyte of white space) to be sampled, once for
    // each program: their peaks differ.
    static std::map<std::string, long> peaks;
    const auto known = peaks.find(program_path);
    if (known != peaks.end()) {
        return known->second;
    }
    const ProgramResult result =
        run_program(program_path, {.input = in::Pipe{.then = {{" ", std::uint64_t{1} << 20}, {"60\n170\n"}}}});
    std::printf("[   peak   ] %ld KiB on a small input to %s\n", result.peak_rss_kib, program_path.c_str());
    peaks.emplace(program_path, result.peak_rss_kib);
    return result.peak_rss_kib;
}

class LargeInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(LargeInput, IsReadInBoundedMemory)
{
    const long baseline = small_input_peak_kib(GetParam().program_path);
    ASSERT_GT(baseline, 0) << "the small run was not sampled";
    const ProgramResult result = run_program(GetParam().program_path, GetParam().run);
    expect_outcome(result, GetParam().expected);
    const auto& input = std::get<in::Pipe>(GetParam().run.input);
    std::uint64_t bytes = input.text.size();
    for (const Repeated& part : input.then) {
        bytes += part.text.size() * part.times;
    }
    std::printf("[   peak   ] %ld KiB on %llu bytes\n", result.peak_rss_kib, static_cast<unsigned long long>(bytes));
    RecordProperty("peak_rss_kib", static_cast<int>(result.peak_rss_kib));
    EXPECT_GT(result.peak_rss_kib, 0) << "never sampled";
    EXPECT_LT(result.peak_rss_kib, baseline + memory_margin_kib);
}

ProgramRun streamed(std::vector<Repeated> parts, int time_limit_seconds = 60)
{
    return {.input = in::Pipe{.then = std::move(parts)}, .time_limit_seconds = time_limit_seconds};
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Hostile, LargeInput, ::testing::Values(
    // A few seconds optimised; the limit only turns a hang into a failure.
    HostileCase{"GibibyteOfWhiteSpaceBeforeTheAnswers",
                streamed({{"\n \t\r\v\f  ", scaled_times(gibibyte / 8, 8)}, {"60\n170\n"}}, 300),
                expected_transcript(first_texts, Ending::normal), large_input_program},
    // 6e99999999 is an infinity, over any finite height.
    HostileCase{"WeightOfAHundredMillionDigits",
                streamed({{"6"}, {"0", scaled_times(hundred_million - 1)}, {"\n170\n"}}),
                expected_transcript(first_texts, Ending::obese)},
    // 51.1999...9 is 51.2 to the nearest double: exactly 20 at 160 cm, not
    // the 19.96 of 51.1.
    HostileCase{"WeightOfAHundredMillionDigitsAfterTheFullStop",
                streamed({{"51.1"}, {"9", scaled_times(hundred_million - 3)}, {"\n160\n"}}),
                expected_transcript(first_texts, Ending::normal)},
    HostileCase{"WeightAfterAHundredMillionLeadingZeros",
                streamed({{"0", scaled_times(hundred_million - 2)}, {"60\n170\n"}}),
                expected_transcript(first_texts, Ending::normal)},
    // 6e-100000000 is a zero.
    HostileCase{"WeightOfAHundredMillionDigitsUnderflowing",
                streamed({{"0."}, {"0", scaled_times(hundred_million - 2)}, {"6\n170\n"}}),
                expected_transcript(first_texts, Ending::thin)},
    HostileCase{"ExponentOfTenMillionZeros", streamed({{"60e"}, {"0", ten_million}, {"\n170\n"}}),
                expected_transcript(first_texts, Ending::normal)},
    HostileCase{"ExponentOfTenMillionNines", streamed({{"1e"}, {"9", ten_million}, {"\n170\n"}}),
                expected_transcript(first_texts, Ending::obese)},
    HostileCase{"NegativeExponentOfTenMillionNines", streamed({{"1e-"}, {"9", ten_million}, {"\n170\n"}}),
                expected_transcript(first_texts, Ending::thin)},
    HostileCase{"HeightWithAnExponentOfTenMillionNines", streamed({{"60\n1e"}, {"9", ten_million}, {"\n"}}),
                expected_transcript(first_texts, Ending::thin)}),
    row_name);
// clang-format on

// A pipe that a long input keeps full is grown to 1 MiB, so that the
// program and its writer take fewer turns at it (src/linux/input_pipe.cpp):
// once the second read has taken all that the pipe holds. A short input, or
// a second read short of a full pipe, leaves the pipe as its writer made it.

// What a new pipe holds here, and whether this process may grow one to
// 1 MiB: where it may not (a user over the pipe quota), the system refuses
// the program too, which then reads on through the pipe as it is.
struct NewPipe {
    long holds = 0;
    bool may_grow = false;
};

NewPipe new_pipe()
{
    int ends[2];
    if (pipe(ends) != 0) {
        return {};
    }
    const NewPipe found{fcntl(ends[0], F_GETPIPE_SZ), fcntl(ends[0], F_SETPIPE_SZ, 1 << 20) >= 0};
    close(ends[0]);
    close(ends[1]);
    return found;
}

constexpr std::uint64_t mebibyte = std::uint64_t{1} << 20;

TEST(InputPipe, KeptFullByALongInputIsGrownToAMebibyte)
{
    if (!new_pipe().may_grow) {
        GTEST_SKIP() << "this process may not grow a pipe to 1 MiB (fs.pipe-max-size or the pipe quota)";
    }
    const ProgramResult result =
        run_program(program, {.input = in::Pipe{.then = {{" ", 4 * mebibyte}, {"60\n170\n"}}, .size_reported = true}});
    expect_outcome(result, expected_transcript(first_texts, Ending::normal));
    EXPECT_EQ(result.input_pipe_size, 1 << 20);
}

TEST(InputPipe, IsLeftAsItWasByAShortInputOrAShortSecondRead)
{
    const long holds = new_pipe().holds;
    ASSERT_GT(holds, 0);
    const ProgramResult short_input =
        run_program(program, {.input = in::Pipe{.text = "60\n170\n", .size_reported = true}});
    expect_outcome(short_input, expected_transcript(first_texts, Ending::normal));
    EXPECT_EQ(short_input.input_pipe_size, holds);

    // One write of a full pipe and a half: the first read takes the full
    // pipe, the second the half, and the rest comes only after both.
    const std::string pipe_and_a_half(static_cast<std::size_t>(holds + holds / 2), ' ');
    const ProgramResult short_second_read = run_program(
        program, {.input = in::Pipe{
                      .text = pipe_and_a_half, .then = {{" ", 4 * mebibyte}, {"60\n170\n"}}, .size_reported = true}});
    expect_outcome(short_second_read, expected_transcript(first_texts, Ending::normal));
    EXPECT_EQ(short_second_read.input_pipe_size, holds);
}

// Bytes no number is made of, where the weight or the height should be.

struct ForeignText {
    const char* name;
    std::string bytes;
};

void expect_no_number_either_way(const std::string& bytes)
{
    {
        SCOPED_TRACE("in the weight's place");
        expect_outcome(run_program(program, {.input = in::File{bytes + "60\n170\n"}}),
                       expected_transcript(first_texts, Ending::weight_not_a_number));
    }
    SCOPED_TRACE("in the height's place");
    expect_outcome(run_program(program, {.input = in::File{"60\n" + bytes + "170\n"}}),
                   expected_transcript(first_texts, Ending::height_not_a_number));
}

TEST(ForeignBytes, NulControlAndNonAsciiBytesAreNoNumber)
{
    for (int byte = 0; byte < 256; ++byte) {
        const bool white_space = byte == ' ' || (byte >= '\t' && byte <= '\r');
        if (white_space || (byte > ' ' && byte < 0x7f)) {
            continue;  // white space, and printable ASCII: the dialogue table's concern
        }
        SCOPED_TRACE(testing::Message() << "byte " << byte);
        expect_no_number_either_way(std::string(1, static_cast<char>(byte)));
    }
}

TEST(ForeignBytes, ForeignDigitsAndSpacesAreNoNumber)
{
    // clang-format off
    for (const ForeignText& text : {
             ForeignText{"Shift_JIS full-width 60", "\x82\x55\x82\x4f"},
             ForeignText{"UTF-8 full-width 60", "\xef\xbc\x96\xef\xbc\x90"},
             ForeignText{"Shift_JIS ideographic space", "\x81\x40" "60"},
             ForeignText{"UTF-8 ideographic space", "\xe3\x80\x80" "60"},
             ForeignText{"UTF-8 no-break space", "\xc2\xa0" "60"},
             ForeignText{"UTF-8 byte order mark", "\xef\xbb\xbf" "60"},
             ForeignText{"UTF-16 byte order mark and digits", std::string("\xff\xfe" "6\0" "0\0", 6)},
             ForeignText{"NUL after the sign", std::string("-\0" "60", 4)},
             ForeignText{"Arabic-Indic 60", "\xd9\xa6\xd9\xa0"},
         }) {
        // clang-format on
        SCOPED_TRACE(text.name);
        expect_no_number_either_way(text.bytes);
    }
}

TEST(ForeignBytes, NulEndsANumberAndIsNoHeight)
{
    expect_outcome(run_program(program, {.input = in::File{std::string{'6', '\0'} + "0\n170\n"}}),
                   expected_transcript(first_texts, Ending::height_not_a_number));
}

}  // namespace
