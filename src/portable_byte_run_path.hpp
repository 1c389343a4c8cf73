#pragma once

// The portable path's entry in the list of byte_run_paths.hpp, which every
// build has, last, whatever paths come before it.

#include "byte_run_paths.hpp"
#include "byte_runs_portable.hpp"

#include <string_view>

namespace bmi {

// The `missing` of a path that every processor of the build's target has.
constexpr std::string_view missing_nowhere()
{
    return {};
}

inline constexpr ByteRunPath portable_byte_run_path{"portable",
                                                    detail::words::step_bytes,
                                                    PortableByteRuns::spaces,
                                                    PortableByteRuns::digits,
                                                    PortableByteRuns::zeros,
                                                    missing_nowhere};

}  // namespace bmi
