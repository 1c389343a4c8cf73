// The floor for reading: standard input read to its end, with nothing done
// with the bytes, in reads of the program's own size into a buffer aligned
// as the program's is (both from src/console.hpp), so that the floor differs
// from bmi-check only in what it does with the bytes. What a reader costs
// beyond this is its own work; below it is only the kernel's copy into the
// buffer.
#include "console.hpp"

#include <array>
#include <unistd.h>

namespace {

alignas(bmi::input_buffer_alignment) std::array<unsigned char, bmi::input_buffer_size> block;

}  // namespace

int main()
{
    for (;;) {
        const ssize_t count = read(STDIN_FILENO, block.data(), block.size());
        if (count <= 0) {
            return count == 0 ? 0 : 1;
        }
    }
}
