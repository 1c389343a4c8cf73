#pragma once

// Every way that this build has of finding the runs of byte_runs.hpp, by
// name, so that the tests and the fuzz targets can hold each one that the
// processor can take against the others, and the benchmark can name the one
// that was measured. The programs never look at the list: ByteRuns makes
// its own choice.

#include <cstddef>
#include <span>
#include <string_view>

namespace bmi {

struct ByteRunPath {
    std::string_view name;  // the folder of src/ that holds it
    std::size_t step;       // the bytes its long loop tests at a time
    // The functions of ByteRuns.
    std::size_t (*spaces)(const unsigned char* bytes, std::size_t size);
    std::size_t (*digits)(const unsigned char* bytes, std::size_t size);
    std::size_t (*zeros)(const unsigned char* bytes, std::size_t size);
    // Why this processor cannot take it; empty when it can. No other of the
    // functions may be called where this is not empty.
    std::string_view (*missing)();
};

// The `missing` of a path that every processor of the build's target has.
constexpr std::string_view missing_nowhere()
{
    return {};
}

// Widest first; the portable path, which every build has, last.
std::span<const ByteRunPath> byte_run_paths();

// The path that ByteRuns takes for long runs on this processor.
const ByteRunPath& long_run_path();

}  // namespace bmi
