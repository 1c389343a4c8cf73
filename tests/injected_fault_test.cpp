// The real programs with a fault put into each of their calls on the
// standard streams, by a preloaded shim (harness/fault_shim.cpp): each error
// at the weight's read, the height's read, a read that cuts an answer in two,
// the write of each of the five texts, and the close of standard output; and a
// poll that fails after each of those calls has found its stream not ready.
//
// What must hold: an interrupted call, and a stream that was not ready, are
// tried again, and the rest of a write that took only its first byte is
// written, to the same bytes and status 0; any other error of a read is
// told by the read-failure line, and of a write or a close by the
// write-failure line, with status 1; and nothing is written after a failure.

#include "dialogue_cases.hpp"
#include "outcome.hpp"
#include "programs.hpp"
#include "row_name.hpp"
#include "run_program.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

namespace in = bmi::testing::in;
using bmi::Texts;
using bmi::testing::Ending;
using bmi::testing::expected_transcript;
using bmi::testing::Program;
using bmi::testing::ProgramRun;
using bmi::testing::run_program;
using bmi::testing::Transcript;
using bmi::testing::up_to_height;
using bmi::testing::up_to_weight;

// The environment that preloads the shim with these faults. The loader
// splits LD_PRELOAD at spaces, and the build's folder may have some: the
// shim is named alone, and found in the folder that LD_LIBRARY_PATH names.
// AddressSanitizer would rather come first of all libraries, but need not.
std::vector<std::string> preloading(const std::string& faults)
{
    return {"LD_PRELOAD=" BMI_CHECK_FAULT_SHIM_NAME, "LD_LIBRARY_PATH=" BMI_CHECK_FAULT_SHIM_FOLDER,
            "ASAN_OPTIONS=verify_asan_link_order=0", "BMI_CHECK_FAULTS=" + faults};
}

// Why no fault can be put into `program` here, if none can.
std::optional<std::string> why_no_faults(const std::string& program)
{
    // A program that does not load the shim (a static one) runs as if it
    // had been given no faults.
    static std::map<std::string, bool> loads;
    auto known = loads.find(program);
    if (known == loads.end()) {
        ProgramRun probe{.environment = preloading("")};
        probe.environment.emplace_back("BMI_CHECK_FAULTS_PROBE=1");
        known = loads.emplace(program, run_program(program, probe).exit_status == 77).first;
    }
    if (!known->second) {
        return "the program loads no preloaded library (is it linked statically?)";
    }
    return std::nullopt;
}

// A call that a fault is put into: the Nth of its kind, in a run whose input
// comes as given. `written` is what the program has written before it, all
// of which must be there when the call fails, and nothing after it.
struct Site {
    const char* name;
    const char* call;  // read, write or close, as the shim names them
    int nth;
    bmi::testing::Input input;
    std::string written;
};

// A fault, and whether the program is to go on as if it had never been.
struct Fault {
    const char* name;
    int error;
    bool harmless;
};

// Each site, with the answers 60 and 170, which give a verdict of normal
// build; in two parts where the height's read is to be a read of its own.
std::vector<Site> sites(const Texts& t)
{
    const in::File whole{"60\n170\n"};
    const std::string banner(t.banner);
    return {
        {"TheWeightRead", "read", 1, whole, up_to_weight(t)},
        {"TheHeightRead", "read", 2, in::Pipe{.text = "60\n", .then = {{"170\n"}}}, up_to_height(t)},
        // 17 read, 0 to come: a read error here must not leave a verdict on 17.
        {"AReadCuttingTheHeightInTwo", "read", 2, in::Pipe{.text = "60\n17", .then = {{"0\n"}}}, up_to_height(t)},
        {"TheBannerWrite", "write", 1, whole, ""},
        {"TheRuleWrite", "write", 2, whole, banner},
        {"TheWeightPromptWrite", "write", 3, whole, banner + std::string(t.rule)},
        {"TheHeightPromptWrite", "write", 4, whole, up_to_weight(t)},
        {"TheVerdictWrite", "write", 5, whole, up_to_height(t)},
        {"TheOutputClose", "close", 1, whole, up_to_height(t) + std::string(t.normal)},
    };
}

// clang-format off
const std::vector<Fault> read_faults{
    {"Eintr", EINTR, true}, {"Eagain", EAGAIN, true}, {"Eio", EIO, false}, {"Ebadf", EBADF, false},
    {"Eisdir", EISDIR, false}};
// A write that takes only its first byte (the shim's -1), as a pipe or a
// terminal may, is no failure: the rest is written after it.
const std::vector<Fault> write_faults{
    {"Eintr", EINTR, true}, {"Eagain", EAGAIN, true}, {"Eio", EIO, false}, {"Enospc", ENOSPC, false},
    {"Epipe", EPIPE, false}, {"Ebadf", EBADF, false}, {"OneByteTaken", -1, true}};
// On Linux an interrupted close has closed the descriptor, and says nothing
// of the data, which a write would already have reported lost.
const std::vector<Fault> close_faults{{"Eio", EIO, false}, {"Enospc", ENOSPC, false}, {"Eintr", EINTR, true}};
// After EAGAIN, while the program waits for its stream to be ready; a close
// is never waited for.
const std::vector<Fault> poll_faults{{"Eintr", EINTR, true}, {"Enomem", ENOMEM, false}};
// clang-format on

const std::vector<Fault>& faults_of(const Site& site)
{
    const std::string_view call = site.call;
    return call == "read" ? read_faults : call == "write" ? write_faults : close_faults;
}

struct FaultCase {
    std::string name;
    std::string program_path;
    ProgramRun run;
    Transcript expected;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// The shim's item for the site's call failing with `error`.
std::string at_site(const Site& site, int error)
{
    return std::string(site.call) + ":" + std::to_string(site.nth) + ":" + std::to_string(error);
}

// What the run must give: the whole dialogue if the fault is harmless, else
// what came before the call and the failure line for its stream.
Transcript expected(const Texts& t, const Site& site, const Fault& fault)
{
    if (fault.harmless) {
        return expected_transcript(t, Ending::normal);
    }
    const std::string_view line = std::string_view(site.call) == "read" ? t.read_failed : t.write_failed;
    return {site.written, std::string(line), 1};
}

FaultCase fault_case(const Program& program, const Site& site, const Fault& fault, const std::string& name,
                     const std::string& faults)
{
    // EPIPE as a pipe whose reader has gone gives it, with SIGPIPE ignored.
    return {std::string(program.name) + "_" + name + "At" + site.name,
            program.path,
            {.input = site.input,
             .environment = preloading(faults),
             .sigpipe_ignored = fault.error == EPIPE,
             .time_limit_seconds = 20},
            expected(*program.texts, site, fault)};
}

// Every fault of its call at every site, on each program, and each poll
// fault after an EAGAIN at each site that waits.
std::vector<FaultCase> fault_cases()
{
    std::vector<FaultCase> cases;
    for (const Program& program : bmi::testing::programs) {
        for (const Site& site : sites(*program.texts)) {
            for (const Fault& fault : faults_of(site)) {
                cases.push_back(fault_case(program, site, fault, fault.name, at_site(site, fault.error)));
            }
            if (std::string_view(site.call) == "close") {
                continue;
            }
            for (const Fault& fault : poll_faults) {
                cases.push_back(fault_case(program, site, fault, std::string("EagainThenPoll") + fault.name,
                                           at_site(site, EAGAIN) + ",poll:1:" + std::to_string(fault.error)));
            }
        }
    }
    return cases;
}

class InjectedFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(InjectedFault, IsTriedAgainOrToldAsAFailure)
{
    const FaultCase& c = GetParam();
    if (const std::optional<std::string> why = why_no_faults(c.program_path)) {
        GTEST_SKIP() << *why;
    }
    bmi::testing::expect_outcome(run_program(c.program_path, c.run), c.expected);
}

INSTANTIATE_TEST_SUITE_P(EachStreamCall, InjectedFault, ::testing::ValuesIn(fault_cases()), bmi::testing::row_name);

}  // namespace
