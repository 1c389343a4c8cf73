// Preloaded into the program by a test: closing standard output reports EIO,
// as a file system that writes late (NFS) may at close. The descriptor is
// still closed, as Linux closes it whatever close reports. Every other
// descriptor is closed as usual.

#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

extern "C" int close(int fd)
{
    using Close = int (*)(int);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
    const int result = next(fd);
    if (fd == STDOUT_FILENO) {
        errno = EIO;
        return -1;
    }
    return result;
}
