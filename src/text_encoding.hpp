#pragma once

// The encoding a program's texts are in. Each is numbered by its code page
// identifier, so that a console layer that converts by code page takes the
// number as it is and names no code page of its own.

#include <cstddef>

namespace bmi {

enum class TextEncoding : unsigned {
    code_page_932 = 932,  // Shift_JIS as Microsoft extends it
    utf8 = 65001,
};

// How many bytes the character that starts with `lead` takes, so that a text
// can be cut into pieces without cutting a character in two. Only the texts'
// own, well-formed bytes are ever asked about.
constexpr std::size_t character_size(TextEncoding encoding, unsigned char lead)
{
    if (encoding == TextEncoding::code_page_932) {
        return (lead >= 0x81 && lead <= 0x9f) || (lead >= 0xe0 && lead <= 0xfc) ? 2 : 1;
    }
    if (lead >= 0xf0) {
        return 4;
    }
    if (lead >= 0xe0) {
        return 3;
    }
    return lead >= 0xc0 ? 2 : 1;
}

}  // namespace bmi
