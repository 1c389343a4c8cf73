/* The floor for reading: standard input read to its end in blocks of
   64 KiB, with nothing done with the bytes. What a reader costs beyond this
   is its own work; below it is only the kernel's copy into the buffer. */
#include <unistd.h>

static char block[65536];

int main(void)
{
    for (;;) {
        const ssize_t count = read(0, block, sizeof block);
        if (count <= 0) {
            return count == 0 ? 0 : 1;
        }
    }
}
