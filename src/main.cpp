#include "dialogue.hpp"

int main()
{
    return bmi::run_dialogue();
}
