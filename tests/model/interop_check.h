#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs tests/model/sbml_interop_check.py, whose libSBML and COBRApy are modules of Debian's system
// Python.

inline const char* interop_python() {
    return "/usr/bin/python3";
}

struct Check_run {
    int status; // the script's exit status (77: a checker is missing), -1 when it did not exit
    std::string output;
};

inline Check_run run_interop_check(const std::string& arguments) {
    const std::string command = std::string(interop_python()) + " " + QM_SOURCE_DIR +
                                "/tests/model/sbml_interop_check.py " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {-1, "could not start " + command};
    }
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        output += buffer;
    }
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}
