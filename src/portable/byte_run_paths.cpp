// A build without a vector path has only the portable one.

#include "byte_run_paths.hpp"
#include "byte_runs_portable.hpp"

#include <array>

namespace bmi {

namespace {

std::string_view missing_nowhere()
{
    return {};
}

constexpr std::array paths{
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
