#pragma once

// A stream as POSIX names it: a file descriptor.

namespace bmi {

using NativeHandle = int;

}  // namespace bmi
