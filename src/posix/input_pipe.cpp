// POSIX itself has no call that sizes a pipe: a pipe is left as it is.

#include "input_pipe.hpp"

namespace bmi {

void widen_long_input_pipe(NativeHandle /*input*/, std::size_t /*second_read*/)
{
}

}  // namespace bmi
