// The console interface on Windows, in Win32 calls on the standard handles
// rather than the C runtime's text mode. The texts arrive as bytes in the
// encoding they name. A file or a pipe gets those bytes with each line feed as
// CR LF, as a Windows text stream writes it. A console gets the same texts as
// UTF-16 through WriteConsoleW, so that they read right whatever the
// console's output code page, and is read through ReadConsoleW, so that what
// was typed reaches the reader rather than the input code page's conversion
// of it; the console's own state (code pages, modes) is left as it was,
// since it outlives the program.

#include "console.hpp"
#include "console_calls.hpp"

#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace bmi {

static_assert(std::is_same_v<NativeHandle, HANDLE>, "native_handle.hpp must name Win32's HANDLE");

NativeHandle standard_input()
{
    return GetStdHandle(STD_INPUT_HANDLE);
}

NativeHandle standard_output()
{
    return GetStdHandle(STD_OUTPUT_HANDLE);
}

NativeHandle standard_error()
{
    return GetStdHandle(STD_ERROR_HANDLE);
}

// Standard input's buffer (standard_input_buffer.cpp) is aligned as
// console.hpp says, which is enough for the UTF-16 units that a console is
// read in (read_console).
static_assert(input_buffer_alignment % alignof(wchar_t) == 0);

namespace {

bool is_console(HANDLE handle)
{
    DWORD mode = 0;
    return console_calls().get_console_mode(handle, &mode) != 0;
}

bool is_pipe(HANDLE handle)
{
    return GetFileType(handle) == FILE_TYPE_PIPE;
}

// How long a pipe that is not ready is left before it is tried again. A
// pipe in PIPE_NOWAIT mode cannot be waited for: only a handle opened for
// overlapped I/O can, and the parent opened this one. A wait this short goes
// unnoticed by a person, and a hundred tries a second cost next to nothing.
constexpr DWORD not_ready_wait_ms = 10;

void wait_until_ready()
{
    Sleep(not_ready_wait_ms);
}

// A pipe's server end that the parent has made but no client has opened
// yet fails reads and writes with ERROR_PIPE_LISTENING: its other end is
// still to come, as a silent writer's data or a late reader.
bool other_end_still_to_come(DWORD error)
{
    return error == ERROR_PIPE_LISTENING;
}

// A pipe in PIPE_NOWAIT mode that is full takes nothing, successfully: its
// reader is still there, and the bytes go once it has read. Windows takes
// as much of a write as fits; wine takes a write only whole, and one bigger
// than the pipe's whole buffer never, however often it is tried, unless a
// read is waiting in the pipe. So after a write that took nothing the rest
// goes in ever smaller pieces, down to a byte, which any pipe with room
// takes; on Windows that costs only smaller writes. A reader that has gone
// makes the write fail (ERROR_NO_DATA), which ends the wait.
[[nodiscard]] bool write_bytes(HANDLE handle, const char* bytes, std::size_t size)
{
    std::size_t piece = size;
    while (size > 0) {
        const DWORD tried = static_cast<DWORD>(piece < size ? piece : size);
        DWORD written = 0;
        if (WriteFile(handle, bytes, tried, &written, nullptr) == 0) {
            if (!other_end_still_to_come(GetLastError())) {
                return false;
            }
            wait_until_ready();
            continue;
        }
        if (written == 0) {
            if (!is_pipe(handle)) {
                return false;
            }
            piece = tried > 1 ? tried / 2 : 1;
            wait_until_ready();
            continue;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

[[nodiscard]] bool write_units(HANDLE handle, const wchar_t* units, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        if (console_calls().write_console(handle, units, static_cast<DWORD>(size), &written, nullptr) == 0 ||
            written == 0) {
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

// Every 0x0A byte is a line feed: no byte of a UTF-8 character of more than
// one byte is below 0x80, and no second byte of a Shift_JIS one below 0x40.
[[nodiscard]] bool write_to_file(HANDLE handle, std::string_view text)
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
// does not cut a character in two.
std::size_t whole_characters(std::string_view text, std::size_t limit, TextEncoding encoding)
{
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t size = character_size(encoding, static_cast<unsigned char>(text[end]));
        if (end + size > limit) {
            break;
        }
        end += size;
    }
    return end < text.size() ? end : text.size();
}

[[nodiscard]] bool write_to_console(HANDLE handle, std::string_view text, TextEncoding encoding)
{
    // The encoding's number is its code page identifier.
    const UINT code_page = static_cast<UINT>(encoding);
    while (!text.empty()) {
        const std::size_t size = whole_characters(text, piece_size, encoding);
        // No character gives more UTF-16 units than it has bytes: one or two
        // bytes of code page 932 make one unit, and UTF-8 needs four bytes
        // for a pair of units.
        std::array<wchar_t, piece_size> wide;
        const int units = console_calls().multi_byte_to_wide_char(code_page, 0, text.data(), static_cast<int>(size),
                                                                  wide.data(), static_cast<int>(wide.size()));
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

// What stands for a typed character outside ASCII: a byte with which no
// number starts and no number goes on, as the character itself would be in
// either encoding.
constexpr unsigned char not_ascii = 0x80;

// The most UTF-16 units a console read asks for: a line as long as anyone
// types, and far less than Windows 7's console would take in one request
// (about 31,000 units). They take twice as many bytes of the input's buffer.
constexpr DWORD console_units = 4096;
static_assert(console_units * sizeof(wchar_t) <= input_buffer_size);

// Reads a line, or what is left of one, from a console. Each ASCII unit is
// its own byte; Ctrl-Z arrives as U+001A, with which no number starts, so it
// ends the dialogue just as the end of the input does.
//
// The units are read into the input's own buffer, and each is made a byte
// in place, in order: unit i lies at bytes 2i and 2i + 1, so byte i is
// written only once unit i has been read, and no later unit lies under it.
//
// With processed input (a console's default, left as it is), Ctrl-C is not
// put in the input: the console makes the pending read return successfully
// with no characters, and runs the control handler on a thread of its own,
// whose default ends the process with STATUS_CONTROL_C_EXIT. No key gives a
// read of nothing otherwise (Enter alone gives CR LF), so nothing here is the
// Ctrl-C: taking it for the end of the input would race that handler and
// write the failure line after the key. The program ends itself as the
// default handler would, whichever comes first, and installs no handler.
void read_console(HANDLE handle, ConsoleInput& input)
{
    DWORD count = 0;
    if (console_calls().read_console(handle, input.buffer.data(), console_units, &count, nullptr) == 0) {
        input.ended = true;
        input.failed = true;
        return;
    }
    if (count == 0) {
        ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    }
    for (DWORD i = 0; i < count; ++i) {
        wchar_t unit = 0;
        std::memcpy(&unit, input.buffer.data() + i * sizeof unit, sizeof unit);
        input.buffer[i] = unit < 0x80 ? static_cast<unsigned char>(unit) : not_ascii;
    }
    input.next = 0;
    input.end = count;
}

// Whether a pipe still has a writer: peeking at a pipe whose writer has gone
// fails with ERROR_BROKEN_PIPE.
bool writer_still_there(HANDLE pipe)
{
    DWORD available = 0;
    return PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) != 0;
}

// Whether a failed ReadFile met the end of the input rather than an error:
// a pipe whose writer has gone fails with ERROR_BROKEN_PIPE, and some files
// report their end as ERROR_HANDLE_EOF.
bool is_end_of_input(DWORD error)
{
    return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
}

// Whether a failed read is to be tried again after a wait: a pipe in
// PIPE_NOWAIT mode with nothing in it yet fails with ERROR_NO_DATA, and one
// whose writer is still to come with ERROR_PIPE_LISTENING. Once the writer
// has gone, the read fails with ERROR_BROKEN_PIPE instead, which ends the
// wait.
bool not_ready_yet(DWORD error)
{
    return error == ERROR_NO_DATA || other_end_still_to_come(error);
}

// Reads a file or a pipe. Its end, and a pipe whose writer has gone, are the
// end of the input; any other failure is a read error. A message-mode pipe's
// message longer than the buffer fills it and fails with ERROR_MORE_DATA:
// those bytes are data, and the next read takes the rest of the message. A
// pipe's writer may write nothing at all, which reads as nothing and is no
// end while the writer is there (wine reads a Unix pipe's end as nothing,
// successfully, and peeking tells it from such a write).
void read_file(HANDLE handle, ConsoleInput& input)
{
    const bool pipe = is_pipe(handle);
    for (;;) {
        DWORD count = 0;
        if (ReadFile(handle, input.buffer.data(), static_cast<DWORD>(input.buffer.size()), &count, nullptr) == 0) {
            const DWORD error = GetLastError();
            if (not_ready_yet(error)) {
                wait_until_ready();
                continue;
            }
            if (error != ERROR_MORE_DATA) {
                input.ended = true;
                input.failed = !is_end_of_input(error);
                return;
            }
        }
        if (count > 0) {
            input.next = 0;
            input.end = count;
            return;
        }
        if (!pipe || !writer_still_there(handle)) {
            input.ended = true;
            return;
        }
    }
}

}  // namespace

namespace detail {

bool refill(ConsoleInput& input)
{
    if (input.ended) {
        return false;
    }
    if (is_console(input.handle)) {
        read_console(input.handle, input);
    } else {
        read_file(input.handle, input);
    }
    return !input.ended;
}

}  // namespace detail

bool write_text(NativeHandle stream, std::string_view text, TextEncoding encoding)
{
    return is_console(stream) ? write_to_console(stream, text, encoding) : write_to_file(stream, text);
}

bool close_output(NativeHandle /*stream*/)
{
    // A standard handle is the C runtime's too, which closes it at exit: a
    // CloseHandle here would be a second close, and on Windows it reports no
    // lost data. WriteFile has already reported any failure to hand the
    // bytes over.
    return true;
}

ConsoleCalls& console_calls()
{
    static ConsoleCalls calls;
    return calls;
}

}  // namespace bmi
