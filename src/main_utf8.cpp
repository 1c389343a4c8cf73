// bmi-check-utf8: the same dialogue in UTF-8, for the terminals that read it.

#include "dialogue.hpp"
#include "texts_utf8.hpp"

int main()
{
    return bmi::check_body_mass_index_then_close_output(bmi::texts::utf8);
}
