#pragma once

// Every path of the reader's runs of white space and digits that the build
// has, each as the scanner that finds its runs with it: the number reader's
// fuzz target reads each input through every one. This list is the one
// place that names them; a new path joins by one entry here, with what tells
// whether the machine that runs the target can take it.

#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"
#include "decimal_number.hpp"
#include "decimal_scanner.hpp"
#include "string_source.hpp"

#include <optional>

namespace bmi::fuzzing {

using Scanner = std::optional<DecimalNumber> (*)(testing::StringSource&);

struct ByteRunPath {
    const char* name;
    Scanner scan_decimal;
    bool (*available)();  // on the machine that runs the target
};

// The paths that the build picks, or has in every build, run on any
// machine that runs the build at all.
inline bool on_every_machine()
{
    return true;
}

template <ByteRunFinder Runs>
constexpr ByteRunPath byte_run_path(const char* name, bool (*available)() = on_every_machine)
{
    return {name, scan_decimal<Runs, testing::StringSource>, available};
}

inline constexpr ByteRunPath byte_run_paths[] = {
    byte_run_path<ByteRuns>("the build's own runs"),
    byte_run_path<PortableByteRuns>("the portable runs"),
};

}  // namespace bmi::fuzzing
