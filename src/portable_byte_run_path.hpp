#pragma once

// The portable path's entry in the list of byte_run_paths.hpp, which every
// build has, last, whatever paths come before it.

#include "byte_run_paths.hpp"
#include "byte_runs_portable.hpp"

namespace bmi {

inline constexpr ByteRunPath portable_byte_run_path{"portable",
                                                    detail::words::step_bytes,
                                                    PortableByteRuns::spaces,
                                                    PortableByteRuns::digits,
                                                    PortableByteRuns::zeros,
                                                    missing_nowhere};

}  // namespace bmi
