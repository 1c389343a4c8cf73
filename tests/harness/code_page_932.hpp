#pragma once

// Conversions between UTF-8 and code page 932 by the platform's own
// converter, independent of the program: the C library's iconv on POSIX
// (posix/code_page_932.cpp), MultiByteToWideChar and WideCharToMultiByte on
// Windows (windows/code_page_932.cpp).

#include <optional>
#include <string>
#include <string_view>

namespace bmi::testing {

// False where the platform has no converter for code page 932, as a cross
// toolchain's C library, run under an emulator, may come without.
bool has_code_page_932_converter();

// Empty when there is no converter, or the text has no form in the other
// encoding. UTF-8 comes back as plain bytes, which GoogleTest can print.
std::optional<std::string> utf8_to_code_page_932(std::u8string_view text);
std::optional<std::string> code_page_932_to_utf8(std::string_view text);

}  // namespace bmi::testing
