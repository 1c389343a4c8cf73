#pragma once

// The dialogue fuzz target's input: which program runs, by which entry, how
// its streams behave, and the bytes of standard input. Laid out as
//
//   byte 0       the program: its place in tests/support/program_list.hpp,
//                the byte modulo the number of programs
//   byte 1       choices: bit 0, the entry (0 run_dialogue_on_streams on
//                descriptors of its own, 1 run_dialogue on the standard
//                streams); bits 1-2, what closing standard output does (0 and
//                1 succeed, 2 is interrupted, 3 fails); bit 3, how a full
//                stream fails (0 an error, 1 not ready, then the wait for it
//                fails); bits 4-5, what standard input is (0 and 2 a file, 1
//                a pipe of 64 KiB that may be grown, 3 one that may not)
//   byte 2       the room on standard output: 0 none set; n, the first n - 1
//                bytes are taken, and every write after them fails
//   byte 3       the same for standard error
//   byte 4       R, then R bytes: what standard input's reads meet, in order
//   next byte    W, then W bytes: what the writes meet, in order, whichever
//                stream they go to
//   the rest     standard input
//
// and a missing byte reads as 0. Each read event is one byte:
//
//   0            interrupted by a signal (EINTR)
//   1, 2         not ready (EAGAIN); the wait then finds it ready, at once (1)
//                or after one interruption (2)
//   3            not ready, and then the wait fails
//   4            a read error (EIO)
//   5            the end of the input, whatever is left of it (as Ctrl-D at a
//                terminal)
//   6 to 205     the next 1 to 200 bytes come, in as many reads as it takes
//   206 to 255   the same for 2^(8 + k / 3) + k % 3 - 1 bytes, k = byte - 206:
//                on both sides of each power of two from 256 to 2^24, past
//                the program's buffer
//
// and once they are all met, the rest of the input comes at once, then its
// end. Each write event is one byte, met by one write:
//
//   0            interrupted
//   1, 2         not ready, then ready, as for a read
//   3 to 255     cut short to at most byte - 2 bytes
//
// and once they are all met, each write takes all it is given. A stream's
// failure stands apart from these, at a place in the stream and not at a
// call, so that the outcome does not depend on how the program cuts its
// texts into writes.

#include "program_list.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bmi::fuzzing {

enum class Entry { on_streams, run_dialogue };
enum class Close { succeeds, interrupted, fails };
enum class FullStream { error, wait_fails };
enum class InputKind { file, pipe, pipe_that_stays };

// At most this many bytes come before the next event.
struct Bytes {
    std::size_t most;
};
struct Interrupted {};
// Not ready; the wait for the stream finds it ready, perhaps only after a
// signal has interrupted it once.
struct NotReady {
    bool wait_interrupted;
};
// Standard input not ready, and the wait for it fails.
struct WaitFails {};
struct ReadError {};
struct EarlyEnd {};

using ReadEvent = std::variant<Bytes, Interrupted, NotReady, WaitFails, ReadError, EarlyEnd>;
using WriteEvent = std::variant<Bytes, Interrupted, NotReady>;

struct DialogueInput {
    std::size_t program = 0;  // its place in program_list
    Entry entry = Entry::on_streams;
    Close close = Close::succeeds;
    FullStream full = FullStream::error;
    InputKind input_kind = InputKind::file;
    // How many bytes each stream takes before its writes fail; no limit when empty.
    std::optional<std::size_t> output_room;
    std::optional<std::size_t> errors_room;
    std::vector<ReadEvent> reads;
    std::vector<WriteEvent> writes;
    std::string_view input;
};

namespace detail {

constexpr std::uint8_t first_read_size = 6;
constexpr std::size_t small_sizes = 200;
constexpr std::uint8_t first_write_size = 3;

constexpr std::size_t large_read_size(unsigned k)
{
    return (std::size_t{1} << (8 + k / 3)) + k % 3 - 1;
}

}  // namespace detail

inline ReadEvent read_event(std::uint8_t byte)
{
    switch (byte) {
    case 0:
        return Interrupted{};
    case 1:
    case 2:
        return NotReady{byte == 2};
    case 3:
        return WaitFails{};
    case 4:
        return ReadError{};
    case 5:
        return EarlyEnd{};
    default:
        break;
    }
    const unsigned code = byte - detail::first_read_size;
    return Bytes{code < detail::small_sizes ? code + 1 : detail::large_read_size(code - detail::small_sizes)};
}

inline WriteEvent write_event(std::uint8_t byte)
{
    if (byte == 0) {
        return Interrupted{};
    }
    if (byte < detail::first_write_size) {
        return NotReady{byte == 2};
    }
    return Bytes{std::size_t{byte} - 2U};
}

inline DialogueInput decode_dialogue_input(std::span<const std::uint8_t> data)
{
    std::size_t at = 0;
    const auto next = [&] { return at < data.size() ? data[at++] : std::uint8_t{0}; };
    const auto room = [](std::uint8_t byte) {
        return byte == 0 ? std::nullopt : std::optional<std::size_t>(byte - 1U);
    };
    DialogueInput decoded;
    decoded.program = next() % testing::program_list.size();
    const std::uint8_t choices = next();
    decoded.entry = (choices & 1U) != 0 ? Entry::run_dialogue : Entry::on_streams;
    constexpr Close closes[] = {Close::succeeds, Close::succeeds, Close::interrupted, Close::fails};
    decoded.close = closes[(choices >> 1U) & 3U];
    decoded.full = (choices & 8U) != 0 ? FullStream::wait_fails : FullStream::error;
    constexpr InputKind kinds[] = {InputKind::file, InputKind::pipe, InputKind::file, InputKind::pipe_that_stays};
    decoded.input_kind = kinds[(choices >> 4U) & 3U];
    decoded.output_room = room(next());
    decoded.errors_room = room(next());
    for (std::uint8_t count = next(); count > 0 && at < data.size(); --count) {
        decoded.reads.push_back(read_event(next()));
    }
    for (std::uint8_t count = next(); count > 0 && at < data.size(); --count) {
        decoded.writes.push_back(write_event(next()));
    }
    const std::size_t start = std::min(at, data.size());
    decoded.input = {reinterpret_cast<const char*>(data.data()) + start, data.size() - start};
    return decoded;
}

namespace detail {

inline std::uint8_t read_event_byte(const ReadEvent& event)
{
    if (const auto* bytes = std::get_if<Bytes>(&event)) {
        if (bytes->most >= 1 && bytes->most <= small_sizes) {
            return static_cast<std::uint8_t>(first_read_size + bytes->most - 1);
        }
        for (unsigned k = 0; first_read_size + small_sizes + k <= 255; ++k) {
            if (large_read_size(k) == bytes->most) {
                return static_cast<std::uint8_t>(first_read_size + small_sizes + k);
            }
        }
        throw std::invalid_argument("no read event brings " + std::to_string(bytes->most) + " bytes");
    }
    if (const auto* not_ready = std::get_if<NotReady>(&event)) {
        return not_ready->wait_interrupted ? 2 : 1;
    }
    return std::holds_alternative<Interrupted>(event) ? 0
           : std::holds_alternative<WaitFails>(event) ? 3
           : std::holds_alternative<ReadError>(event) ? 4
                                                      : 5;
}

inline std::uint8_t write_event_byte(const WriteEvent& event)
{
    if (const auto* bytes = std::get_if<Bytes>(&event)) {
        if (bytes->most < 1 || bytes->most > 255 - 2) {
            throw std::invalid_argument("no write event cuts a write to " + std::to_string(bytes->most) + " bytes");
        }
        return static_cast<std::uint8_t>(bytes->most + 2);
    }
    if (const auto* not_ready = std::get_if<NotReady>(&event)) {
        return not_ready->wait_interrupted ? 2 : 1;
    }
    return 0;
}

inline std::uint8_t room_byte(const std::optional<std::size_t>& room)
{
    if (room && *room >= 255) {
        throw std::invalid_argument("no room byte gives " + std::to_string(*room) + " bytes");
    }
    return room ? static_cast<std::uint8_t>(*room + 1) : 0;
}

inline std::uint8_t choices_byte(const DialogueInput& input)
{
    const unsigned entry = input.entry == Entry::run_dialogue ? 1 : 0;
    const unsigned close = input.close == Close::succeeds ? 0 : input.close == Close::interrupted ? 2 : 3;
    const unsigned full = input.full == FullStream::wait_fails ? 1 : 0;
    const unsigned kind = input.input_kind == InputKind::pipe              ? 1
                          : input.input_kind == InputKind::pipe_that_stays ? 3
                                                                           : 0;
    return static_cast<std::uint8_t>(entry | close << 1U | full << 3U | kind << 4U);
}

}  // namespace detail

// The bytes that decode_dialogue_input reads as `input`, for the seeds. A
// size or a room that no byte gives, or more than 255 events of either kind,
// cannot be written.
inline std::string encode_dialogue_input(const DialogueInput& input)
{
    if (input.reads.size() > 255 || input.writes.size() > 255) {
        throw std::invalid_argument("more events than a dialogue input holds");
    }
    std::string bytes;
    const auto put = [&bytes](std::uint8_t byte) { bytes.push_back(static_cast<char>(byte)); };
    if (input.program >= testing::program_list.size()) {
        throw std::invalid_argument("no program " + std::to_string(input.program) + " in program_list");
    }
    put(static_cast<std::uint8_t>(input.program));
    put(detail::choices_byte(input));
    put(detail::room_byte(input.output_room));
    put(detail::room_byte(input.errors_room));
    put(static_cast<std::uint8_t>(input.reads.size()));
    for (const ReadEvent& event : input.reads) {
        put(detail::read_event_byte(event));
    }
    put(static_cast<std::uint8_t>(input.writes.size()));
    for (const WriteEvent& event : input.writes) {
        put(detail::write_event_byte(event));
    }
    return bytes + std::string(input.input);
}

}  // namespace bmi::fuzzing
