/*
 * Plays a fuzz input's schedule in place of the system's read, write, poll, close and pipe-size
 * calls, and aborts through fail() when the dialogue breaks a rule. begin_script fills the one
 * global `running`; while it is set, the __wrap_ functions hand their calls to the scripted ones,
 * and otherwise they pass them on to the system. An EAGAIN from a read or write leaves a Wait in
 * `running`, which a poll has to clear before the next read or write. end_script gives back what
 * was written and clears `running`. delivery steps through the read schedule by the same
 * next_read, apart from any running script, so both agree on how much input arrives.
 */
#include "scripted_streams.hpp"

#include "fuzz_failure.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <poll.h>
#include <span>
#include <string_view>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

// The functions the linker puts in place of the system's, and the system's
// own under the names it gives them (GNU ld's --wrap), names that C++
// reserves and the linker's convention takes.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
ssize_t __real_read(int fd, void* buffer, size_t count);
ssize_t __real_write(int fd, const void* buffer, size_t count);
int __real_poll(pollfd* fds, nfds_t count, int timeout);
int __real_close(int fd);
long __real_syscall(long number, ...);
ssize_t __wrap_read(int fd, void* buffer, size_t count);
ssize_t __wrap_write(int fd, const void* buffer, size_t count);
int __wrap_poll(pollfd* fds, nfds_t count, int timeout);
int __wrap_close(int fd);
long __wrap_syscall(long number, ...);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace bmi::fuzzing {

namespace {

// Standard input as the schedule brings it.
struct InputStream {
    std::span<const ReadEvent> events;
    std::size_t next_event = 0;
    std::string_view bytes;
    // Both the place in `bytes` of the next byte to hand out and the count that the prompts are
    // checked against.
    std::size_t delivered = 0;
    std::size_t left_of_event = 0;  // of the Bytes event being read
    bool over = false;              // it has ended or failed: no read may follow
};

// A wait that a call's EAGAIN asked for.
struct Wait {
    int descriptor;
    short events;
    bool interrupted;  // the next poll is interrupted first
    // The poll ends in ENOMEM instead of reporting the stream ready.
    bool fails;
};

// What one read returns: a count, or -1 and an error.
struct ReadResult {
    ssize_t count;
    int error;
    std::optional<Wait> wait;
};

// An error with no wait attached, so a poll after it would break the script's rules.
ReadResult failed_call(int error)
{
    return {-1, error, std::nullopt};
}

// The next read of at most `room` bytes from `input`: a count, and the
// bytes it brings are that many before `input.delivered`; or -1, an error,
// and the wait that an EAGAIN asks for.
ReadResult next_read(InputStream& input, int descriptor, std::size_t room)
{
    // Loops because some turns return nothing: a Bytes event merely sets left_of_event, and one
    // with `most` 0 is passed over. With `most` 5 and room for 3, one read brings 3 bytes and the
    // next up to 2.
    for (;;) {
        if (input.left_of_event > 0) {
            const std::size_t count = std::min({room, input.left_of_event, input.bytes.size() - input.delivered});
            // Callers pass a room above 0 and left_of_event is above 0 here, so a count of 0 means
            // the bytes have run out. That is the end of input, even if events are left.
            if (count == 0) {
                input.over = true;
                return {0, 0, std::nullopt};
            }
            input.delivered += count;
            input.left_of_event -= count;
            return {static_cast<ssize_t>(count), 0, std::nullopt};
        }
        if (input.next_event == input.events.size()) {
            // Being above 0, this sends the next turn into the branch above, which hands out what
            // remains and then reports the end.
            input.left_of_event = std::numeric_limits<std::size_t>::max();  // the rest at once
            continue;
        }
        // The event is used up as it is taken, so a read repeated after EINTR or EAGAIN meets the
        // one after it.
        const ReadEvent& event = input.events[input.next_event++];
        if (const auto* bytes = std::get_if<Bytes>(&event)) {
            input.left_of_event = bytes->most;
        } else if (std::holds_alternative<Interrupted>(event)) {
            return failed_call(EINTR);
        } else if (const auto* not_ready = std::get_if<NotReady>(&event)) {
            return {-1, EAGAIN, Wait{descriptor, POLLIN, not_ready->wait_interrupted, false}};
        } else if (std::holds_alternative<WaitFails>(event)) {
            // The input is not over yet: scripted_poll marks it so once the wait has failed.
            return {-1, EAGAIN, Wait{descriptor, POLLIN, false, true}};
        } else if (std::holds_alternative<ReadError>(event)) {
            input.over = true;
            return failed_call(EIO);
        } else {
            input.over = true;  // EarlyEnd
            return {0, 0, std::nullopt};
        }
    }
}

// With no `room` the stream takes any amount. `failed` is set when a write meets a full stream,
// not when a write is cut short to fit.
struct OutputStream {
    std::string written;
    std::optional<std::size_t> room;
    bool failed = false;  // a write has failed, and so does every one after it
    bool closed = false;
};

// Linux's default size of a pipe.
constexpr long pipe_size = 65536;

// `input` holds a span and a view into what script.input points to, so that data must outlive the
// script. Both output streams draw on the one next_write_event, so write events are used up in the
// order of the writes, whichever stream they go to.
struct RunningScript {
    Script script;
    InputStream input;
    OutputStream output;
    OutputStream errors;
    std::size_t next_write_event = 0;
    std::optional<Wait> wait;
    bool asked_pipe_size = false;
    bool asked_to_grow = false;
};

// Empty means that no script runs and the wrapped calls reach the system.
std::optional<RunningScript> running;

// Does not return, so code after a check may rely on what was checked, and scripted_fcntl can end
// in it without a return value.
[[noreturn]] void broken(const std::string& rule, int descriptor)
{
    fail("the dialogue " + rule + " (descriptor " + std::to_string(descriptor) + ")");
}

// The errno and result of a call that failed.
template <class Result>
Result fails_with(int error)
{
    errno = error;
    return -1;
}

// Takes the first prompt whose count has not been passed, so the prompts must be in ascending
// order of `delivered`. For "70\n1.75\n" the counts are 2 and 7: with 0 to 2 bytes delivered the
// output must be just the text up to the weight prompt, with 3 to 7 it must include the height
// prompt, and a read after all 8 is one too many.
void check_prompt_before_read(const RunningScript& run, int descriptor)
{
    for (const PromptBeforeRead& prompt : run.script.prompts) {
        // Equality still belongs to this prompt: with exactly "70" delivered, another read is
        // needed to learn whether the number goes on.
        if (run.input.delivered <= prompt.delivered) {
            if (run.output.written != prompt.output) {
                broken("reads before its prompt is written: " + std::to_string(run.output.written.size()) +
                           " bytes out of " + std::to_string(prompt.output.size()),
                       descriptor);
            }
            return;
        }
    }
    broken(run.script.prompts.empty()
               ? "reads although its prompts could not be written"
               : "reads more than its answers need, after " + std::to_string(run.input.delivered) + " bytes",
           descriptor);
}

// The rules are checked before next_read, which moves the schedule on and would change the count
// that the prompt check goes by.
ssize_t scripted_read(RunningScript& run, int descriptor, void* buffer, std::size_t count)
{
    if (run.input.over) {
        broken("reads again after the input ended", descriptor);
    }
    if (run.wait) {
        broken("reads again without waiting for the input to be ready", descriptor);
    }
    if (count == 0) {
        broken("reads 0 bytes", descriptor);
    }
    check_prompt_before_read(run, descriptor);
    // next_read moves `delivered` past the new bytes, so their start has to be kept from before
    // the call.
    const std::size_t before = run.input.delivered;
    const ReadResult result = next_read(run.input, descriptor, count);
    if (result.count < 0) {
        // Set for EAGAIN and left empty for EINTR and EIO, so a read may follow an interrupted one
        // at once, but not one that was not ready.
        run.wait = result.wait;
        return fails_with<ssize_t>(result.error);
    }
    std::memcpy(buffer, run.input.bytes.data() + before, static_cast<std::size_t>(result.count));
    return result.count;
}

// A write may be interrupted, put off, cut short or refused. With room for 10, a write of 8 is
// taken whole, a following write of 5 has 2 bytes taken, and the next one fails.
ssize_t scripted_write(RunningScript& run, int descriptor, const void* buffer, std::size_t count)
{
    OutputStream& stream = descriptor == run.script.descriptors.output ? run.output : run.errors;
    if (stream.closed) {
        broken("writes after closing standard output", descriptor);
    }
    if (run.wait) {
        broken("writes again without waiting for the stream to be ready", descriptor);
    }
    if (stream.failed) {
        return fails_with<ssize_t>(EIO);
    }
    // Tested before the write events, so a full stream fails whatever event is next and uses none
    // up. A write of 0 bytes does not count as failing.
    if (stream.room && stream.written.size() == *stream.room && count > 0) {
        stream.failed = true;
        if (run.script.input->full == FullStream::wait_fails) {
            // The stream is already marked failed, so after the failing poll a further write gets
            // EIO.
            run.wait = Wait{descriptor, POLLOUT, false, true};
            return fails_with<ssize_t>(EAGAIN);
        }
        return fails_with<ssize_t>(ENOSPC);
    }
    std::size_t taken = count;
    const std::vector<WriteEvent>& events = run.script.input->writes;
    // Once the events are used up, writes are limited by the room alone.
    if (run.next_write_event < events.size()) {
        const WriteEvent& event = events[run.next_write_event++];
        if (std::holds_alternative<Interrupted>(event)) {
            return fails_with<ssize_t>(EINTR);
        }
        if (const auto* not_ready = std::get_if<NotReady>(&event)) {
            run.wait = Wait{descriptor, POLLOUT, not_ready->wait_interrupted, false};
            return fails_with<ssize_t>(EAGAIN);
        }
        taken = std::min(taken, std::get<Bytes>(event).most);
    }
    if (stream.room) {
        // Cutting to the room keeps `written` from growing past it; the expected texts are cut at
        // the same place by write_within.
        taken = std::min(taken, *stream.room - stream.written.size());
    }
    stream.written.append(static_cast<const char*>(buffer), taken);
    return static_cast<ssize_t>(taken);
}

// Answers at once, for exactly one descriptor, and it must be the one whose call gave EAGAIN.
// Further bits in the requested events are allowed.
int scripted_poll(RunningScript& run, pollfd* fds, nfds_t count)
{
    if (!run.wait) {
        broken("waits for a stream that was ready", count > 0 ? fds[0].fd : -1);
    }
    Wait& wait = *run.wait;
    if (count != 1 || fds[0].fd != wait.descriptor || (fds[0].events & wait.events) == 0) {
        broken("waits for another stream than the one that was not ready", wait.descriptor);
    }
    if (wait.interrupted) {
        // The wait stays in place, so the dialogue must poll again after EINTR; that second poll
        // is the one that gets an answer.
        wait.interrupted = false;
        return fails_with<int>(EINTR);
    }
    if (wait.fails) {
        if (wait.descriptor == run.script.descriptors.input) {
            // After a failed wait for input, a read is reported as reading after the end.
            run.input.over = true;
        }
        run.wait.reset();
        return fails_with<int>(ENOMEM);
    }
    // Copied before the reset, which destroys the Wait that `wait` refers to.
    fds[0].revents = wait.events;
    run.wait.reset();
    return 1;
}

int scripted_close(RunningScript& run, int descriptor)
{
    if (descriptor != run.script.descriptors.output || !run.script.may_close_output) {
        broken("closes a stream that it was to leave open", descriptor);
    }
    if (run.output.closed) {
        broken("closes standard output twice", descriptor);
    }
    // Marked closed before the result is chosen, so a close repeated after EINTR or EIO is
    // reported as closing twice, and a later write to this stream as writing after the close.
    run.output.closed = true;
    switch (run.script.input->close) {
    case Close::succeeds:
        return 0;
    case Close::interrupted:
        return fails_with<int>(EINTR);
    case Close::fails:
        return fails_with<int>(EIO);
    }
    return 0;
}

// The input's pipe, asked once how much it holds and then perhaps once to
// hold more; a file is no pipe. The answers must change nothing else.
long scripted_fcntl(RunningScript& run, long descriptor, long command, long argument)
{
    const int stream = static_cast<int>(descriptor);
    if (descriptor != run.script.descriptors.input) {
        broken("asks about a stream other than standard input", stream);
    }
    const InputKind kind = run.script.input->input_kind;
    if (command == F_GETPIPE_SZ) {
        if (run.asked_pipe_size) {
            broken("asks twice how much its input pipe holds", stream);
        }
        // Noted even when the answer is EBADF, so a file cannot be asked a second time either.
        run.asked_pipe_size = true;
        return kind == InputKind::file ? fails_with<long>(EBADF) : pipe_size;
    }
    if (command == F_SETPIPE_SZ) {
        // The size asked for must be above 65536; asking for exactly that much breaks the rule.
        if (!run.asked_pipe_size || kind == InputKind::file || run.asked_to_grow || argument <= pipe_size) {
            broken("asks to grow its input pipe twice, to no more than it holds, or before asking its size", stream);
        }
        run.asked_to_grow = true;
        // A pipe that grows reports the very size asked for; one that stays refuses with EPERM.
        return kind == InputKind::pipe_that_stays ? fails_with<long>(EPERM) : argument;
    }
    broken("makes an fcntl call other than for a pipe's size", stream);
}

// The running script, if the descriptor is one of its own; any other
// descriptor of a script's three is a call the dialogue must not make.
RunningScript* serving(int descriptor, bool is_input)
{
    if (!running) {
        return nullptr;
    }
    const Descriptors& own = running->script.descriptors;
    const bool ours = is_input ? descriptor == own.input : descriptor == own.output || descriptor == own.errors;
    if (!ours) {
        broken(is_input ? "reads a stream it was not given" : "writes to a stream it was not given", descriptor);
    }
    // Points into `running`, so it holds until end_script or the next begin_script.
    return &*running;
}

}  // namespace

void begin_script(const Script& script)
{
    // Starts from fresh state: streams, wait and flags left by an earlier script are dropped.
    running.emplace();
    running->script = script;
    running->input.events = script.input->reads;
    running->input.bytes = script.input->input;
    running->output.room = script.input->output_room;
    running->errors.room = script.input->errors_room;
}

// Needs a begin_script before it, since it uses `running` without testing it.
Written end_script()
{
    if (running->wait) {
        broken("ends while a stream it was to wait for is not ready", running->wait->descriptor);
    }
    // The strings are moved out before the reset below destroys the streams that hold them.
    Written written{std::move(running->output.written), std::move(running->errors.written),
                    running->output.closed ? 1 : 0};
    running.reset();
    return written;
}

// Gives the bytes that arrive before the input ends or fails, and whether it failed. On 9 bytes,
// the events Bytes of 4, Interrupted, ReadError give 4 and true; no events at all give 9 and
// false.
Delivery delivery(const DialogueInput& input)
{
    InputStream stream{.events = input.reads, .bytes = input.input};
    for (;;) {
        // Descriptor 0 merely fills in the Wait, which is not polled here. The unlimited room does
        // not alter the total, since smaller reads would bring the same bytes in more steps.
        const ReadResult result = next_read(stream, 0, std::numeric_limits<std::size_t>::max());
        if (result.count == 0) {
            return {stream.delivered, false};
        }
        // An interrupted read, or a wait that will succeed, is followed by another read; a read
        // error or a failing wait ends the input as failed.
        const bool tried_again = result.count > 0 || result.error == EINTR || (result.wait && !result.wait->fails);
        if (!tried_again) {
            return {stream.delivered, true};
        }
    }
}

}  // namespace bmi::fuzzing

using bmi::fuzzing::running;

ssize_t __wrap_read(int fd, void* buffer, size_t count)
{
    if (bmi::fuzzing::RunningScript* run = bmi::fuzzing::serving(fd, true)) {
        return bmi::fuzzing::scripted_read(*run, fd, buffer, count);
    }
    return __real_read(fd, buffer, count);
}

ssize_t __wrap_write(int fd, const void* buffer, size_t count)
{
    if (bmi::fuzzing::RunningScript* run = bmi::fuzzing::serving(fd, false)) {
        return bmi::fuzzing::scripted_write(*run, fd, buffer, count);
    }
    return __real_write(fd, buffer, count);
}

int __wrap_poll(pollfd* fds, nfds_t count, int timeout)
{
    // No look at the descriptor here: while a script runs, scripted_poll judges every poll itself.
    // The timeout is dropped, as a scripted wait takes no time.
    if (running) {
        return bmi::fuzzing::scripted_poll(*running, fds, count);
    }
    return __real_poll(fds, count, timeout);
}

int __wrap_close(int fd)
{
    // While a script runs, closing any descriptor but its output is reported as a broken rule, not
    // passed to the system.
    if (running) {
        return bmi::fuzzing::scripted_close(*running, fd);
    }
    return __real_close(fd);
}

// Only the console layer calls syscall in this target, and only as fcntl(2)
// with its three arguments (src/linux/input_pipe.cpp): those are all there
// are to take from the list, and any other call is one the script does not
// know.
long __wrap_syscall(long number, ...)
{
    // Holds with or without a running script, since the code below takes exactly the arguments of
    // fcntl.
    if (number != SYS_fcntl) {
        bmi::fuzzing::fail("a system call that the script does not know: " + std::to_string(number));
    }
    va_list arguments;
    va_start(arguments, number);
    // Taken as long, so the caller must pass them as long: va_arg with a type that does not match
    // is undefined.
    const long descriptor = va_arg(arguments, long);
    const long command = va_arg(arguments, long);
    const long argument = va_arg(arguments, long);
    va_end(arguments);
    if (running) {
        return bmi::fuzzing::scripted_fcntl(*running, descriptor, command, argument);
    }
    return __real_syscall(number, descriptor, command, argument);
}
