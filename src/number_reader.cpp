#include "number_reader.hpp"

#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"

namespace bmi {

namespace {

struct ConsoleSource {
    ConsoleInput& input;

    int next() { return read_byte(input); }
    void put_back(int /*byte*/) { unread_byte(input); }  // still in the console's buffer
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
