#pragma once

// Which of the x86-64 paths the processor can take: what cpuid says it has,
// and what the system saves of the wider registers when it switches tasks,
// which xgetbv says. A processor with AVX2 under a system that does not save
// the upper halves of its registers would see them spoiled by any other task,
// so both must say yes. Reading the two instructions is
// read_processor_report(); what they say is decided here, on plain values, so
// that the tests can give it any report.

#include <cstdint>
#include <string_view>

namespace bmi {

// The paths of x86_64/vector_paths.hpp, narrowest first.
enum class X86Path : unsigned char { sse2, avx2, avx512bw };

// The bits of cpuid and xgetbv that decide it.
struct ProcessorReport {
    std::uint32_t leaf_1_ecx = 0;  // cpuid leaf 1: OSXSAVE (bit 27), AVX (28)
    std::uint32_t leaf_7_ebx = 0;  // leaf 7, subleaf 0: AVX2 (5), AVX512F (16), AVX512BW (30); 0 if there is none
    std::uint64_t xcr0 = 0;        // what the system saves (xgetbv 0): SSE (bit 1), AVX (2), AVX-512 (5, 6, 7);
                                   // 0 without OSXSAVE, where xgetbv is not to be run
};

// Asks the processor: cpuid, then xgetbv where cpuid says the system allows it.
ProcessorReport read_processor_report();

namespace detail {

constexpr bool has_bit(std::uint64_t bits, int bit)
{
    return ((bits >> bit) & 1) != 0;
}

// What the system must save for AVX (SSE's and AVX's registers), and for
// AVX-512 (its masks and both halves of its upper registers) besides.
constexpr std::uint64_t avx_state = 0x06;
constexpr std::uint64_t avx512_state = 0xe0;

}  // namespace detail

// Why the processor cannot take `path`, as `report` tells; empty when it can.
// The AVX-512BW path is compiled with AVX2 too, so it needs all that AVX2 does.
constexpr std::string_view missing_for(X86Path path, const ProcessorReport& report)
{
    using detail::has_bit;
    if (path == X86Path::sse2) {
        return {};
    }
    if (!has_bit(report.leaf_1_ecx, 28)) {
        return "the processor has no AVX";
    }
    if (!has_bit(report.leaf_1_ecx, 27)) {
        return "the system does not let xgetbv say what it saves (no OSXSAVE)";
    }
    if ((report.xcr0 & detail::avx_state) != detail::avx_state) {
        return "the system does not save the AVX registers";
    }
    if (!has_bit(report.leaf_7_ebx, 5)) {
        return "the processor has no AVX2";
    }
    if (path == X86Path::avx2) {
        return {};
    }
    if (!has_bit(report.leaf_7_ebx, 16) || !has_bit(report.leaf_7_ebx, 30)) {
        return "the processor has no AVX-512BW";
    }
    if ((report.xcr0 & detail::avx512_state) != detail::avx512_state) {
        return "the system does not save the AVX-512 registers";
    }
    return {};
}

// The widest path that `report` lets the processor take.
constexpr X86Path widest_path(const ProcessorReport& report)
{
    for (const X86Path path : {X86Path::avx512bw, X86Path::avx2}) {
        if (missing_for(path, report).empty()) {
            return path;
        }
    }
    return X86Path::sse2;
}

// The path that ByteRuns takes for long runs on this processor: the widest
// it can take, up to the build's BMI_CHECK_WIDEST_BYTE_RUNS
// (x86_64/byte_runs.cpp).
X86Path long_run_x86_path();

}  // namespace bmi
