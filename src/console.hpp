#pragma once

// The console's streams, each named by the platform's own handle. Each
// platform has a folder of its own, which the build puts on the include path,
// with its file behind this interface and a header naming its handle type:
// posix/console.cpp reads and writes file descriptors directly,
// windows/console.cpp the Win32 standard handles. Neither goes through the C
// library's buffered streams, which leaves no stream buffers to allocate and
// few library functions for the dynamic loader to bind: the program starts
// in little more than the time of the process.

#include "contract.hpp"
#include "native_handle.hpp"
#include "text_encoding.hpp"

#include <cstddef>
#include <span>
#include <string_view>

namespace bmi {

// The three standard streams, as the platform names them.
NativeHandle standard_input();
NativeHandle standard_output();
NativeHandle standard_error();

// The most a read of standard input takes at once: large enough that a long
// input from a file costs about as little as in any larger block, and no
// larger (bench/README.md, "Targets", gives the times of each size).
inline constexpr std::size_t input_buffer_size = std::size_t{256} * 1024;

// Where standard input's buffer starts: at a multiple of 64 bytes, so never
// 1 to 31 bytes past the start of a page, where on an x86-64 machine the
// kernel copies a file into it far more slowly (bench/README.md, "Targets");
// and an array of bytes is aligned only as far as the compiler chooses, which
// for Clang may be not at all.
inline constexpr std::size_t input_buffer_alignment = 64;

// Standard input's buffer, the same one on every call: in static storage,
// since on the stack the stack-clash protection would touch each of its
// pages at every start, and a short dialogue touches only the first.
std::span<unsigned char, input_buffer_size> standard_input_buffer();

// Standard input, read a block at a time. A read returns whatever is there,
// so at a console it returns as soon as a line has been typed.
struct ConsoleInput {
    NativeHandle handle{};
    std::size_t next = 0;
    std::size_t end = 0;
    bool ended = false;     // no more bytes: the end of the input, or an error reading it
    bool failed = false;    // the input ended in an error, not at its end
    std::size_t reads = 0;  // the reads that brought bytes, by which a platform may tell a long input
    // Only bytes below `end` are ever read.
    std::span<unsigned char, input_buffer_size> buffer;
};

namespace detail {

// Reads the next block; false once the input has ended, at its end or in an
// error (then `failed` is set too).
[[nodiscard]] bool refill(ConsoleInput& input);

}  // namespace detail

// The next byte, or -1 once the input has ended.
[[nodiscard]] inline int read_byte(ConsoleInput& input)
{
    if (input.next == input.end && !detail::refill(input)) {
        return -1;
    }
    return input.buffer[input.next++];
}

// Gives back the byte just read, for the next read_byte.
inline void unread_byte(ConsoleInput& input)
{
    BMI_CHECK_EXPECTS(input.next > 0);
    --input.next;
}

// Writes all of text, whose bytes are in `encoding`; false if the system
// reports an error. Each line feed is the platform's line end.
[[nodiscard]] bool write_text(NativeHandle stream, std::string_view text, TextEncoding encoding);

// Closes the stream, where the platform reports what closing it finds; false
// if the system reports an error, which for a file can be the first sign
// that written data was lost.
[[nodiscard]] bool close_output(NativeHandle stream);

}  // namespace bmi
