#include "console.hpp"

#include <cerrno>
#include <unistd.h>

namespace bmi {

namespace detail {

bool refill(ConsoleInput& input)
{
    if (input.ended) {
        return false;
    }
    for (;;) {
        const ssize_t count = ::read(input.descriptor, input.buffer.data(), input.buffer.size());
        if (count > 0) {
            input.next = 0;
            input.end = static_cast<std::size_t>(count);
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // The end of the input, which stays ended even at a console; a read
        // error is treated the same way.
        input.ended = true;
        return false;
    }
}

}  // namespace detail

bool write_text(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t count = ::write(descriptor, text.data(), text.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool close_output(int descriptor)
{
    return ::close(descriptor) == 0 || errno == EINTR;
}

}  // namespace bmi
