// Which x86-64 paths a processor can take: decided from cpuid's and xgetbv's
// bits, for reports that lack each bit in turn; and read from this processor,
// against the flags Linux shows in /proc/cpuinfo, which it clears for a
// feature whose registers the system does not save.

#include "x86_64/processor_support.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>

namespace {

using bmi::ProcessorReport;
using bmi::X86Path;

constexpr std::uint32_t bit(int n)
{
    return std::uint32_t{1} << n;
}

// AVX and OSXSAVE; AVX2, AVX512F and AVX512BW; SSE's, AVX's and AVX-512's
// registers saved.
constexpr ProcessorReport everything{bit(27) | bit(28), bit(5) | bit(16) | bit(30), 0xe7};

struct ReportCase {
    const char* name;
    ProcessorReport report;
    X86Path widest;
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << c.name;
}

class WidestPath : public ::testing::TestWithParam<ReportCase> {};

std::string report_name(const ::testing::TestParamInfo<ReportCase>& tested)
{
    return tested.param.name;
}

// The widest path is the one expected, and every path up to it, and none
// beyond it, has nothing missing.
TEST_P(WidestPath, IsTheWidestWhoseNeedsTheReportMeets)
{
    const ReportCase& c = GetParam();
    EXPECT_EQ(bmi::widest_path(c.report), c.widest);
    for (const X86Path path : {X86Path::sse2, X86Path::avx2, X86Path::avx512bw}) {
        EXPECT_EQ(bmi::missing_for(path, c.report).empty(), path <= c.widest) << static_cast<int>(path);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reports, WidestPath, ::testing::Values(
    ReportCase{"Everything", everything, X86Path::avx512bw},
    ReportCase{"NoAvx", {bit(27), everything.leaf_7_ebx, 0xe7}, X86Path::sse2},
    ReportCase{"NoOsxsave", {bit(28), everything.leaf_7_ebx, 0}, X86Path::sse2},
    // xgetbv is not run without OSXSAVE, so whatever the report's xcr0 holds is not to be trusted.
    ReportCase{"NoOsxsaveWhateverXcr0", {bit(28), everything.leaf_7_ebx, 0xe7}, X86Path::sse2},
    ReportCase{"SavesSseOnly", {everything.leaf_1_ecx, everything.leaf_7_ebx, 0x03}, X86Path::sse2},
    ReportCase{"SavesAvxNotSse", {everything.leaf_1_ecx, everything.leaf_7_ebx, 0xe5}, X86Path::sse2},
    ReportCase{"SavesAvxNotAvx512", {everything.leaf_1_ecx, everything.leaf_7_ebx, 0x07}, X86Path::avx2},
    ReportCase{"SavesAvx512MasksAndLowUpperHalves", {everything.leaf_1_ecx, everything.leaf_7_ebx, 0x67}, X86Path::avx2},
    ReportCase{"SavesAvx512UpperRegistersNotMasks", {everything.leaf_1_ecx, everything.leaf_7_ebx, 0xc7}, X86Path::avx2},
    ReportCase{"NoLeaf7", {everything.leaf_1_ecx, 0, 0xe7}, X86Path::sse2},
    ReportCase{"Avx512WithoutAvx2", {everything.leaf_1_ecx, bit(16) | bit(30), 0xe7}, X86Path::sse2},
    ReportCase{"Avx2Only", {everything.leaf_1_ecx, bit(5), 0xe7}, X86Path::avx2},
    ReportCase{"Avx512fWithoutBw", {everything.leaf_1_ecx, bit(5) | bit(16), 0xe7}, X86Path::avx2},
    ReportCase{"Avx512bwWithoutF", {everything.leaf_1_ecx, bit(5) | bit(30), 0xe7}, X86Path::avx2}),
    report_name);
// clang-format on

// The flags of the first processor in /proc/cpuinfo; empty where there is no
// such file (Windows; under wine the path may reach Linux's own, which then
// holds as well).
std::set<std::string> linux_flags()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("flags", 0) == 0 && line.find(':') != std::string::npos) {
            std::istringstream words(line.substr(line.find(':') + 1));
            std::set<std::string> flags;
            std::string flag;
            while (words >> flag) {
                flags.insert(flag);
            }
            return flags;
        }
    }
    return {};
}

TEST(ProcessorReport, OfThisProcessorAgreesWithLinuxsFlags)
{
    const std::set<std::string> flags = linux_flags();
    if (flags.empty()) {
        GTEST_SKIP() << "no flags in /proc/cpuinfo to compare with";
    }
    const auto has = [&flags](const char* flag) { return flags.count(flag) == 1; };
    const ProcessorReport report = bmi::read_processor_report();
    EXPECT_EQ(bmi::missing_for(X86Path::avx2, report).empty(), has("avx") && has("avx2"))
        << bmi::missing_for(X86Path::avx2, report);
    EXPECT_EQ(bmi::missing_for(X86Path::avx512bw, report).empty(),
              has("avx") && has("avx2") && has("avx512f") && has("avx512bw"))
        << bmi::missing_for(X86Path::avx512bw, report);
}

}  // namespace
