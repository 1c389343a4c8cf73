#include "code_page_932.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace bmi::testing {

namespace {

constexpr UINT code_page_932 = 932;

// Both conversions pass through UTF-16, and fail on any byte or character
// without a form in the other encoding.
std::optional<std::wstring> to_utf16(UINT code_page, std::string_view text)
{
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (units <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), units);
    return wide;
}

std::optional<std::string> from_utf16(UINT code_page, const std::wstring& wide)
{
    if (wide.empty()) {
        return std::string();
    }
    const int units = static_cast<int>(wide.size());
    // Code page 932 has no flag for a strict conversion: a character without
    // a form there shows up as the default character instead.
    BOOL defaulted = FALSE;
    BOOL* const used_default = code_page == CP_UTF8 ? nullptr : &defaulted;
    const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : 0;
    const int size = WideCharToMultiByte(code_page, flags, wide.data(), units, nullptr, 0, nullptr, used_default);
    if (size <= 0 || defaulted != FALSE) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(code_page, flags, wide.data(), units, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace

bool has_code_page_932_converter()
{
    return IsValidCodePage(code_page_932) != 0;
}

std::optional<std::string> utf8_to_code_page_932(std::u8string_view text)
{
    const std::optional<std::wstring> wide =
        to_utf16(CP_UTF8, {reinterpret_cast<const char*>(text.data()), text.size()});
    return wide ? from_utf16(code_page_932, *wide) : std::nullopt;
}

std::optional<std::string> code_page_932_to_utf8(std::string_view text)
{
    const std::optional<std::wstring> wide = to_utf16(code_page_932, text);
    return wide ? from_utf16(CP_UTF8, *wide) : std::nullopt;
}

}  // namespace bmi::testing
