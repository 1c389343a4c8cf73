#pragma once

// The console calls of console.cpp, each made through a pointer that holds
// Win32's own function unless a test puts another in its place. Wine's
// console never fails a read or a write, and takes flags that Windows
// refuses; through these a test makes a console that does what wine's
// cannot, and sees what the program hands it.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace bmi {

struct ConsoleCalls {
    decltype(&GetConsoleMode) get_console_mode = &GetConsoleMode;
    decltype(&ReadConsoleW) read_console = &ReadConsoleW;
    decltype(&WriteConsoleW) write_console = &WriteConsoleW;
    decltype(&MultiByteToWideChar) multi_byte_to_wide_char = &MultiByteToWideChar;
};

// The calls console.cpp makes, the same object on every call.
ConsoleCalls& console_calls();

}  // namespace bmi
