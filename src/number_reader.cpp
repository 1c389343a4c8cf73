#include "number_reader.hpp"

#include "contract.hpp"
#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"

#include <cstddef>
#include <span>

namespace bmi {

namespace {

struct ConsoleSource {
    ConsoleInput& input;

    int next() { return read_byte(input); }
    void put_back(int /*byte*/) { unread_byte(input); }  // still in the console's buffer
    // What the last read brought that is not yet taken.
    std::span<const unsigned char> available() const
    {
        return {input.buffer.data() + input.next, input.end - input.next};
    }
    void skip(std::size_t count)
    {
        BMI_CHECK_EXPECTS(count <= input.end - input.next);
        input.next += count;
    }
};

}  // namespace

std::optional<double> read_number(ConsoleInput& input)
{
    ConsoleSource source{input};
    const std::optional<DecimalNumber> number = scan_decimal(source);
    if (!number) {
        return std::nullopt;
    }
    return decimal_to_double(*number);
}

}  // namespace bmi
