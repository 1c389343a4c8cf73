// bmi-check-utf8: the same dialogue in UTF-8, for the terminals that read it.

#include "dialogue.hpp"
#include "texts_utf8.hpp"

const bmi::Texts& bmi::program_texts()
{
    return texts::utf8;
}

int main()
{
    return bmi::run_dialogue();
}
