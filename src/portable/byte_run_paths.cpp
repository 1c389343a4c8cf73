// A build without a vector path has only the portable one.

#include "byte_run_paths.hpp"
#include "portable_byte_run_path.hpp"

#include <array>

namespace bmi {

namespace {

constexpr std::array paths{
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
