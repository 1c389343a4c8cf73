// bmi-check: the dialogue in Shift_JIS (code page 932).

#include "dialogue.hpp"
#include "texts_shift_jis.hpp"

int main()
{
    return bmi::check_body_mass_index_then_close_output(bmi::texts::shift_jis);
}
