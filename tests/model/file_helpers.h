#pragma once

#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

// File and console helpers shared by the SBML tests.

// Runs job in a child process and returns its exit status (the job's result, 96 when it threw), or
// -1 when the child did not exit.
inline int exit_status_of(const std::function<int()>& job) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        // Whatever happens, the child never goes back into the test runner.
        int result = 96;
        try {
            result = job();
        } catch (...) {
        }
        std::fflush(stdout);
        _exit(result);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Makes path a sparse file larger than the machine's memory and swap together, as large as the file
// system allows; false when it allows none that large.
inline bool make_file_larger_than_memory(const std::string& path) {
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0) {
        return false;
    }
    const unsigned long long unit = memory.mem_unit > 0 ? memory.mem_unit : 1;
    const unsigned long long total =
        (static_cast<unsigned long long>(memory.totalram) + memory.totalswap) * unit;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    bool made = false;
    for (int shift = 62; shift >= 32 && !made; --shift) {
        const unsigned long long size = 1ull << shift;
        made = size > total && ftruncate(fd, static_cast<off_t>(size)) == 0;
    }
    close(fd);
    return made;
}

// Removes the file at the end of the scope, so no huge sparse file stays behind.
struct Removed_at_end {
    std::string path;
    ~Removed_at_end() { std::remove(path.c_str()); }
};

struct Console_result {
    int result;
    std::string output;
};

inline Console_result load_captured(FBA_model& model, const std::string& path) {
    testing::internal::CaptureStdout();
    const int result = model.load(path);
    return {result, testing::internal::GetCapturedStdout()};
}

inline Console_result save_captured(FBA_model& model, const std::string& path) {
    testing::internal::CaptureStdout();
    const int result = model.save_sbml(path);
    return {result, testing::internal::GetCapturedStdout()};
}

inline int load_quietly(FBA_model& model, const std::string& path) {
    return load_captured(model, path).result;
}

// Runs job; should it still be waiting on the pipe after 30 s, a writer opens and closes the pipe so
// that the job ends and its test fails instead of stalling the run. True when job ended by itself.
template <typename Job> bool ends_without_a_writer(const std::string& pipe, Job job) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool released = false;
    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; })) {
            const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            released = writer >= 0;
            if (writer >= 0) {
                close(writer);
            }
        }
    });
    job();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_all();
    watcher.join();
    return !released;
}
