// The x86-64 build's paths: the three vector paths and the portable one.

#include "byte_run_paths.hpp"
#include "portable_byte_run_path.hpp"
#include "vector_runs.hpp"
#include "x86_64/processor_support.hpp"
#include "x86_64/vector_paths.hpp"

#include <array>

namespace bmi {

namespace {

// Turns missing_for into a function without arguments, as the table's entries need, and asks the
// processor anew at each call, not when the table is built.
template <X86Path path>
std::string_view missing_here()
{
    return missing_for(path, read_processor_report());
}

constexpr std::size_t vector_step(std::size_t vector_size)
{
    return detail::vectors_a_step * vector_size;
}

// The order matters: long_run_path() picks the first three entries by index, so a path added or
// moved here must be matched there.
constexpr std::array paths{
    ByteRunPath{"avx512bw", vector_step(64), Avx512bwByteRuns::spaces, Avx512bwByteRuns::digits,
                Avx512bwByteRuns::zeros, missing_here<X86Path::avx512bw>},
    ByteRunPath{"avx2", vector_step(32), Avx2ByteRuns::spaces, Avx2ByteRuns::digits, Avx2ByteRuns::zeros,
                missing_here<X86Path::avx2>},
    ByteRunPath{"sse2", vector_step(16), Sse2ByteRuns::spaces, Sse2ByteRuns::digits, Sse2ByteRuns::zeros,
                missing_nowhere},
    portable_byte_run_path,
};

}  // namespace

std::span<const ByteRunPath> byte_run_paths()
{
    return paths;
}

// Follows the same choice as ByteRuns, the build's cap included: with AVX-512BW present but a cap
// of "avx2", this gives paths[1].
const ByteRunPath& long_run_path()
{
    switch (long_run_x86_path()) {
    case X86Path::avx512bw:
        return paths[0];
    case X86Path::avx2:
        return paths[1];
    case X86Path::sse2:
        break;
    }
    return paths[2];
}

}  // namespace bmi
