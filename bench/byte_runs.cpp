// The reader's own work alone, without the kernel's copy: each path of the
// build (src/byte_run_paths.hpp) that the processor can take finds a run of
// each kind over one block of the program's size, held in the cache, time
// after time, and the median time of the rounds is given as milliseconds for
// 256 MiB.
//
//   bench-byte_runs             the table
//   bench-byte_runs --taken     only the name of the path the programs take
//                               for long runs on this processor
//
// The blocks are each a run of one kind to their end: spaces; all six kinds
// of white space in turn; zeros; and the digits 0 to 9 in turn.

#include "byte_run_paths.hpp"
#include "console.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

alignas(bmi::input_buffer_alignment) std::array<unsigned char, bmi::input_buffer_size> block;

constexpr int rounds = 11;
constexpr std::size_t blocks_a_round = 1024;  // 256 MiB of the program's 256 KiB blocks

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using Run = std::size_t (*)(const unsigned char*, std::size_t);

struct Kind {
    const char* name;
    const char* members;  // repeated over the block
    Run bmi::ByteRunPath::*run;
};

constexpr std::array kinds{
    Kind{"spaces", " ", &bmi::ByteRunPath::spaces},
    Kind{"six kinds of white space", " \t\v\f\r\n", &bmi::ByteRunPath::spaces},
    Kind{"zeros", "0", &bmi::ByteRunPath::zeros},
    Kind{"digits", "0123456789", &bmi::ByteRunPath::digits},
};

void fill_with(const char* members)
{
    const std::size_t count = std::strlen(members);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<unsigned char>(members[i % count]);
    }
}

// Milliseconds for 256 MiB, the median of the rounds; negative if a run was
// not the whole block, which would time something else.
double milliseconds(Run run)
{
    std::array<double, rounds> times{};
    for (double& time : times) {
        const double start = now_seconds();
        std::size_t found = 0;
        for (std::size_t n = 0; n < blocks_a_round; ++n) {
            found += run(block.data(), block.size());
        }
        time = (now_seconds() - start) * 1e3;
        if (found != blocks_a_round * block.size()) {
            return -1;
        }
    }
    std::sort(times.begin(), times.end());
    return times[rounds / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--taken") == 0) {
        const std::string_view name = bmi::long_run_path().name;
        std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: bench-byte_runs [--taken]\n");
        return 2;
    }
    std::printf("  %-26s", "block of");
    for (const bmi::ByteRunPath& path : bmi::byte_run_paths()) {
        std::printf(" %9.*s", static_cast<int>(path.name.size()), path.name.data());
    }
    std::printf("\n");
    for (const Kind& kind : kinds) {
        fill_with(kind.members);
        std::printf("  %-26s", kind.name);
        for (const bmi::ByteRunPath& path : bmi::byte_run_paths()) {
            if (!path.missing().empty()) {
                std::printf(" %9s", "-");
                continue;
            }
            const double time = milliseconds(path.*kind.run);
            if (time < 0) {
                std::fprintf(stderr, "bench-byte_runs: %.*s did not find the whole run of %s\n",
                             static_cast<int>(path.name.size()), path.name.data(), kind.name);
                return 1;
            }
            std::printf(" %9.2f", time);
        }
        std::printf("\n");
    }
    return 0;
}
