#include "console.hpp"
#include "input_pipe.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace bmi {

NativeHandle standard_input()
{
    return STDIN_FILENO;
}

NativeHandle standard_output()
{
    return STDOUT_FILENO;
}

NativeHandle standard_error()
{
    return STDERR_FILENO;
}

namespace {

// Whether a call that failed with `error` is to be made again: after a
// signal, and on a non-blocking stream (the parent's choice, shared with it,
// so its flags are not ours to change) once poll says it is ready. A hang-up
// or an error that poll reports is left for the call itself to meet.
bool try_again(int error, int stream, short ready_for)
{
    if (error == EINTR) {
        return true;
    }
    if (error != EAGAIN && error != EWOULDBLOCK) {
        return false;
    }
    pollfd ready{stream, ready_for, 0};
    while (::poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

namespace detail {

bool refill(ConsoleInput& input)
{
    if (input.ended) {
        return false;
    }
    for (;;) {
        const ssize_t count = ::read(input.handle, input.buffer.data(), input.buffer.size());
        if (count > 0) {
            input.next = 0;
            input.end = static_cast<std::size_t>(count);
            if (++input.reads == 2) {
                widen_long_input_pipe(input.handle, input.end);
            }
            return true;
        }
        if (count < 0 && try_again(errno, input.handle, POLLIN)) {
            continue;
        }
        // The end of the input, which stays ended even at a console, or a
        // read error, which ends it too but is no end: the bytes it lost may
        // have been the rest of an answer.
        input.ended = true;
        input.failed = count < 0;
        return false;
    }
}

}  // namespace detail

// The bytes go out as they are: POSIX streams have no line ends to translate,
// and the texts are already in the encoding the terminal is expected to read.
bool write_text(NativeHandle stream, std::string_view text, TextEncoding /*encoding*/)
{
    while (!text.empty()) {
        const ssize_t count = ::write(stream, text.data(), text.size());
        if (count < 0 && try_again(errno, stream, POLLOUT)) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool close_output(NativeHandle stream)
{
    // On Linux a close that a signal interrupts has closed the descriptor
    // all the same (POSIX leaves it open to the system), and trying again
    // could close another thread's new one; and EINTR says nothing about the
    // data, which a write would already have reported as lost.
    return ::close(stream) == 0 || errno == EINTR;
}

}  // namespace bmi
