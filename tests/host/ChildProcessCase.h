#pragma once

#include <string>

// Runs one case of a table in a child process of this test program, so that a case that hangs,
// crashes or exhausts memory fails its own row while the rest of the table still reports.
//
// The child is this program again, started with --gtest_filter=<runnerTest> (a test that is
// disabled in ordinary runs) and the case's name in the environment variable caseVariable; the
// runner test looks the case up and runs it in-process. The child gets an alarm after the time
// limit and, in builds without sanitizers, an address-space limit; under AddressSanitizer or
// ThreadSanitizer (which reserve terabytes of address space for themselves) the limit goes to
// the sanitizer's own hard_rss_limit_mb instead.
struct ChildCaseResult
{
    bool passed = false;
    std::string verdict; // "passed", "failed", "killed by signal N (name)", "timed out after N s"
    std::string output;  // what the child printed, stdout and stderr together
};

struct ChildCaseLimits
{
    unsigned seconds = 60;
    unsigned megabytes = 4096;
};

ChildCaseResult runCaseInChildProcess (const std::string& runnerTest, const char* caseVariable,
                                       const std::string& caseName, ChildCaseLimits limits = {});

// The case name the child was started for, or nullptr in an ordinary run.
const char* childCaseName (const char* caseVariable);
