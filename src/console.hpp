#pragma once

// The console's streams, each named by a number. Each platform has a file of
// its own behind this interface: console_posix.cpp takes the number as a file
// descriptor and reads and writes it directly; console_windows.cpp takes 0, 1
// and 2 for the Win32 standard input, output and error handles. Neither goes
// through the C library's buffered streams, which leaves no stream buffers to
// allocate and few library functions for the dynamic loader to bind: the
// program starts in little more than the time of the process.

#include <array>
#include <cstddef>
#include <string_view>

namespace bmi {

// Standard input, read a block at a time. A read returns whatever is there,
// so at a console it returns as soon as a line has been typed.
struct ConsoleInput {
    int descriptor = 0;
    std::size_t next = 0;
    std::size_t end = 0;
    bool ended = false;  // the end of the input, or an error reading it
    // Only bytes below `end` are ever read, so the buffer is left uninitialised.
    std::array<unsigned char, 4096> buffer;
};

namespace detail {

// Reads the next block; false at the end of the input.
bool refill(ConsoleInput& input);

}  // namespace detail

// The next byte, or -1 at the end of the input.
inline int read_byte(ConsoleInput& input)
{
    if (input.next == input.end && !detail::refill(input)) {
        return -1;
    }
    return input.buffer[input.next++];
}

// Gives back the byte just read, for the next read_byte.
inline void unread_byte(ConsoleInput& input)
{
    --input.next;
}

// Writes all of text; false if the system reports an error. Each line feed
// is the platform's line end.
bool write_text(int descriptor, std::string_view text);

// Closes the stream; false if the system reports an error, which for a file
// can be the first sign that written data was lost.
bool close_output(int descriptor);

}  // namespace bmi
