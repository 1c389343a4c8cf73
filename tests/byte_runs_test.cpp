// The reader's runs of bytes, found many at a time: each path of the build
// (src/byte_run_paths.hpp) that the processor can take, by name, and the
// build's own ByteRuns, as the programs call it, each held against a loop
// that looks at one byte at a time. A path the processor cannot take is
// skipped, with the reason. Every block is a heap allocation of exactly its
// size, so that AddressSanitizer reports any read past its end.

#include "byte_run_paths.hpp"
#include "byte_runs.hpp"
#include "test_scale.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Run = std::size_t (*)(const unsigned char*, std::size_t);

// A path under test: one of the list, or the build's own ByteRuns.
struct Path {
    std::string name;
    std::size_t step;  // the longest step of its long loop
    Run spaces;
    Run digits;
    Run zeros;
    std::string_view (*missing)();
};

// ByteRuns takes its widest path only from the first long run on
// (src/x86_64/byte_runs.cpp): a run this long is past its threshold.
constexpr std::size_t past_the_first_long_run = 65536;

std::vector<Path> paths_under_test()
{
    std::vector<Path> paths;
    std::size_t widest_step = 0;
    for (const bmi::ByteRunPath& path : bmi::byte_run_paths()) {
        paths.push_back({std::string(path.name), path.step, path.spaces, path.digits, path.zeros, path.missing});
        widest_step = std::max(widest_step, path.step);
    }
    paths.push_back({"ByteRuns", widest_step, bmi::ByteRuns::spaces, bmi::ByteRuns::digits, bmi::ByteRuns::zeros,
                     bmi::missing_nowhere});
    return paths;
}

void PrintTo(const Path& path, std::ostream* os)
{
    *os << path.name;
}

class ByteRunsOfPath : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override
    {
        const std::string_view missing = GetParam().missing();
        if (!missing.empty()) {
            GTEST_SKIP() << GetParam().name << ": " << missing;
        }
        if (GetParam().name == "ByteRuns") {
            // So that the cases below reach the path it takes for long runs.
            const std::vector<unsigned char> spaces(past_the_first_long_run, ' ');
            ASSERT_EQ(bmi::ByteRuns::spaces(spaces.data(), spaces.size()), spaces.size());
        }
    }
};

struct Kind {
    const char* name;
    bool (*is)(int byte);
    std::string members;
    Run Path::*run;
};

bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

bool is_zero_digit(int c)
{
    return c == '0';
}

const std::vector<Kind> kinds = {
    {"spaces", is_space, " \t\n\v\f\r", &Path::spaces},
    {"digits", is_digit, "0123456789", &Path::digits},
    {"zeros", is_zero_digit, "0", &Path::zeros},
};

std::size_t one_at_a_time(const Kind& kind, const unsigned char* bytes, std::size_t size)
{
    std::size_t i = 0;
    while (i < size && kind.is(bytes[i])) {
        ++i;
    }
    return i;
}

// A block of exactly `bytes.size()` bytes on the heap.
std::unique_ptr<unsigned char[]> exact_block(const std::vector<unsigned char>& bytes)
{
    auto block = std::make_unique<unsigned char[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), block.get());
    return block;
}

// The run the path finds in `bytes` from `offset` on, in a block of exactly
// their size.
std::size_t find(const Path& path, const Kind& kind, const std::vector<unsigned char>& bytes, std::size_t offset = 0)
{
    const std::unique_ptr<unsigned char[]> block = exact_block(bytes);
    return (path.*kind.run)(block.get() + offset, bytes.size() - offset);
}

// Every byte value ends a run, or goes on with it, at every place in a
// vector and in the first two steps of the long loop, and so at every place
// in a word, with bytes of any kind after it.
TEST_P(ByteRunsOfPath, EveryByteValueEndsARunOfItsKindOrNot)
{
    const Path& path = GetParam();
    std::mt19937 random{4};
    std::uniform_int_distribution<int> any_byte(0, 255);
    for (const Kind& kind : kinds) {
        std::uniform_int_distribution<std::size_t> member(0, kind.members.size() - 1);
        for (std::size_t length = 0; length <= 2 * path.step + 20; ++length) {
            std::vector<unsigned char> bytes;
            for (std::size_t i = 0; i < length; ++i) {
                bytes.push_back(static_cast<unsigned char>(kind.members[member(random)]));
            }
            bytes.push_back(0);
            for (std::size_t i = 0; i < length % 37; ++i) {
                bytes.push_back(static_cast<unsigned char>(any_byte(random)));
            }
            for (int byte = 0; byte < 256; ++byte) {
                bytes[length] = static_cast<unsigned char>(byte);
                const std::size_t expected = one_at_a_time(kind, bytes.data(), bytes.size());
                ASSERT_EQ(expected > length, kind.is(byte));
                ASSERT_EQ(find(path, kind, bytes), expected) << kind.name << ": " << byte << " after " << length;
            }
        }
    }
}

// A long step is decided whole, so a step test that lets one foreign byte
// through shows only where the step is all members but that byte, and the
// step after it all members too: two of the path's longest steps, all of one
// member, or of all of them in turn, with each byte value at each place of
// the first; and a block of that byte alone.
void expect_each_byte_value_in_two_steps_of(const Path& path, const Kind& kind, const std::string& filler)
{
    const std::size_t size = 2 * path.step;
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(filler[i % filler.size()]);
    }
    const std::unique_ptr<unsigned char[]> block = exact_block(bytes);
    const std::string among =
        filler.size() == 1 ? "among " + std::to_string(filler[0] + 0) : "among all members in turn";
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t place = 0; place < path.step; ++place) {
            block[place] = static_cast<unsigned char>(byte);
            const std::size_t expected = kind.is(byte) ? size : place;
            ASSERT_EQ((path.*kind.run)(block.get(), size), expected)
                << kind.name << ": " << byte << " at " << place << ' ' << among;
            block[place] = bytes[place];
        }
    }
}

TEST_P(ByteRunsOfPath, EveryByteValueInALongStepOfTheKind)
{
    const Path& path = GetParam();
    for (const Kind& kind : kinds) {
        std::vector<std::string> fillers{kind.members};
        if (kind.members.size() > 1) {
            for (const char member : kind.members) {
                fillers.emplace_back(1, member);
            }
        }
        for (const std::string& filler : fillers) {
            expect_each_byte_value_in_two_steps_of(path, kind, filler);
        }
        for (int byte = 0; byte < 256; ++byte) {
            const std::vector<unsigned char> block(2 * path.step, static_cast<unsigned char>(byte));
            ASSERT_EQ(find(path, kind, block), kind.is(byte) ? block.size() : 0)
                << kind.name << ": a block of " << byte;
        }
    }
}

// A run that fills its block ends at the block's end and is not read past;
// nor is one whose block is a part of a longer run.
TEST_P(ByteRunsOfPath, ARunEndsAtTheEndOfItsBlock)
{
    const Path& path = GetParam();
    for (const Kind& kind : kinds) {
        for (std::size_t size = 0; size <= 2 * path.step + 44; ++size) {
            std::vector<unsigned char> bytes;
            for (std::size_t i = 0; i < size; ++i) {
                bytes.push_back(static_cast<unsigned char>(kind.members[i % kind.members.size()]));
            }
            EXPECT_EQ(find(path, kind, bytes), size) << kind.name << ": a block of " << size;

            bytes.resize(size + 40, static_cast<unsigned char>(kind.members[0]));
            const std::unique_ptr<unsigned char[]> longer = exact_block(bytes);
            EXPECT_EQ((path.*kind.run)(longer.get(), size), size) << kind.name << ": the first " << size << " of a run";
        }
    }
}

// Random blocks, mostly of the kind, at random offsets from an
// allocation's start (and so at every alignment).
TEST_P(ByteRunsOfPath, RandomBlocksAgreeWithOneByteAtATime)
{
    const Path& path = GetParam();
    std::mt19937 random{5};
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<std::size_t> size_of(0, 3 * path.step);
    std::uniform_int_distribution<int> percent(0, 99);
    const int count = bmi::testing::scaled(3'000);
    for (const Kind& kind : kinds) {
        std::uniform_int_distribution<std::size_t> member(0, kind.members.size() - 1);
        for (int n = 0; n < count; ++n) {
            const int foreign_percent = percent(random) < 50 ? 0 : percent(random) / 10;
            std::vector<unsigned char> bytes(size_of(random));
            for (unsigned char& byte : bytes) {
                byte = percent(random) < foreign_percent ? static_cast<unsigned char>(any_byte(random))
                                                         : static_cast<unsigned char>(kind.members[member(random)]);
            }
            const std::size_t offset = std::uniform_int_distribution<std::size_t>(0, bytes.size())(random);
            const std::size_t expected = one_at_a_time(kind, bytes.data() + offset, bytes.size() - offset);
            ASSERT_EQ(find(path, kind, bytes, offset), expected) << kind.name << ", case " << n;
        }
    }
}

std::string path_name(const ::testing::TestParamInfo<Path>& tested)
{
    return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Each, ByteRunsOfPath, ::testing::ValuesIn(paths_under_test()), path_name);

}  // namespace
