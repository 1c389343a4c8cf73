// The 64-bit ARM build's paths: NEON, which every such processor has, and
// the portable one.

#include "byte_run_paths.hpp"
#include "byte_runs.hpp"
#include "portable_byte_run_path.hpp"
#include "vector_runs.hpp"

#include <array>

namespace bmi {

namespace {

constexpr std::array paths{
    ByteRunPath{"neon", detail::vectors_a_step * 16, ByteRuns::spaces, ByteRuns::digits, ByteRuns::zeros,
                missing_nowhere},
    portable_byte_run_path,
};

}  // namespace

std::span<const ByteRunPath> byte_run_paths()
{
    return paths;
}

const ByteRunPath& long_run_path()
{
    return paths.front();
}

}  // namespace bmi
