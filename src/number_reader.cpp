#include "number_reader.hpp"

#include "decimal_scanner.hpp"
#include "decimal_to_double.hpp"

namespace bmi {

namespace {

struct StreamSource {
    std::FILE* stream;

    int next() { return std::getc(stream); }
    void put_back(int c) { std::ungetc(c, stream); }
};

}  // namespace

std::optional<double> read_number(std::FILE* input)
{
    StreamSource source{input};
    const std::optional<DecimalNumber> number = scan_decimal(source);
    if (!number) {
        return std::nullopt;
    }
    return decimal_to_double(*number);
}

}  // namespace bmi
