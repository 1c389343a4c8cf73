// Preloaded into the program by the fault tests: one of the program's calls
// on its standard streams fails, as the environment says, and every other
// call goes through.
//
// BMI_CHECK_FAULTS holds CALL:N:ERRNO items, separated by commas: the Nth call
// (from 1) of CALL fails with the errno numbered ERRNO, or, for a write with
// ERRNO -1, takes only its first byte, as a write to a pipe or a terminal may,
// and succeeds. CALL is `read` (of standard input), `write` or `close` (of
// standard output), or `poll` (of either). Only calls on those descriptors are
// counted, so that the dynamic loader's and the sanitizers' own calls do not
// move a count. A close that fails has still closed the descriptor, as Linux
// closes it whatever close reports. With BMI_CHECK_FAULTS_PROBE set, the
// program ends at once with status 77 when the shim is loaded: the tests' way
// to see that the program loads a preloaded library at all.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

namespace {

enum Call { read_call, write_call, poll_call, close_call, calls };

constexpr const char* call_names[calls] = {"read", "write", "poll", "close"};

// The errno with which the call numbered `count` of `call` fails, or 0 if it
// is to go through (-1 for a write that takes one byte).
int injected_error(Call call, long count)
{
    const char* item = std::getenv("BMI_CHECK_FAULTS");
    while (item != nullptr && *item != '\0') {
        const char* colon = std::strchr(item, ':');
        if (colon == nullptr) {
            break;
        }
        const std::size_t name_size = static_cast<std::size_t>(colon - item);
        char* end = nullptr;
        const long nth = std::strtol(colon + 1, &end, 10);
        const long error = *end == ':' ? std::strtol(end + 1, &end, 10) : 0;
        if (std::strlen(call_names[call]) == name_size && std::strncmp(item, call_names[call], name_size) == 0 &&
            nth == count) {
            return static_cast<int>(error);
        }
        item = std::strchr(end, ',');
        item = item != nullptr ? item + 1 : nullptr;
    }
    return 0;
}

constexpr int one_byte_taken = -1;

// Counts a call of `call`; what the shim is to do with this one.
int injected(Call call)
{
    static long counts[calls] = {};
    return injected_error(call, ++counts[call]);
}

// Counts a call of `call`; true, with errno set, if this one is to fail.
bool fails(Call call)
{
    const int error = injected(call);
    if (error > 0) {
        errno = error;
    }
    return error > 0;
}

template <class Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

[[gnu::constructor]] void probe()
{
    if (std::getenv("BMI_CHECK_FAULTS_PROBE") != nullptr) {
        _exit(77);
    }
}

}  // namespace

// The C library declares these with reserved names for their parameters,
// which a definition here may not take.

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    static const auto next_read = next<ssize_t (*)(int, void*, size_t)>("read");
    if (fd == STDIN_FILENO && fails(read_call)) {
        return -1;
    }
    return next_read(fd, buffer, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int fd, const void* buffer, size_t size)
{
    static const auto next_write = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd != STDOUT_FILENO) {
        return next_write(fd, buffer, size);
    }
    const int error = injected(write_call);
    if (error == one_byte_taken) {
        return next_write(fd, buffer, size > 0 ? 1 : 0);
    }
    if (error != 0) {
        errno = error;
        return -1;
    }
    return next_write(fd, buffer, size);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int poll(pollfd* streams, nfds_t count, int timeout)
{
    static const auto next_poll = next<int (*)(pollfd*, nfds_t, int)>("poll");
    const bool standard = count > 0 && (streams[0].fd == STDIN_FILENO || streams[0].fd == STDOUT_FILENO);
    if (standard && fails(poll_call)) {
        return -1;
    }
    return next_poll(streams, count, timeout);
}

extern "C" int close(int fd)
{
    static const auto next_close = next<int (*)(int)>("close");
    const int result = next_close(fd);
    if (fd == STDOUT_FILENO && fails(close_call)) {
        return -1;
    }
    return result;
}
