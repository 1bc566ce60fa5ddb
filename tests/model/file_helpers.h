#pragma once

#include "model/fba_model.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

// File and console helpers shared by the SBML tests.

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
template <typename Job>
bool ends_without_a_writer(const std::string& pipe, Job job) {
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
