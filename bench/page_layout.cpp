// How a file lies in the page cache: how many of its pages are in large
// folios (a folio of more than one page, which the kernel copies from in one
// piece), from the flags of each page's frame in /proc/kpageflags.
//
//   bench-page_layout FILE
//
// Prints "LARGE PAGES": the file's pages in large folios, and all its pages;
// or "unknown" where the system does not show a page's frame (reading
// /proc/self/pagemap's frame numbers and /proc/kpageflags needs root). Each
// page is mapped and read once to find its frame; that reads what the page
// cache holds and changes nothing in it.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// /proc/self/pagemap: one 64-bit entry a virtual page, the page present in
// bit 63 and its frame in bits 0 to 54 (0 unless the reader may see frames).
constexpr std::uint64_t present = std::uint64_t{1} << 63;
constexpr std::uint64_t frame_bits = (std::uint64_t{1} << 55) - 1;
// /proc/kpageflags: one 64-bit set of flags a frame; a page of a large folio
// is its head or one of its tails (linux/kernel-page-flags.h).
constexpr std::uint64_t compound_head = std::uint64_t{1} << 15;
constexpr std::uint64_t compound_tail = std::uint64_t{1} << 16;

bool read_entry(int fd, std::uint64_t index, std::uint64_t& entry)
{
    const auto offset = static_cast<off_t>(index * sizeof entry);
    return pread(fd, &entry, sizeof entry, offset) == static_cast<ssize_t>(sizeof entry);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-page_layout FILE\n");
        return 2;
    }
    const int file = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (file < 0 || fstat(file, &status) != 0 || status.st_size <= 0) {
        std::fprintf(stderr, "bench-page_layout: cannot read %s: %s\n", argv[1], std::strerror(errno));
        return 1;
    }
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::size_t pages = (size + page - 1) / page;
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, file, 0);
    const int pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    const int flags = open("/proc/kpageflags", O_RDONLY | O_CLOEXEC);
    if (mapped == MAP_FAILED || pagemap < 0 || flags < 0) {
        std::printf("unknown\n");
        return 0;
    }
    const auto* bytes = static_cast<const volatile unsigned char*>(mapped);
    const std::uint64_t first = reinterpret_cast<std::uintptr_t>(mapped) / page;
    std::size_t large = 0;
    for (std::size_t i = 0; i < pages; ++i) {
        static_cast<void>(bytes[i * page]);  // maps the page
        std::uint64_t entry = 0;
        std::uint64_t page_flags = 0;
        if (!read_entry(pagemap, first + i, entry) || (entry & present) == 0 || (entry & frame_bits) == 0 ||
            !read_entry(flags, entry & frame_bits, page_flags)) {
            std::printf("unknown\n");
            return 0;
        }
        if ((page_flags & (compound_head | compound_tail)) != 0) {
            ++large;
        }
    }
    std::printf("%zu %zu\n", large, pages);
    return 0;
}
