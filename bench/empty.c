/* The process floor: what it costs to start and end a process that does
   nothing, built as the distribution builds C (bench/CMakeLists.txt). */
int main(void)
{
    return 0;
}
