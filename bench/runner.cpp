// Runs programs in interleaved rounds and reports, for each, its wall time
// and its peak resident memory.
//
//   bench-runner ROUNDS INPUT PROGRAM...
//
// Every run gets INPUT on standard input, /dev/null as standard output, no
// arguments and an empty environment, and must exit with status 0. Each
// round runs every program once, starting with program (round mod count), so
// that a slow spell of a shared machine falls on all of them alike and none
// always follows the same one.
//
// Prints one line per program, in the order given:
//   PROGRAM MEDIAN_SECONDS FASTEST_SECONDS MEDIAN_PEAK_RSS_KIB LARGEST_PEAK_RSS_KIB MEDIAN_RATIO
// A run's peak resident memory varies by a few pages from run to run, as
// more or fewer of the C library's pages happen to be mapped in. MEDIAN_RATIO
// is the median over the rounds of this program's time divided by the first
// program's time in the same round: a ratio taken within each round is
// steadier than one of two medians taken apart.
//
// Written against POSIX and the C library only, with nothing allocated
// through libstdc++, so that the runner stays as small as the programs it
// runs: a forked child starts as a copy of it, and the peak memory reported
// for a child cannot be less than that copy.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double seconds;
    long peak_rss_kib;
};

double now_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void die(const char* what, const char* detail)
{
    std::fprintf(stderr, "bench-runner: %s %s: %s\n", what, detail, std::strerror(errno));
    std::exit(2);
}

Run run_once(const char* program, const char* input)
{
    const int input_fd = open(input, O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) {
        die("cannot open", input);
    }
    const int output_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output_fd < 0) {
        die("cannot open", "/dev/null");
    }

    const double start = now_seconds();
    const pid_t child = fork();
    if (child < 0) {
        die("cannot fork for", program);
    }
    if (child == 0) {
        char* const argv[] = {const_cast<char*>(program), nullptr};
        char* const envp[] = {nullptr};
        if (dup2(input_fd, 0) < 0 || dup2(output_fd, 1) < 0) {
            _exit(126);
        }
        execve(program, argv, envp);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            die("cannot wait for", program);
        }
    }
    const double seconds = now_seconds() - start;
    close(input_fd);
    close(output_fd);

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench-runner: %s on %s ended with %s %d\n", program, input,
                     WIFEXITED(status) ? "status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// Sorts its argument.
double median(double* values, int count)
{
    std::sort(values, values + count);
    return count % 2 == 1 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench-runner ROUNDS INPUT PROGRAM...\n");
        return 2;
    }
    const long rounds = std::strtol(argv[1], nullptr, 10);
    if (rounds < 1 || rounds > 1'000'000) {
        std::fprintf(stderr, "bench-runner: ROUNDS must be from 1 to 1000000\n");
        return 2;
    }
    const char* input = argv[2];
    char** programs = argv + 3;
    const int count = argc - 3;

    // times[p * rounds + r] and peak_rss[p * rounds + r]: program p in round r.
    const auto cells = static_cast<std::size_t>(count * rounds);
    auto* times = static_cast<double*>(std::calloc(cells, sizeof(double)));
    auto* peak_rss = static_cast<double*>(std::calloc(cells, sizeof(double)));
    auto* scratch = static_cast<double*>(std::calloc(static_cast<std::size_t>(rounds), sizeof(double)));
    if (times == nullptr || scratch == nullptr || peak_rss == nullptr) {
        die("cannot allocate for", "the results");
    }

    for (long r = 0; r < rounds; ++r) {
        for (int k = 0; k < count; ++k) {
            const int p = static_cast<int>((r + k) % count);
            const Run run = run_once(programs[p], input);
            times[p * rounds + r] = run.seconds;
            peak_rss[p * rounds + r] = static_cast<double>(run.peak_rss_kib);
        }
    }

    for (int p = 0; p < count; ++p) {
        const double* own = times + p * rounds;
        std::copy(own, own + rounds, scratch);
        const double median_seconds = median(scratch, static_cast<int>(rounds));
        const double fastest = scratch[0];  // sorted by median
        std::copy(peak_rss + p * rounds, peak_rss + (p + 1) * rounds, scratch);
        const double median_rss = median(scratch, static_cast<int>(rounds));
        const double largest_rss = scratch[rounds - 1];  // sorted by median
        for (long r = 0; r < rounds; ++r) {
            scratch[r] = own[r] / times[r];
        }
        const double median_ratio = median(scratch, static_cast<int>(rounds));
        std::printf("%s %.9f %.9f %.0f %.0f %.6f\n", programs[p], median_seconds, fastest, median_rss, largest_rss,
                    median_ratio);
    }
    return 0;
}
