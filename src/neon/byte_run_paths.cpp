// The 64-bit ARM build's paths: NEON, which every such processor has, and
// the portable one.

#include "byte_run_paths.hpp"
#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"
#include "vector_runs.hpp"

#include <array>

namespace bmi {

namespace {

std::string_view missing_nowhere()
{
    return {};
}

constexpr std::array paths{
    ByteRunPath{"neon", detail::vectors_a_step * 16, ByteRuns::spaces, ByteRuns::digits, ByteRuns::zeros,
                missing_nowhere},
    ByteRunPath{"portable", detail::words::step_bytes, PortableByteRuns::spaces, PortableByteRuns::digits,
                PortableByteRuns::zeros, missing_nowhere},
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
