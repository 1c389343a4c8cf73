/* The C library's reading, to compare bmi-check's with: the dialogue's two
   answers read with scanf(" %lf"). Exits with 0 when both are numbers. */
#include <stdio.h>

int main(void)
{
    double weight;
    double height;
    if (scanf(" %lf", &weight) != 1 || scanf(" %lf", &height) != 1) {
        return 1;
    }
    return 0;
}
