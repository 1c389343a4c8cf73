#pragma once

// The x86-64 build's paths for the runs of byte_runs.hpp, each with the
// functions of ByteRuns and in the folder of its instruction set; ByteRuns
// itself takes the widest of them that the processor has
// (x86_64/byte_runs.cpp). Each reads bytes[0, size) and nothing past it.

#include <cstddef>

namespace bmi {

// 16 bytes a vector, with SSE2, which every x86-64 processor has.
struct Sse2ByteRuns {
    static std::size_t spaces(const unsigned char* bytes, std::size_t size);
    static std::size_t digits(const unsigned char* bytes, std::size_t size);
    static std::size_t zeros(const unsigned char* bytes, std::size_t size);
};

// 32 bytes a vector, with AVX2: to be called only where the processor has it
// and the system saves its registers (x86_64/processor_support.hpp).
struct Avx2ByteRuns {
    static std::size_t spaces(const unsigned char* bytes, std::size_t size);
    static std::size_t digits(const unsigned char* bytes, std::size_t size);
    static std::size_t zeros(const unsigned char* bytes, std::size_t size);
};

// 64 bytes a vector, with AVX-512BW: likewise.
struct Avx512bwByteRuns {
    static std::size_t spaces(const unsigned char* bytes, std::size_t size);
    static std::size_t digits(const unsigned char* bytes, std::size_t size);
    static std::size_t zeros(const unsigned char* bytes, std::size_t size);
};

}  // namespace bmi
