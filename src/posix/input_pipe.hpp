#pragma once

// A pipe that standard input proves long through may be made to hold more,
// where the system lets a reader ask for that; README.md says why, and
// bench/README.md what it saves. A platform's own file says how: on Linux
// linux/input_pipe.cpp, on any other POSIX system posix/input_pipe.cpp.

#include "native_handle.hpp"

#include <cstddef>

namespace bmi {

// Called once, with the byte count of the input's second read that brought
// any; whatever the system answers, the input reads on as before.
void widen_long_input_pipe(NativeHandle input, std::size_t second_read);

}  // namespace bmi
