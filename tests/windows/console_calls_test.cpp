// The Windows console layer on a console of the test's own, put in the place
// of Win32's calls (src/windows/console_calls.hpp): one whose read or write
// fails, as wine's console never does; one whose conversion refuses the flags
// that Windows refuses with UTF-8, which wine takes; and one that keeps every
// unit written to it, so that the line ends can be read as the console gets
// them, which a terminal under wine shows the same whatever they are.

#include "console.hpp"
#include "console_calls.hpp"
#include "dialogue.hpp"
#include "program_list.hpp"
#include "texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A handle that names no object of the system's, and that the test's
// GetConsoleMode alone takes for a console.
int test_console_object = 0;
const HANDLE test_console = &test_console_object;

struct TestConsole {
    std::vector<std::wstring> typed;         // a line for each read, in turn
    bool read_fails = false;                 // a read fails instead
    bool write_fails = false;                // each write fails
    bool failed_write_returns_true = false;  // as if it had written nothing
    bool conversion_fails = false;
    std::wstring shown;  // every unit written
};

TestConsole console;

WINBOOL WINAPI get_console_mode(HANDLE handle, LPDWORD mode)
{
    *mode = 0;
    return handle == test_console ? TRUE : FALSE;
}

WINBOOL WINAPI read_console(HANDLE /*handle*/, LPVOID units, DWORD size, LPDWORD count, LPVOID /*control*/)
{
    if (console.read_fails) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // A read past the lines typed would wait for ever at a real console;
    // here it fails the test, which the program's read error then ends.
    if (console.typed.empty()) {
        ADD_FAILURE() << "read past the lines typed";
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::wstring& line = console.typed.front();
    const DWORD taken = std::min<DWORD>(size, static_cast<DWORD>(line.size()));
    std::copy_n(line.data(), taken, static_cast<wchar_t*>(units));
    line.erase(0, taken);
    if (line.empty()) {
        console.typed.erase(console.typed.begin());
    }
    *count = taken;
    return TRUE;
}

WINBOOL WINAPI write_console(HANDLE /*handle*/, const VOID* units, DWORD size, LPDWORD written, LPVOID /*reserved*/)
{
    if (console.write_fails) {
        *written = 0;
        if (console.failed_write_returns_true) {
            return TRUE;
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    console.shown.append(static_cast<const wchar_t*>(units), size);
    *written = size;
    return TRUE;
}

// Windows' own rule, which wine does not keep: with UTF-8 (and a few other
// code pages) the only flag allowed is MB_ERR_INVALID_CHARS.
int WINAPI multi_byte_to_wide_char(UINT code_page, DWORD flags, LPCCH bytes, int size, LPWSTR units, int room)
{
    if (console.conversion_fails || (code_page == CP_UTF8 && (flags & ~DWORD{MB_ERR_INVALID_CHARS}) != 0)) {
        SetLastError(console.conversion_fails ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_FLAGS);
        return 0;
    }
    return MultiByteToWideChar(code_page, flags, bytes, size, units, room);
}

// The text as Win32 converts it, with CR before each LF.
std::wstring as_shown(std::string_view text, bmi::TextEncoding encoding)
{
    std::wstring units(text.size(), L'\0');
    const int size = MultiByteToWideChar(static_cast<UINT>(encoding), 0, text.data(), static_cast<int>(text.size()),
                                         units.data(), static_cast<int>(units.size()));
    units.resize(static_cast<std::size_t>(size));
    std::wstring shown;
    for (const wchar_t unit : units) {
        if (unit == L'\n') {
            shown += L'\r';
        }
        shown += unit;
    }
    return shown;
}

class TestConsoleCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        console = TestConsole{};
        bmi::console_calls() = {&get_console_mode, &read_console, &write_console, &multi_byte_to_wide_char};
    }
    void TearDown() override { bmi::console_calls() = saved_; }

private:
    bmi::ConsoleCalls saved_ = bmi::console_calls();
};

// A failed read may have lost the rest of an answer: the input has ended,
// and in an error, not at its end.
TEST_F(TestConsoleCalls, AFailedReadIsAReadError)
{
    console.read_fails = true;
    bmi::ConsoleInput input{.handle = test_console, .buffer = bmi::standard_input_buffer()};
    EXPECT_EQ(bmi::read_byte(input), -1);
    EXPECT_TRUE(input.ended);
    EXPECT_TRUE(input.failed);
}

// A failed write is a failure, whether the console says so or takes nothing;
// and so is a text that cannot be converted.
TEST_F(TestConsoleCalls, AFailedWriteOrConversionIsAFailure)
{
    console.write_fails = true;
    EXPECT_FALSE(bmi::write_text(test_console, "60\n", bmi::TextEncoding::utf8)) << "the write failed";
    console.failed_write_returns_true = true;
    EXPECT_FALSE(bmi::write_text(test_console, "60\n", bmi::TextEncoding::utf8)) << "nothing was written";
    console = TestConsole{};
    console.conversion_fails = true;
    EXPECT_FALSE(bmi::write_text(test_console, "60\n", bmi::TextEncoding::utf8)) << "the conversion failed";
    EXPECT_EQ(console.shown, L"");
}

// Each text reaches the console as its UTF-16 units, converted with the
// flags Windows takes for the code page, and with a CR before each LF and
// before nothing else: a console with DISABLE_NEWLINE_AUTO_RETURN moves to
// the line's start only at a CR.
TEST_F(TestConsoleCalls, EachTextReachesTheConsoleAsUtf16WithCrLf)
{
    for (const bmi::testing::ProgramEntry& program : bmi::testing::program_list) {
        const bmi::Texts* texts = program.texts;
        for (const std::string_view text : {texts->banner, texts->rule, texts->weight_prompt, texts->normal,
                                            texts->read_failed, std::string_view{"\t1\v2\f3\r4\n"}}) {
            console.shown.clear();
            ASSERT_TRUE(bmi::write_text(test_console, text, texts->encoding));
            EXPECT_EQ(console.shown, as_shown(text, texts->encoding)) << static_cast<unsigned>(texts->encoding);
        }
    }
}

// What is typed reaches the dialogue through the console's own read, the
// seam's, a line a read with its CR LF: the answers, characters outside ASCII
// (full-width digits, no number), and Ctrl-Z then Enter, which ends the input
// as at a Windows console.
TEST_F(TestConsoleCalls, TheDialogueReadsWhatIsTypedAtTheConsole)
{
    struct Row {
        const char* name;
        std::vector<std::wstring> typed;
        bool verdict;  // the normal build's, else the weight's failure line
    };
    for (const bmi::testing::ProgramEntry& program : bmi::testing::program_list) {
        const bmi::Texts* texts = program.texts;
        for (const Row& row :
             {Row{"answers on two lines", {L"60\r\n", L"170\r\n"}, true},
              Row{"answers on one line", {L"60 170\r\n"}, true}, Row{"full-width digits", {L"\uFF16\uFF10\r\n"}, false},
              Row{"Ctrl-Z then Enter", {L"\x1A\r\n"}, false}}) {
            SCOPED_TRACE(row.name);
            console = TestConsole{};
            console.typed = row.typed;
            const int status = bmi::run_dialogue_on_streams(*texts, test_console, test_console, test_console);
            std::wstring expected = as_shown(texts->banner, texts->encoding) + as_shown(texts->rule, texts->encoding) +
                                    as_shown(texts->weight_prompt, texts->encoding);
            if (row.verdict) {
                expected += as_shown(texts->height_prompt, texts->encoding) + as_shown(texts->normal, texts->encoding);
            } else {
                expected += as_shown(texts->weight_not_a_number, texts->encoding);
            }
            EXPECT_EQ(console.shown, expected);
            EXPECT_EQ(status, row.verdict ? bmi::exit_success : bmi::exit_failure);
            EXPECT_TRUE(console.typed.empty()) << "a line typed was not read";
        }
    }
}

}  // namespace
