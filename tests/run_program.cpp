#include "run_program.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace bmi::testing {

namespace {

// An anonymous temporary file that lives while the descriptor is open.
int temporary_file()
{
    std::FILE* file = std::tmpfile();
    const int fd = file != nullptr ? dup(fileno(file)) : -1;
    if (file != nullptr) {
        std::fclose(file);
    }
    if (fd < 0) {
        throw std::runtime_error("no temporary file");
    }
    return fd;
}

std::string read_all(int fd)
{
    std::string text;
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("write failed");
        }
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::vector<std::string> program_command(const std::string& program)
{
    std::vector<std::string> command;
    if (const char* emulator = std::getenv("BMI_CHECK_EMULATOR")) {
        std::string word;
        for (const char* c = emulator;; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty()) {
                    command.push_back(word);
                }
                word.clear();
                if (*c == '\0') {
                    break;
                }
            } else {
                word += *c;
            }
        }
    }
    command.push_back(program);
    return command;
}

ProgramResult run_program(const std::string& program, const ProgramRun& run)
{
    const int input = temporary_file();
    write_all(input, run.input);
    lseek(input, 0, SEEK_SET);
    const int output = run.output_path.empty() ? temporary_file() : -1;
    const int errors = temporary_file();

    std::vector<std::string> command = program_command(program);
    command.insert(command.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : command) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : run.environment) {
        envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        int out = output;
        if (out < 0) {
            out = open(run.output_path.c_str(), O_WRONLY);
        }
        if (out < 0 || dup2(input, 0) < 0 || dup2(out, 1) < 0 || dup2(errors, 2) < 0) {
            _exit(126);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(input);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramResult result;
    if (output >= 0) {
        result.output = read_all(output);
    }
    result.errors = read_all(errors);
    if (WIFEXITED(status)) {
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace bmi::testing
