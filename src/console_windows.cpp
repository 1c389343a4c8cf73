// The console interface on Windows, in Win32 calls on the standard handles
// rather than the C runtime's text mode. The texts arrive as Shift_JIS bytes.
// A file or a pipe gets those bytes with each line feed as CR LF, as a Windows
// text stream writes it. A console gets the same texts as UTF-16 through
// WriteConsoleW, so that they read right whatever the console's output code
// page; the console's own state (code pages, modes) is left as it was, since
// it outlives the program.

#include "console.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace bmi {

namespace {

// The code page of every text the program writes.
constexpr UINT texts_code_page = 932;

// The dialogue names the standard streams by their POSIX numbers.
HANDLE standard_handle(int stream)
{
    switch (stream) {
    case 0:
        return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
        return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
        return GetStdHandle(STD_ERROR_HANDLE);
    default:
        return INVALID_HANDLE_VALUE;
    }
}

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

bool write_bytes(HANDLE handle, const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (WriteFile(handle, bytes, static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0) {
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool write_units(HANDLE handle, const wchar_t* units, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (WriteConsoleW(handle, units, static_cast<DWORD>(size), &written, nullptr) == 0 || written == 0) {
            return false;
        }
        units += written;
        size -= written;
    }
    return true;
}

// A text is written a piece at a time through a buffer of this size, so
// that a short text, every text the program has, is one write.
constexpr std::size_t piece_size = 256;

// Every 0x0A byte is a line feed: no second byte of a Shift_JIS character is
// below 0x40.
bool write_to_file(HANDLE handle, std::string_view text)
{
    std::array<char, 2 * piece_size> piece;  // CR LF for each line feed
    while (!text.empty()) {
        std::size_t size = 0;
        std::size_t taken = 0;
        for (; taken < text.size() && taken < piece_size; ++taken) {
            if (text[taken] == '\n') {
                piece[size++] = '\r';
            }
            piece[size++] = text[taken];
        }
        if (!write_bytes(handle, piece.data(), size)) {
            return false;
        }
        text.remove_prefix(taken);
    }
    return true;
}

// The length of the longest start of `text`, at most `limit` bytes, that
// does not cut a two-byte character in two.
std::size_t whole_characters(std::string_view text, std::size_t limit)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t size = IsDBCSLeadByteEx(texts_code_page, static_cast<BYTE>(text[end])) != 0 ? 2 : 1;
        if (end + size > limit) {
            break;
        }
        end += size;
    }
    return end < text.size() ? end : text.size();
}

bool write_to_console(HANDLE handle, std::string_view text)
{
    while (!text.empty()) {
        const std::size_t size = whole_characters(text, piece_size);
        // Code page 932 maps each character, of one byte or two, to one
        // UTF-16 unit.
        std::array<wchar_t, piece_size> wide;
        const int units = MultiByteToWideChar(texts_code_page, 0, text.data(), static_cast<int>(size), wide.data(),
                                              static_cast<int>(wide.size()));
        if (units <= 0) {
            return false;
        }
        std::array<wchar_t, 2 * piece_size> line;  // CR LF for each line feed
        std::size_t line_size = 0;
        for (int i = 0; i < units; ++i) {
            if (wide[static_cast<std::size_t>(i)] == L'\n') {
                line[line_size++] = L'\r';
            }
            line[line_size++] = wide[static_cast<std::size_t>(i)];
        }
        if (!write_units(handle, line.data(), line_size)) {
            return false;
        }
        text.remove_prefix(size);
    }
    return true;
}

}  // namespace

namespace detail {

bool refill(ConsoleInput& input)
{
    if (input.ended) {
        return false;
    }
    const HANDLE handle = standard_handle(input.descriptor);
    DWORD count = 0;
    // A pipe whose writer has gone fails with ERROR_BROKEN_PIPE: that, and
    // any other failure, is the end of the input. A console's Ctrl-Z Enter
    // comes as the byte 0x1A, with which no number starts, so it ends the
    // dialogue just as the end of the input does.
    if (ReadFile(handle, input.buffer.data(), static_cast<DWORD>(input.buffer.size()), &count, nullptr) != 0 &&
        count > 0) {
        input.next = 0;
        input.end = count;
        return true;
    }
    input.ended = true;
    return false;
}

}  // namespace detail

bool write_text(int descriptor, std::string_view text)
{
    const HANDLE handle = standard_handle(descriptor);
    return is_console(handle) ? write_to_console(handle, text) : write_to_file(handle, text);
}

bool close_output(int descriptor)
{
    // WriteFile has already reported any failure to hand the bytes over;
    // closing a console would only cut the program off from it.
    const HANDLE handle = standard_handle(descriptor);
    return is_console(handle) || CloseHandle(handle) != 0;
}

}  // namespace bmi
