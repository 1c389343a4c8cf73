// A Windows build given pipes of every kind by a Windows parent, both under
// wine: the parent (harness/windows/pipe_parent.cpp, of the program's own word
// size) makes each kind with CreateNamedPipe as
// harness/windows_pipe_scenarios.hpp says and reports what the program wrote,
// its status, and the CPU time it had taken by the end of the scenario's last
// wait. Each kind must read as the same dialogue as a file does, byte for byte
// with CR LF line ends; a pipe that is not ready is waited for without
// spinning, and a reader that has gone is a write failure, not a wait that
// never ends. Then read errors, which need no parent: standard input a
// directory, or closed.

#include "dialogue_cases.hpp"
#include "outcome.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "windows_pipe_scenarios.hpp"
#include "windows_program.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace in = bmi::testing::in;
using bmi::testing::Ending;
using bmi::testing::expected_transcript;
using bmi::testing::PipeScenario;
using bmi::testing::ProgramResult;
using bmi::testing::ProgramRun;
using bmi::testing::Transcript;
using bmi::testing::with_crlf;

const bmi::Texts& texts = bmi::testing::windows_texts();

// The parent built for the program's word size, by that Windows target's
// unit-test preset (the build's BMI_CHECK_WINDOWS_PIPE_PARENT_64 and _32).
std::string pipe_parent()
{
    if (bmi::testing::is_64_bit(bmi::testing::windows_program())) {
        return BMI_CHECK_WINDOWS_PIPE_PARENT_64;
    }
    return BMI_CHECK_WINDOWS_PIPE_PARENT_32;
}

struct ParentReport {
    bool read = false;   // the parent wrote its report line
    std::string status;  // as the parent wrote it
    long long cpu_ms = -1;
    // The program's run as the parent saw it: what it wrote to its standard
    // output, and to its standard error, which is the parent's; its status,
    // or that the parent ended it at its time limit.
    ProgramResult program;
};

// The parent's report line, "status=N cpu-ms=M", then the program's bytes.
ParentReport run_in_pipes(const PipeScenario& scenario)
{
    const std::string parent = pipe_parent();
    std::vector<std::string> command = bmi::testing::wine_command();
    command.back() = bmi::testing::wine_for(parent);
    ProgramRun run;
    run.arguments.assign(command.begin() + 1, command.end());
    run.arguments.insert(run.arguments.end(),
                         {parent, scenario.name, bmi::testing::windows_path(bmi::testing::windows_program())});
    run.base_environment = bmi::testing::BaseEnvironment::this_process;
    const ProgramResult result = bmi::testing::run_program(command.front(), run);

    ParentReport report;
    report.program.errors = result.errors;
    const std::size_t line_end = result.output.find('\n');
    const std::string line = result.output.substr(0, line_end);
    const std::string status_field = "status=";
    const std::string cpu_field = " cpu-ms=";
    const std::size_t cpu = line.find(cpu_field);
    if (result.exit_status != 0 || line_end == std::string::npos || line.rfind(status_field, 0) != 0 ||
        cpu == std::string::npos) {
        report.program.output = result.output;
        return report;
    }
    const char* cpu_ms = line.c_str() + cpu + cpu_field.size();
    char* cpu_ms_end = nullptr;
    report.cpu_ms = std::strtoll(cpu_ms, &cpu_ms_end, 10);
    report.status = line.substr(status_field.size(), cpu - status_field.size());
    report.program.timed_out = report.status == "timed-out";
    char* status_end = nullptr;
    const long long status = std::strtoll(report.status.c_str(), &status_end, 10);
    if (!report.program.timed_out) {
        report.program.exit_status = static_cast<int>(status);
    }
    report.read = cpu_ms_end != cpu_ms && *cpu_ms_end == '\0' &&
                  (report.program.timed_out || (status_end != report.status.c_str() && *status_end == '\0'));
    report.program.output = result.output.substr(line_end + 1);
    return report;
}

// A program that waits without spinning has taken a few tens of
// milliseconds of CPU time by the end of its wait, most of it wine's start
// (measured: 10 to 50 ms); one that tries again at once spins for the whole
// wait, and under wine takes about 450 ms a second of it (the rest goes to
// wineserver, which answers each try). The bound is far from both for the
// scenarios that wait two seconds or more in all.
constexpr long long cpu_ms_bound = 200;
constexpr int cpu_checked_wait_ms = 2000;

int total_wait_ms(const PipeScenario& scenario)
{
    int waits = scenario.input.writer_connects_after_ms + scenario.output.reader_connects_after_ms +
                scenario.output.reader_acts_after_ms;
    for (const bmi::testing::PipeWrite& write : scenario.input.writes) {
        waits += write.after_ms;
    }
    return waits;
}

struct PipeCase {
    const char* name;     // of the scenario
    Transcript expected;  // with LF line ends
};

void PrintTo(const PipeCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsPipes : public ::testing::TestWithParam<PipeCase> {};

TEST_P(WindowsPipes, ReadAndWriteAsAFileWouldWithoutSpinning)
{
    const PipeScenario* scenario = bmi::testing::find_pipe_scenario(GetParam().name);
    ASSERT_NE(scenario, nullptr) << GetParam().name;
    ASSERT_FALSE(pipe_parent().empty()) << "no pipe parent for this program's word size: configure with "
                                           "BMI_CHECK_WINDOWS_PIPE_PARENT_64 and _32";
    const ParentReport report = run_in_pipes(*scenario);
    ASSERT_TRUE(report.read) << "the parent failed (status=" << report.status << "): " << report.program.errors
                             << report.program.output;
    SCOPED_TRACE("the parent reported status=" + report.status);
    bmi::testing::expect_outcome(report.program, with_crlf(GetParam().expected));
    if (total_wait_ms(*scenario) >= cpu_checked_wait_ms) {
        EXPECT_GE(report.cpu_ms, 0);
        EXPECT_LT(report.cpu_ms, cpu_ms_bound) << "the program spun while it waited";
    }
}

const Transcript normal = expected_transcript(texts, Ending::normal);

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pipe, WindowsPipes, ::testing::Values(
    PipeCase{"MessageLongerThanTheBuffer", normal},
    PipeCase{"BytePipeInPieces", normal},
    PipeCase{"BytePipeEndsAfterAShorterRead", expected_transcript(texts, Ending::obese)},
    PipeCase{"BytePipeEndsInTheWeightAfterAShorterRead", expected_transcript(texts, Ending::height_not_a_number)},
    PipeCase{"NoWaitInputAnswersLate", normal},
    PipeCase{"NoWaitInputWriterLeaves", expected_transcript(texts, Ending::height_not_a_number)},
    PipeCase{"InputWriterConnectsLate", normal},
    PipeCase{"NoWaitOutputFullUntilRead", normal},
    PipeCase{"NoWaitOutputSmallerThanEachText", normal},
    // Nothing was read: what the program wrote stayed in the pipe.
    PipeCase{"NoWaitOutputReaderLeaves", {"", std::string(texts.write_failed), 1}},
    PipeCase{"OutputReaderConnectsLate", normal}),
    bmi::testing::row_name);
// clang-format on

struct ReadErrorCase {
    const char* name;
    ProgramRun run;
};

void PrintTo(const ReadErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowsReadError : public ::testing::TestWithParam<ReadErrorCase> {};

TEST_P(WindowsReadError, IsToldAsOne)
{
    bmi::testing::expect_outcome(bmi::testing::run_windows_program(GetParam().run),
                                 with_crlf(expected_transcript(texts, Ending::weight_unreadable)));
}

INSTANTIATE_TEST_SUITE_P(Input, WindowsReadError,
                         ::testing::Values(ReadErrorCase{"Directory", {.input = in::Path{"."}}},
                                           ReadErrorCase{"Closed", {.input = in::Closed{}}}),
                         bmi::testing::row_name);

}  // namespace
