// On Linux a pipe holds 64 KiB unless its reader or writer asks for more
// (F_SETPIPE_SZ). Through so small a pipe a long input comes a pipe's worth
// a read, and the program and its writer take turns, waking each other each
// time, which costs more than the reading (bench/README.md, "Measured"). So
// once the second read has taken as much as the pipe holds, which shows the
// writer keeping it full, the pipe is grown to 1 MiB, which the program's
// 256 KiB reads then each find full. A refusal (a user over the pipe quota,
// or a kernel without the call) leaves the pipe as it was, which works too.
//
// Both calls go through syscall(2), not the C library's fcntl: where the
// program imported fcntl, the loader's binding of it at every start took
// the dialogue past its target (bench/README.md, "Targets").

#include "input_pipe.hpp"

#include <climits>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bmi {

namespace {

// The most an unprivileged process may ask for where the system keeps its
// default limit (/proc/sys/fs/pipe-max-size).
constexpr long wide_pipe = 1L << 20;

long fcntl_call(NativeHandle input, int command, long argument)
{
    return ::syscall(SYS_fcntl, static_cast<long>(input), static_cast<long>(command), argument);
}

}  // namespace

void widen_long_input_pipe(NativeHandle input, std::size_t second_read)
{
    // A pipe holds a page at the least, PIPE_BUF's size: a shorter read never
    // emptied a full one, and asks nothing of the system.
    if (second_read < PIPE_BUF) {
        return;
    }
    const long holds = fcntl_call(input, F_GETPIPE_SZ, 0);  // fails for any file but a pipe
    if (holds > 0 && holds < wide_pipe && second_read >= static_cast<std::size_t>(holds)) {
        fcntl_call(input, F_SETPIPE_SZ, wide_pipe);
    }
}

}  // namespace bmi
