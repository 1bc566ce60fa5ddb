#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// Runs tests/model/sbml_interop_check.py, whose libSBML and COBRApy are modules of Debian's system
// Python.

inline const char* interop_python() {
    return "/usr/bin/python3";
}

// Set by .ci/run, where the checker is installed: there a missing interpreter, module or tool fails
// the tests that need them. A developer's machine without them skips those tests.
inline bool interop_required() {
    const char* value = std::getenv("QM_INTEROP_REQUIRED");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// The interpreter is missing and the tests may skip for it.
inline bool interop_python_missing() {
    return access(interop_python(), X_OK) != 0 && !interop_required();
}

// Exit status of a check that could not run for want of libSBML, COBRApy or xmllint: a skip.
constexpr int interop_skipped = 77;

struct Check_run {
    int status; // the script's exit status (interop_skipped: a checker is missing), -1 when it did not exit
    std::string output;
};

struct Interop_checker {
    std::string python = interop_python();
    std::string options; // the interpreter's, before the script
    bool required = interop_required();
};

inline Check_run run_interop_check(const std::string& arguments, const Interop_checker& checker = {}) {
    Check_run run{interop_skipped, "no " + checker.python};
    if (access(checker.python.c_str(), X_OK) == 0) {
        const std::string command = checker.python + " " + checker.options + " " + QM_SOURCE_DIR +
                                    "/tests/model/sbml_interop_check.py " + arguments + " 2>&1";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return {-1, "could not start " + command};
        }
        run.output.clear();
        char buffer[4096];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
            run.output += buffer;
        }
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (run.status == interop_skipped && checker.required) {
        return {1, "the checker is required (QM_INTEROP_REQUIRED=1) but could not run: " + run.output};
    }
    return run;
}

// The checks after edits, a line each (LABEL ORIGINAL SAVED [options]: see the script), in one run
// of the checker.
inline Check_run run_edited_cases(const std::string& lines) {
    const std::string cases = testing::TempDir() + "qm_interop_cases_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream out(cases, std::ios::binary);
        out << lines;
    }
    const Check_run check = run_interop_check("--edited-cases '" + cases + "'");
    std::remove(cases.c_str());
    return check;
}
