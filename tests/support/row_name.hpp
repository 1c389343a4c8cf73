#pragma once

// The name a parameterised test gives each of its rows: the row's own
// `name`, a C string or a std::string. Passed as the last argument of
// INSTANTIATE_TEST_SUITE_P.

#include <string>

namespace bmi::testing {

struct RowName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const
    {
        return std::string(info.param.name);
    }
};

inline constexpr RowName row_name{};

}  // namespace bmi::testing
