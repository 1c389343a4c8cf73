/* The process floor: what it costs to start and end a process that does
   nothing, built with the compiler, flags and link mode of bmi-check. */
int main(void)
{
    return 0;
}
