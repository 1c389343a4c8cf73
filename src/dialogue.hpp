#pragma once

#include <cstdio>

namespace bmi {

// The whole program: asks for the weight and the height on standard output,
// reads them from standard input and writes the verdict. Returns the exit
// status: 0 after a verdict; 1, with one line on standard error, when an
// answer holds no number, when the measurements have no index, or when
// writing to standard output fails.
int run_dialogue();

// The same on the given streams; the output is flushed, not closed.
int run_dialogue(std::FILE* input, std::FILE* output, std::FILE* diagnostics);

}  // namespace bmi
