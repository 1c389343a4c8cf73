#pragma once

#include "native_handle.hpp"
#include "texts.hpp"

namespace bmi {

// The whole program: asks for the weight and the height on standard output,
// reads them from standard input and writes the verdict, in the words and the
// encoding of `texts`, then closes standard output to learn whether the
// verdict reached it. Returns the exit status: 0 after a verdict; 1, with
// one line on standard error, when an answer holds no number, when the
// measurements have no index, or when writing to standard output fails.
int check_body_mass_index_then_close_output(const Texts& texts);

// The dialogue alone, on the given streams, which are left open.
int run_dialogue_leaving_streams_open(const Texts& texts, NativeHandle input, NativeHandle output,
                                      NativeHandle diagnostics);

}  // namespace bmi
