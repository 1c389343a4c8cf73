#pragma once

// A byte source over a string, for scanning without a stream.

#include <string_view>

namespace bmi::testing {

struct StringSource {
    std::string_view text;
    std::size_t position = 0;

    int next() { return position < text.size() ? static_cast<unsigned char>(text[position++]) : -1; }
    void put_back(int /*byte*/) { --position; }  // still in the text
    std::string_view rest() const { return text.substr(position); }
};

}  // namespace bmi::testing
