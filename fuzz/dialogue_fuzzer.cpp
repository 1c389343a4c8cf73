// The whole dialogue on arbitrary standard input. Whatever comes in, either
// exactly one verdict follows and the status is 0, or no verdict, one error
// line and status 1; standard output is always a prefix of the prompts and a
// verdict. Beyond that shape, the outcome must be the one the model of the
// syntax, strtod and the x87 unit give for the two answers.

#include "dialogue.hpp"
#include "dialogue_cases.hpp"
#include "fuzz_failure.hpp"
#include "number_syntax_model.hpp"
#include "texts_shift_jis.hpp"
#include "verdict.hpp"
#include "verdict_by_thresholds.hpp"
#include "x87_index.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

static_assert(bmi::testing::has_x87_long_double, "the oracle is the x87 unit; fuzz this target on x86");

namespace {

using bmi::fuzzing::fail;

// The dialogue does not depend on its texts' encoding; one of them will do.
const bmi::Texts& texts = bmi::texts::shift_jis;
const std::string up_to_weight = bmi::testing::up_to_weight(texts);
const std::string up_to_height = bmi::testing::up_to_height(texts);

struct Outcome {
    std::string output;
    std::string errors;
    int status = -1;
};

// The three streams as files in memory, made once and emptied for each input.
int memory_file(const char* name)
{
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) {
        fail("no memory file");
    }
    return fd;
}

void empty(int fd)
{
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        fail("cannot empty a memory file");
    }
}

std::string contents(int fd)
{
    std::string text(static_cast<std::size_t>(lseek(fd, 0, SEEK_END)), '\0');
    if (pread(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
        fail("cannot read a memory file");
    }
    return text;
}

Outcome run(std::string_view input)
{
    static const int in = memory_file("input");
    static const int out = memory_file("output");
    static const int err = memory_file("errors");
    for (const int fd : {in, out, err}) {
        empty(fd);
    }
    if (pwrite(in, input.data(), input.size(), 0) != static_cast<ssize_t>(input.size())) {
        fail("cannot write a memory file");
    }
    Outcome outcome;
    outcome.status = bmi::run_dialogue_on_streams(texts, in, out, err);
    outcome.output = contents(out);
    outcome.errors = contents(err);
    return outcome;
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

void check_shape(const Outcome& outcome)
{
    if (outcome.status == 0) {
        for (const bmi::Verdict verdict :
             {bmi::Verdict::thin, bmi::Verdict::normal, bmi::Verdict::overweight, bmi::Verdict::obese}) {
            if (outcome.output == up_to_height + std::string(bmi::verdict_text(texts, verdict))) {
                if (!outcome.errors.empty()) {
                    fail("status 0 with errors written");
                }
                return;
            }
        }
        fail("status 0 without exactly one verdict after the prompts");
    }
    if (outcome.status != 1) {
        fail("status " + std::to_string(outcome.status));
    }
    if (!starts_with(up_to_height, outcome.output)) {
        fail("status 1 and output not a prefix of the prompts (" + std::to_string(outcome.output.size()) + " bytes)");
    }
    if (outcome.errors != texts.weight_not_a_number && outcome.errors != texts.height_not_a_number &&
        outcome.errors != texts.no_index) {
        fail("status 1 and not one error line (" + std::to_string(outcome.errors.size()) + " bytes)");
    }
}

double model_value(std::string_view number)
{
    const std::optional<double> value = bmi::fuzzing::strtod_whole(number);
    if (!value) {
        fail("strtod does not take all of an accepted number");
    }
    return *value;
}

std::string describe(const Outcome& outcome)
{
    return "status " + std::to_string(outcome.status) + ", " + std::to_string(outcome.output.size()) + " bytes out, " +
           std::to_string(outcome.errors.size()) + " bytes of errors";
}

// What the dialogue must do with this input, from the model alone.
Outcome expected_outcome(std::string_view input)
{
    const bmi::fuzzing::ModelScan weight = bmi::fuzzing::model_scan(input);
    if (!weight.found) {
        return {up_to_weight, std::string(texts.weight_not_a_number), 1};
    }
    const bmi::fuzzing::ModelScan height = bmi::fuzzing::model_scan(input.substr(weight.consumed));
    if (!height.found) {
        return {up_to_height, std::string(texts.height_not_a_number), 1};
    }
    const double index = bmi::testing::x87_index(model_value(weight.number), model_value(height.number));
    if (std::isnan(index)) {
        return {up_to_height, std::string(texts.no_index), 1};
    }
    return {up_to_height + std::string(bmi::verdict_text(texts, bmi::fuzzing::verdict_by_thresholds(index))), "", 0};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Outcome outcome = run(input);
    check_shape(outcome);

    const Outcome expected = expected_outcome(input);
    if (outcome.status != expected.status || outcome.output != expected.output || outcome.errors != expected.errors) {
        fail(describe(outcome) + "; expected " + describe(expected));
    }
    return 0;
}
