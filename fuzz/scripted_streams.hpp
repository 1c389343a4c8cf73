#pragma once

// The system as the dialogue fuzz target plays it: the console layer's own
// calls (read, write, poll, close, and syscall for fcntl) are wrapped at link
// time (-Wl,--wrap=..., fuzz/CMakeLists.txt), and while a script runs, the
// calls on its three descriptors are served from the input's schedule
// (dialogue_input.hpp) instead of reaching the system. Every other call goes
// through as it is.
//
// Beside serving them, the script holds the calls to what any program must
// do with streams: read nothing more once the input has ended or failed,
// wait for a stream that was not ready before calling on it again, and wait
// only for that one; write nothing after closing standard output, and close
// only that, once, and only where the entry closes it; write each prompt
// before the read that waits for its answer, reading no further than the
// answers need; and ask about standard input's pipe no more than once, and
// only to make it larger.

#include "dialogue_input.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace bmi::fuzzing {

struct Descriptors {
    int input;
    int output;
    int errors;
};

// What standard output must hold when a read is made, while standard input
// has brought at most `delivered` bytes: the prompt for the answer that the
// read is for.
struct PromptBeforeRead {
    std::size_t delivered;
    std::string output;
};

struct Script {
    const DialogueInput* input;
    Descriptors descriptors;
    bool may_close_output;
    // In order of `delivered`; a read past the last is one too many.
    std::vector<PromptBeforeRead> prompts;
};

// What the streams took, and how often standard output was closed.
struct Written {
    std::string output;
    std::string errors;
    int output_closes = 0;
};

// From begin_script to end_script the script's descriptors are served from
// its input, which must outlive it. A broken rule ends the target with fail().
void begin_script(const Script& script);
Written end_script();

// What standard input brings under the schedule, to a reader that reads
// until it ends: its first `bytes` bytes, then its end, or an error.
struct Delivery {
    std::size_t bytes;
    bool failed;
};
Delivery delivery(const DialogueInput& input);

}  // namespace bmi::fuzzing
