// Runs programs in interleaved rounds and reports, for each, its wall time,
// its peak resident memory and how often it slept.
//
//   bench-runner ROUNDS INPUT file|pipe PROGRAM...
//   bench-runner --processors    prints the two processors it would use
//
// Every run gets INPUT on standard input, /dev/null as standard output, no
// arguments and an empty environment, and must exit with status 0. With
// "file" standard input is INPUT itself; with "pipe" it is a pipe that a
// feeder process fills from INPUT as the program reads, as a shell pipeline
// would. Each round runs every program once, starting with program (round
// mod count), so that a slow spell of a shared machine falls on all of them
// alike and none always follows the same one.
//
// Each program runs pinned to one processor, the last of those the runner may
// use, so that no run is moved between processors halfway; a pipe's feeder
// runs on the one before it where there is one, so that it does not take
// turns with the reader.
//
// Prints one line per program, in the order given, the program's path last,
// since it may hold spaces:
//   MEDIAN_SECONDS FASTEST_SECONDS MEDIAN_PEAK_RSS_KIB LARGEST_PEAK_RSS_KIB MEDIAN_RATIO MEDIAN_SLEEPS PROGRAM
// A run's peak resident memory varies by a few pages from run to run, as
// more or fewer of the C library's pages happen to be mapped in. MEDIAN_RATIO
// is the median over the rounds of this program's time divided by the first
// program's time in the same round: a ratio taken within each round is
// steadier than one of two medians taken apart. MEDIAN_SLEEPS is the median
// of the run's voluntary context switches (wait4's ru_nvcsw): how often it
// gave up its processor to wait, above all for an empty pipe to be filled.
// Through a pipe that count, more than the reader's own work, sets its time.
//
// Written against POSIX, the C library and two Linux calls (sched_setaffinity
// and splice), with nothing allocated through libstdc++, so that the runner
// stays as small as the programs it runs: a forked child starts as a copy of
// it, and the peak memory reported for a child cannot be less than that copy.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Run {
    double seconds;
    long peak_rss_kib;
    long voluntary_switches;
};

// Where the programs and a pipe's feeder run; -1 for anywhere.
struct Processors {
    int program = -1;
    int feeder = -1;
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

// The last two processors this process may run on.
Processors choose_processors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    Processors chosen;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return chosen;
    }
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && chosen.feeder < 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            (chosen.program < 0 ? chosen.program : chosen.feeder) = cpu;
        }
    }
    if (chosen.feeder < 0) {
        chosen.feeder = chosen.program;
    }
    return chosen;
}

// In a child: pins it to `cpu`, if one was chosen.
void pin_to(int cpu)
{
    if (cpu < 0) {
        return;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) {
        _exit(125);
    }
}

// The feeder of a piped input: moves INPUT into the pipe's write end without
// copying it through a buffer of its own, so that the feeder is never what
// the reader waits for. A reader that leaves early ends it quietly.
pid_t start_feeder(int input_fd, int pipe_read, int pipe_write, int cpu)
{
    const pid_t feeder = fork();
    if (feeder < 0) {
        die("cannot fork", "the feeder");
    }
    if (feeder == 0) {
        pin_to(cpu);
        std::signal(SIGPIPE, SIG_IGN);
        close(pipe_read);
        for (;;) {
            const ssize_t moved = splice(input_fd, nullptr, pipe_write, nullptr, std::size_t{1} << 20, SPLICE_F_MOVE);
            if (moved > 0) {
                continue;
            }
            _exit(moved == 0 || errno == EPIPE ? 0 : 3);
        }
    }
    return feeder;
}

Run run_once(const char* program, const char* input, bool piped, Processors processors)
{
    const int input_fd = open(input, O_RDONLY | O_CLOEXEC);
    if (input_fd < 0) {
        die("cannot open", input);
    }
    const int output_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output_fd < 0) {
        die("cannot open", "/dev/null");
    }
    int standard_input = input_fd;
    pid_t feeder = -1;
    int ends[2] = {-1, -1};
    if (piped) {
        if (pipe2(ends, O_CLOEXEC) != 0) {
            die("cannot make a pipe for", program);
        }
        feeder = start_feeder(input_fd, ends[0], ends[1], processors.feeder);
        close(ends[1]);
        standard_input = ends[0];
    }

    const double start = now_seconds();
    const pid_t child = fork();
    if (child < 0) {
        die("cannot fork for", program);
    }
    if (child == 0) {
        pin_to(processors.program);
        char* const argv[] = {const_cast<char*>(program), nullptr};
        char* const envp[] = {nullptr};
        if (dup2(standard_input, 0) < 0 || dup2(output_fd, 1) < 0) {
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
    if (piped) {
        close(ends[0]);
        int feeder_status = 0;
        while (waitpid(feeder, &feeder_status, 0) < 0) {
            if (errno != EINTR) {
                die("cannot wait for", "the feeder");
            }
        }
        if (!WIFEXITED(feeder_status) || WEXITSTATUS(feeder_status) != 0) {
            std::fprintf(stderr, "bench-runner: the feeder of %s failed\n", input);
            std::exit(1);
        }
    }

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench-runner: %s on %s ended with %s %d\n", program, input,
                     WIFEXITED(status) ? "status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss, usage.ru_nvcsw};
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
    if (argc == 2 && std::strcmp(argv[1], "--processors") == 0) {
        const Processors processors = choose_processors();
        std::printf("%d %d\n", processors.program, processors.feeder);
        return 0;
    }
    if (argc < 5 || (std::strcmp(argv[3], "file") != 0 && std::strcmp(argv[3], "pipe") != 0)) {
        std::fprintf(stderr, "usage: bench-runner ROUNDS INPUT file|pipe PROGRAM...\n");
        return 2;
    }
    const long rounds = std::strtol(argv[1], nullptr, 10);
    if (rounds < 1 || rounds > 1'000'000) {
        std::fprintf(stderr, "bench-runner: ROUNDS must be from 1 to 1000000\n");
        return 2;
    }
    const char* input = argv[2];
    const bool piped = std::strcmp(argv[3], "pipe") == 0;
    char** programs = argv + 4;
    const int count = argc - 4;
    const Processors processors = choose_processors();

    // times[p * rounds + r], and the same for the others: program p in round r.
    const auto cells = static_cast<std::size_t>(count * rounds);
    auto* times = static_cast<double*>(std::calloc(cells, sizeof(double)));
    auto* peak_rss = static_cast<double*>(std::calloc(cells, sizeof(double)));
    auto* sleeps = static_cast<double*>(std::calloc(cells, sizeof(double)));
    auto* scratch = static_cast<double*>(std::calloc(static_cast<std::size_t>(rounds), sizeof(double)));
    if (times == nullptr || scratch == nullptr || peak_rss == nullptr || sleeps == nullptr) {
        die("cannot allocate for", "the results");
    }

    for (long r = 0; r < rounds; ++r) {
        for (int k = 0; k < count; ++k) {
            const int p = static_cast<int>((r + k) % count);
            const Run run = run_once(programs[p], input, piped, processors);
            times[p * rounds + r] = run.seconds;
            peak_rss[p * rounds + r] = static_cast<double>(run.peak_rss_kib);
            sleeps[p * rounds + r] = static_cast<double>(run.voluntary_switches);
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
        std::copy(sleeps + p * rounds, sleeps + (p + 1) * rounds, scratch);
        const double median_sleeps = median(scratch, static_cast<int>(rounds));
        for (long r = 0; r < rounds; ++r) {
            scratch[r] = own[r] / times[r];
        }
        const double median_ratio = median(scratch, static_cast<int>(rounds));
        std::printf("%.9f %.9f %.0f %.0f %.6f %.0f %s\n", median_seconds, fastest, median_rss, largest_rss,
                    median_ratio, median_sleeps, programs[p]);
    }
    return 0;
}
