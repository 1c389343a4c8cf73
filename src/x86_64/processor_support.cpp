// cpuid and xgetbv, as GCC and Clang give them on every x86-64 system:
// <cpuid.h>, and the intrinsic for xgetbv, which needs the XSAVE
// instructions allowed in the one function that runs it.

#include "x86_64/processor_support.hpp"

#include <cpuid.h>
#include <immintrin.h>

namespace bmi {

namespace {

// Run only where cpuid's OSXSAVE says the system allows it.
[[gnu::target("xsave")]] std::uint64_t saved_state()
{
    return _xgetbv(0);
}

}  // namespace

ProcessorReport read_processor_report()
{
    ProcessorReport report;
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    // GCC's <cpuid.h> gives this as unsigned, Clang's as int.
    const auto highest_leaf = static_cast<unsigned>(__get_cpuid_max(0, nullptr));
    if (highest_leaf >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0) {
        report.leaf_1_ecx = ecx;
    }
    if (highest_leaf >= 7 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0) {
        report.leaf_7_ebx = ebx;
    }
    if (detail::has_bit(report.leaf_1_ecx, 27)) {
        report.xcr0 = saved_state();
    }
    return report;
}

}  // namespace bmi
