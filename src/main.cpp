// bmi-check: the dialogue in Shift_JIS (code page 932).

#include "dialogue.hpp"
#include "texts_shift_jis.hpp"

const bmi::Texts& bmi::program_texts()
{
    return texts::shift_jis;
}

int main()
{
    return bmi::run_dialogue();
}
