// ByteRuns on x86-64: the widest of the paths of vector_paths.hpp that the
// processor can take, up to the build's BMI_CHECK_WIDEST_BYTE_RUNS.
//
// The processor is asked once, when the first long run is met, and never at
// start: until then every run is found with SSE2, which every x86-64
// processor has, so a dialogue of a few short answers does not pay for the
// question, and the start stays within its target (bench/README.md,
// "Targets"). The choice is held in zeroed storage, which the loader has
// no work for, and each function calls the paths directly, which need no
// relocation of their addresses at start either.

#include "byte_runs.hpp"
#include "x86_64/processor_support.hpp"
#include "x86_64/vector_paths.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace bmi {

namespace {

constexpr X86Path path_named(std::string_view name)
{
    return name == "avx512bw" ? X86Path::avx512bw : name == "avx2" ? X86Path::avx2 : X86Path::sse2;
}

constexpr std::string_view widest_allowed_name = BMI_CHECK_WIDEST_BYTE_RUNS;
constexpr X86Path widest_allowed = path_named(widest_allowed_name);
static_assert(widest_allowed != X86Path::sse2 || widest_allowed_name == "sse2",
              "BMI_CHECK_WIDEST_BYTE_RUNS names no x86-64 path");

// A run this long is no answer typed by hand, and the wider paths take far
// fewer steps over it than SSE2 does.
constexpr std::size_t long_run = 4096;

// The path taken from the first long run on; none before it.
std::optional<X86Path> taken;

using Run = std::size_t(const unsigned char*, std::size_t);

template <Run sse2, Run avx2, Run avx512bw>
std::size_t widest_run(const unsigned char* bytes, std::size_t size)
{
    if (taken) {
        switch (*taken) {
        case X86Path::avx512bw:
            return avx512bw(bytes, size);
        case X86Path::avx2:
            return avx2(bytes, size);
        case X86Path::sse2:
            break;
        }
        return sse2(bytes, size);
    }
    const std::size_t run = sse2(bytes, size);
    if (run >= long_run) {
        taken = long_run_x86_path();
    }
    return run;
}

}  // namespace

X86Path long_run_x86_path()
{
    const X86Path widest = widest_path(read_processor_report());
    return widest < widest_allowed ? widest : widest_allowed;
}

std::size_t ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return widest_run<Sse2ByteRuns::spaces, Avx2ByteRuns::spaces, Avx512bwByteRuns::spaces>(bytes, size);
}

std::size_t ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return widest_run<Sse2ByteRuns::digits, Avx2ByteRuns::digits, Avx512bwByteRuns::digits>(bytes, size);
}

std::size_t ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return widest_run<Sse2ByteRuns::zeros, Avx2ByteRuns::zeros, Avx512bwByteRuns::zeros>(bytes, size);
}

}  // namespace bmi
