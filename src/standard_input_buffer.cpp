// Standard input's buffer, the same on every platform: what console.hpp
// says of it is all there is to it, whichever console layer reads into it.

#include "console.hpp"

#include <array>

namespace bmi {

std::span<unsigned char, input_buffer_size> standard_input_buffer()
{
    alignas(input_buffer_alignment) static std::array<unsigned char, input_buffer_size> buffer;
    return buffer;
}

}  // namespace bmi
