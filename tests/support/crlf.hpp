#pragma once

#include <string>
#include <string_view>

namespace bmi::testing {

// The text with each line feed as CR LF: as a terminal shows what a program
// writes, and as a Windows text stream writes it.
inline std::string with_crlf(std::string_view text)
{
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

}  // namespace bmi::testing
