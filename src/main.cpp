// bmi-check: the dialogue in Shift_JIS (code page 932).

#include "dialogue.hpp"
#include "texts_shift_jis.hpp"

int main()
{
    return bmi::run_dialogue(bmi::texts::shift_jis);
}
