#pragma once

#include "native_handle.hpp"
#include "texts.hpp"

#include <string_view>

namespace bmi {

// The exit statuses: after a verdict, and after a failure.
inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;

// The program's main routine: asks for the weight and the height on standard
// output, reads them from standard input and writes the verdict, in the
// words and the encoding of program_texts(), then closes standard output to
// learn whether the verdict reached it. Returns the exit status: 0 after a
// verdict; 1, with one line on standard error, when an answer holds no
// number, when the measurements have no index, or when writing to standard
// output fails.
[[nodiscard]] int run_dialogue();

// The dialogue alone, on the given streams, which are left open; the same
// exit status, but for closing standard output.
[[nodiscard]] int run_dialogue_on_streams(const Texts& texts, NativeHandle input, NativeHandle output,
                                          NativeHandle diagnostics);

// Writes the failure line `message` to `diagnostics`; returns exit_failure.
[[nodiscard]] int report_failure(NativeHandle diagnostics, const Texts& texts, std::string_view message);

// The texts of the program being built, which each program's own main file
// defines: the one thing in which the two programs differ.
const Texts& program_texts();

}  // namespace bmi
