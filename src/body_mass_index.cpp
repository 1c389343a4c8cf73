#include "body_mass_index.hpp"

#include "extended.hpp"

#include <cmath>

namespace bmi {

double body_mass_index(double weight, double height)
{
    // Special values first, as IEEE arithmetic treats them; the square of the
    // height is +0 or +infinity exactly when the height is.
    if (std::isnan(weight) || std::isnan(height)) {
        return no_index;
    }
    if (height == 0) {
        return std::isinf(weight) ? weight : no_index;  // infinity / 0 stays infinite
    }
    if (std::isinf(height)) {
        if (std::isinf(weight)) {
            return no_index;
        }
        return std::signbit(weight) ? -0.0 : 0.0;
    }
    if (std::isinf(weight) || weight == 0) {
        return weight;
    }

    // 10000 = 625 * 2^4 and 625 needs 10 bits, so scaling a 53-bit
    // significand needs at most 63: the first step is exact.
    constexpr Extended ten_thousand{false, 13, 0x9C40'0000'0000'0000};  // 0x9C40 * 2^-15 * 2^13
    const Extended scaled_weight = extended::multiply(extended::from_double(weight), ten_thousand);
    const Extended extended_height = extended::from_double(height);
    const Extended square = extended::multiply(extended_height, extended_height);
    const double index = extended::to_double(extended::divide(scaled_weight, square));
    return std::isinf(index) ? no_index : index;
}

Verdict classify_index(double index)
{
    if (index < 20) {
        return Verdict::thin;
    }
    if (index < 24) {
        return Verdict::normal;
    }
    if (index < 26) {
        return Verdict::overweight;
    }
    return Verdict::obese;
}

}  // namespace bmi
