#include "code_page_932.hpp"

#include <cstddef>
#include <iconv.h>

namespace bmi::testing {

namespace {

// iconv_open's failure value, (iconv_t)-1 by its definition.
const iconv_t no_converter = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

// The whole of `text`, converted, or empty on any failure.
std::optional<std::string> convert(const char* to, const char* from, std::string_view text)
{
    const iconv_t converter = iconv_open(to, from);
    if (converter == no_converter) {
        return std::nullopt;
    }
    std::string in(text);
    std::string out(in.size() * 3, '\0');  // room enough: no byte becomes more than three
    char* in_next = in.data();
    std::size_t in_left = in.size();
    char* out_next = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_next, &in_left, &out_next, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || in_left != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - out_left);
    return out;
}

}  // namespace

bool has_code_page_932_converter()
{
    const iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == no_converter) {
        return false;
    }
    iconv_close(converter);
    return true;
}

std::optional<std::string> utf8_to_code_page_932(std::u8string_view text)
{
    return convert("CP932", "UTF-8", {reinterpret_cast<const char*>(text.data()), text.size()});
}

std::optional<std::string> code_page_932_to_utf8(std::string_view text)
{
    return convert("UTF-8", "CP932", text);
}

}  // namespace bmi::testing
