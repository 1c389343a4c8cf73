#pragma once

// A byte source over a string, for scanning without a stream.

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace bmi::testing {

struct StringSource {
    std::string_view text;
    std::size_t position = 0;
    // The bytes at hand come in blocks of this many, from the text's start,
    // as a stream's come a read at a time; the whole text by default. With 0
    // none is ever at hand, and every byte is taken one at a time.
    std::size_t block = std::numeric_limits<std::size_t>::max();

    int next() { return position < text.size() ? static_cast<unsigned char>(text[position++]) : -1; }
    void put_back(int /*byte*/) { --position; }  // still in the text
    std::span<const unsigned char> available() const
    {
        if (block == 0) {
            return {};
        }
        const std::size_t block_start = position - position % block;
        const std::size_t block_end = text.size() - block_start > block ? block_start + block : text.size();
        return {reinterpret_cast<const unsigned char*>(text.data()) + position, block_end - position};
    }
    void skip(std::size_t count) { position += count; }
    std::string_view rest() const { return text.substr(position); }
};

}  // namespace bmi::testing
