// The reader's runs of bytes, found many at a time: the build's own
// (src/sse2/, src/neon/ or src/portable/byte_runs.cpp) and the portable one,
// which every build has, each held against a loop that looks at one byte at
// a time. Every block is a heap allocation of exactly its size, so that
// AddressSanitizer reports any read past its end.

#include "byte_runs.hpp"
#include "byte_runs_portable.hpp"
#include "test_scale.hpp"
#include "vector_runs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Run = std::size_t (*)(const unsigned char*, std::size_t);

struct Kind {
    const char* name;
    bool (*is)(int byte);
    std::string members;
    Run build;
    Run portable;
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
    {"spaces", is_space, " \t\n\v\f\r", bmi::ByteRuns::spaces, bmi::PortableByteRuns::spaces},
    {"digits", is_digit, "0123456789", bmi::ByteRuns::digits, bmi::PortableByteRuns::digits},
    {"zeros", is_zero_digit, "0", bmi::ByteRuns::zeros, bmi::PortableByteRuns::zeros},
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

// The run the build's own code and the portable code find in `bytes` from
// `offset` on, in a block of exactly their size.
struct Found {
    std::size_t build;
    std::size_t portable;
};

Found find_both(const Kind& kind, const std::vector<unsigned char>& bytes, std::size_t offset = 0)
{
    const std::unique_ptr<unsigned char[]> block = exact_block(bytes);
    return {kind.build(block.get() + offset, bytes.size() - offset),
            kind.portable(block.get() + offset, bytes.size() - offset)};
}

// Every byte value ends a run, or goes on with it, at every place in a
// vector and in the first two steps of the long loop (vectors of 16 bytes,
// the longest, or words), and so at every place in a word, with bytes of
// any kind after it.
TEST(ByteRuns, EveryByteValueEndsARunOfItsKindOrNot)
{
    std::mt19937 random{4};
    std::uniform_int_distribution<int> any_byte(0, 255);
    for (const Kind& kind : kinds) {
        std::uniform_int_distribution<std::size_t> member(0, kind.members.size() - 1);
        for (std::size_t length = 0; length <= 2 * bmi::detail::vectors_a_step * 16 + 20; ++length) {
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
                const Found found = find_both(kind, bytes);
                ASSERT_EQ(found.build, expected) << kind.name << ", build's own: " << byte << " after " << length;
                ASSERT_EQ(found.portable, expected) << kind.name << ", portable: " << byte << " after " << length;
            }
        }
    }
}

// A long step is decided whole, so a step test that lets one foreign byte
// through shows only where the step is all members but that byte, and the
// step after it all members too: two of the longest step (the build's, 128
// bytes, or the portable one's), all of one member, or of all of them in
// turn, with each byte value at each place of the first; and a block of
// that byte alone.
constexpr std::size_t longest_step = std::max(bmi::detail::vectors_a_step * 16, bmi::detail::words::step_bytes);

// Two long steps of `filler`, repeated, with each byte value at each place
// of the first.
void expect_each_byte_value_in_two_steps_of(const Kind& kind, const std::string& filler)
{
    constexpr std::size_t size = 2 * longest_step;
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<unsigned char>(filler[i % filler.size()]);
    }
    const std::unique_ptr<unsigned char[]> block = exact_block(bytes);
    const std::string among =
        filler.size() == 1 ? "among " + std::to_string(filler[0] + 0) : "among all members in turn";
    for (int byte = 0; byte < 256; ++byte) {
        for (std::size_t place = 0; place < longest_step; ++place) {
            block[place] = static_cast<unsigned char>(byte);
            const std::size_t expected = kind.is(byte) ? size : place;
            ASSERT_EQ(kind.build(block.get(), size), expected)
                << kind.name << ", build's own: " << byte << " at " << place << ' ' << among;
            ASSERT_EQ(kind.portable(block.get(), size), expected)
                << kind.name << ", portable: " << byte << " at " << place << ' ' << among;
            block[place] = bytes[place];
        }
    }
}

TEST(ByteRuns, EveryByteValueInALongStepOfTheKind)
{
    for (const Kind& kind : kinds) {
        std::vector<std::string> fillers{kind.members};
        if (kind.members.size() > 1) {
            for (const char member : kind.members) {
                fillers.emplace_back(1, member);
            }
        }
        for (const std::string& filler : fillers) {
            expect_each_byte_value_in_two_steps_of(kind, filler);
        }
        for (int byte = 0; byte < 256; ++byte) {
            const Found found =
                find_both(kind, std::vector<unsigned char>(2 * longest_step, static_cast<unsigned char>(byte)));
            const std::size_t expected = kind.is(byte) ? 2 * longest_step : 0;
            ASSERT_EQ(found.build, expected) << kind.name << ", build's own: a block of " << byte;
            ASSERT_EQ(found.portable, expected) << kind.name << ", portable: a block of " << byte;
        }
    }
}

// A run that fills its block ends at the block's end and is not read past;
// nor is one whose block is a part of a longer run.
TEST(ByteRuns, ARunEndsAtTheEndOfItsBlock)
{
    for (const Kind& kind : kinds) {
        for (std::size_t size = 0; size <= 300; ++size) {
            std::vector<unsigned char> bytes;
            for (std::size_t i = 0; i < size; ++i) {
                bytes.push_back(static_cast<unsigned char>(kind.members[i % kind.members.size()]));
            }
            const Found whole = find_both(kind, bytes);
            EXPECT_EQ(whole.build, size) << kind.name << ", build's own: a block of " << size;
            EXPECT_EQ(whole.portable, size) << kind.name << ", portable: a block of " << size;

            bytes.resize(size + 40, static_cast<unsigned char>(kind.members[0]));
            const std::unique_ptr<unsigned char[]> longer = exact_block(bytes);
            EXPECT_EQ(kind.build(longer.get(), size), size) << kind.name << ": the first " << size << " of a run";
            EXPECT_EQ(kind.portable(longer.get(), size), size) << kind.name << ": the first " << size << " of a run";
        }
    }
}

// Random blocks, mostly of the kind, at random offsets from an
// allocation's start (and so at every alignment).
TEST(ByteRuns, RandomBlocksAgreeWithOneByteAtATime)
{
    std::mt19937 random{5};
    std::uniform_int_distribution<int> any_byte(0, 255);
    std::uniform_int_distribution<std::size_t> size_of(0, 300);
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
            const Found found = find_both(kind, bytes, offset);
            ASSERT_EQ(found.build, expected) << kind.name << ", build's own, case " << n;
            ASSERT_EQ(found.portable, expected) << kind.name << ", portable, case " << n;
        }
    }
}

}  // namespace
