#pragma once

#include "texts.hpp"

namespace bmi {

// The whole program: asks for the weight and the height on standard output,
// reads them from standard input and writes the verdict, in the words and the
// encoding of `texts`. Returns the exit status: 0 after a verdict; 1, with
// one line on standard error, when an answer holds no number, when the
// measurements have no index, or when writing to standard output fails.
int run_dialogue(const Texts& texts);

// The same on the given file descriptors, which are left open.
int run_dialogue(const Texts& texts, int input, int output, int diagnostics);

}  // namespace bmi
