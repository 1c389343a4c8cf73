#pragma once

// A run's whole outcome against the transcript it must give: every test of a
// real program checks the same five facts of its end, so a check that one
// test forgot cannot pass unseen in another.

#include "dialogue_cases.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

namespace bmi::testing {

// Not killed at its time limit; standard output and standard error byte for
// byte; the exit status; and the signal that ended it, if one did.
inline void expect_outcome(const ProgramResult& result, const Transcript& expected)
{
    EXPECT_FALSE(result.timed_out) << "killed at the run's time limit";
    EXPECT_EQ(result.output, expected.output) << "standard output";
    EXPECT_EQ(result.errors, expected.errors) << "standard error";
    EXPECT_EQ(result.exit_status, expected.exit_status) << "exit status";
    EXPECT_EQ(result.signal, expected.signal) << "the signal that ended it";
}

}  // namespace bmi::testing
