#pragma once

// The pipes that a Windows parent can give the program, each made with
// CreateNamedPipe: the parent (windows/pipe_parent.cpp, a Windows program)
// makes the pipes of the scenario it is named and starts the program with
// them, and the Windows program tests (tests/windows_pipe_test.cpp) run it and
// judge what the program did. The program's ends are the pipes' server ends,
// which carry the mode; the parent holds the client ends.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bmi::testing {

enum class PipeMode {
    byte,     // PIPE_TYPE_BYTE, blocking
    message,  // PIPE_TYPE_MESSAGE read as messages (PIPE_READMODE_MESSAGE), blocking
    no_wait,  // PIPE_TYPE_BYTE in PIPE_NOWAIT mode: a call that cannot go on at once returns
};

// After waiting `after_ms`, one WriteFile of `text`: on a message-mode pipe,
// one message, and an empty text an empty message.
struct PipeWrite {
    int after_ms;
    std::string text;
};

// Standard input: the parent writes `writes`, then closes its end. Until
// `writer_connects_after_ms` the parent has not opened its end, and the
// program's is listening.
struct InputPipe {
    PipeMode mode;
    std::vector<PipeWrite> writes;
    int writer_connects_after_ms = 0;
};

enum class Reader {
    drains,  // reads until the program's end is closed
    // Reads only what is there, as PeekNamedPipe tells it, until the
    // program's end is closed: as a parent that polls its pipes does. No
    // read of its waits in the pipe, which wine would hand a write of any
    // size.
    peeks,
    leaves,  // closes its end without reading
};

// Standard output, whose buffer holds `buffer_size` bytes. The parent opens
// its end after `reader_connects_after_ms`, and then, after
// `reader_acts_after_ms` more, drains it or leaves.
struct OutputPipe {
    PipeMode mode;
    std::uint32_t buffer_size = 4096;
    int reader_connects_after_ms = 0;
    int reader_acts_after_ms = 0;
    Reader reader = Reader::drains;
};

struct PipeScenario {
    const char* name;
    InputPipe input;
    OutputPipe output{PipeMode::byte};
};

// A message longer than any buffer the program might read it with: the
// weight, padded with a mebibyte of zeros after its full stop.
inline std::string long_weight_message()
{
    return "60." + std::string(std::size_t{1} << 20, '0') + "\n";
}

// Each a dialogue that, read whole, answers 60 kg and 170 cm but where it
// says otherwise; the test says what each must end in.
// clang-format off
inline const std::vector<PipeScenario> pipe_scenarios{
    // One message far longer than the buffer, an empty message, then the height.
    {"MessageLongerThanTheBuffer", {PipeMode::message, {{0, long_weight_message()}, {0, ""}, {0, "170\n"}}}},
    // Answers in pieces that cut them in two.
    {"BytePipeInPieces", {PipeMode::byte, {{0, "6"}, {200, "0\n17"}, {200, "0\n"}}}},
    // Nothing to read for a second before each answer.
    {"NoWaitInputAnswersLate", {PipeMode::no_wait, {{1000, "60\n"}, {1000, "170\n"}}}},
    // The end of the input right after a read shorter than the one before
    // it, whose bytes lie past the end: "1 " would make the height 171, and
    // "0.170" a height of 0.17.
    {"BytePipeEndsAfterAShorterRead", {PipeMode::byte, {{0, "6e1 "}, {300, "17"}}}},
    {"BytePipeEndsInTheWeightAfterAShorterRead", {PipeMode::byte, {{0, "60.170"}, {300, "0"}}}},
    // The writer leaves a second after the weight, without the height.
    {"NoWaitInputWriterLeaves", {PipeMode::no_wait, {{0, "60\n"}, {1000, ""}}}},
    // No writer at all for a second.
    {"InputWriterConnectsLate", {PipeMode::byte, {{0, "60\n170\n"}}, 1000}},
    // Room for any one text but not for all: full until read two seconds later.
    {"NoWaitOutputFullUntilRead", {PipeMode::byte, {{0, "60\n170\n"}}},
     {PipeMode::no_wait, 80, 0, 2000, Reader::drains}},
    // Room for less than any one text, and a reader that polls.
    {"NoWaitOutputSmallerThanEachText", {PipeMode::byte, {{0, "60\n170\n"}}},
     {PipeMode::no_wait, 16, 0, 1000, Reader::peeks}},
    // Full, and its reader leaves without reading.
    {"NoWaitOutputReaderLeaves", {PipeMode::byte, {{0, "60\n170\n"}}},
     {PipeMode::no_wait, 16, 0, 500, Reader::leaves}},
    // No reader at all for two seconds.
    {"OutputReaderConnectsLate", {PipeMode::byte, {{0, "60\n170\n"}}},
     {PipeMode::byte, 4096, 2000, 0, Reader::drains}},
};
// clang-format on

inline const PipeScenario* find_pipe_scenario(std::string_view name)
{
    for (const PipeScenario& scenario : pipe_scenarios) {
        if (name == scenario.name) {
            return &scenario;
        }
    }
    return nullptr;
}

}  // namespace bmi::testing
