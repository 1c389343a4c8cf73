// The build's runs a word at a time: for targets without a vector path of
// their own, and for any build that asks for it (BMI_CHECK_PORTABLE_BYTE_RUNS).

#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"

namespace bmi {

std::size_t ByteRuns::spaces(const unsigned char* bytes, std::size_t size)
{
    return PortableByteRuns::spaces(bytes, size);
}

std::size_t ByteRuns::digits(const unsigned char* bytes, std::size_t size)
{
    return PortableByteRuns::digits(bytes, size);
}

std::size_t ByteRuns::zeros(const unsigned char* bytes, std::size_t size)
{
    return PortableByteRuns::zeros(bytes, size);
}

}  // namespace bmi
