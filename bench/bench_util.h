#pragma once

#include "analysis/check_clock.h"
#include "analysis/check_consistency.h"
#include "analysis/clean_solve.h"
#include "app/vistrel.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

// The ".xml" files of a folder, sorted; none when the folder is absent.
inline std::vector<std::string> model_files(const std::string& folder) {
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return files;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            files.push_back(name);
    }
    closedir(dir);
    std::sort(files.begin(), files.end());
    return files;
}

inline double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best time in milliseconds of `repeats` runs of `job`.
template <typename Job> double best_of(int repeats, Job job) {
    double best = 1e300;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        job();
        const double ms = milliseconds_since(start);
        best = ms < best ? ms : best;
    }
    return best;
}

// The real model the drawing benchmarks measure, with a line saying so when it is absent.
inline bool model_present(const std::string& path) {
    if (access(path.c_str(), R_OK) == 0)
        return true;
    std::printf("%s not found: nothing to measure\n", path.c_str());
    return false;
}

// Peak resident memory of this process so far.
inline long peak_kilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `work` with standard output captured; returns what it printed.
template <typename Work> std::string captured_stdout(Work work) {
    std::fflush(stdout);
    FILE* sink = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    if (sink != nullptr)
        dup2(fileno(sink), STDOUT_FILENO);
    work();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    if (sink != nullptr) {
        std::rewind(sink);
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, sink)) > 0)
            text.append(buffer, n);
        std::fclose(sink);
    }
    return text;
}

// Runs `work` in a child process so that its peak memory is its own; waits for it.
template <typename Work> void in_child(Work work) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(stdout);
        _exit(0);
    }
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
}

// Loads a model with the reader's console boxes and warnings left out.
inline bool load_quietly(Vistrel& v, const std::string& path) {
    int loaded = -1;
    captured_stdout([&] { loaded = v.model->load(path); });
    return loaded == 0;
}

// The check's own timings and the solves of each pass.
struct Pass_figures {
    double fba = 0.0, bidirectional = 0.0, dynamic = 0.0, full = 0.0; // seconds
    long fba_solves = 0, bidirectional_solves = 0, dynamic_solves = 0;
    long repeated = 0, unclean = 0; // solves of the full check not clean at first, and after every repeat
    std::string lines;              // the check's console lines without the timings
};

// FBA pass alone first (its solves), then the full check (its time and lines), then the Dynamic method
// alone (its solves); the time of each pass is the one the check prints with "-time".
inline Pass_figures measure_passes(Vistrel& v) {
    Pass_figures f;
    v.print_times = true;
    long before = clean_solve_counts().solves;
    captured_stdout([&] { v.check_consistency(false); });
    f.fba_solves = clean_solve_counts().solves - before;
    before = clean_solve_counts().solves;
    const Clean_solve_counts at_start = clean_solve_counts();
    const double start = check_clock();
    const std::string out = captured_stdout([&] { v.check_consistency(true); });
    f.full = check_clock() - start;
    const long all = clean_solve_counts().solves - before;
    f.repeated = clean_solve_counts().repeated - at_start.repeated;
    f.unclean = clean_solve_counts().unclean - at_start.unclean;
    before = clean_solve_counts().solves;
    captured_stdout([&] { run_dynamic_method(v.check, true); });
    f.dynamic_solves = clean_solve_counts().solves - before;
    f.bidirectional_solves = all - f.fba_solves - f.dynamic_solves;
    std::size_t at = 0;
    int checking = 0;
    while (at < out.size()) {
        std::size_t end = out.find('\n', at);
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(at, end - at);
        double seconds = 0.0, heuristic = 0.0, optimisation = 0.0;
        if (std::sscanf(line.c_str(), "Consistency checking took %lf (heur: %lf, opt: %lf)", &seconds,
                        &heuristic, &optimisation) == 3) {
            double error = 0.0;
            const std::size_t finding = line.find("error finding took ");
            if (finding != std::string::npos)
                std::sscanf(line.c_str() + finding, "error finding took %lf", &error);
            (checking++ == 0 ? f.fba : f.bidirectional) = seconds + error;
        } else if (std::sscanf(line.c_str(), "The dynamic algorithm took %lf", &seconds) == 1) {
            f.dynamic = seconds;
        } else {
            f.lines += line + "\n";
        }
        at = end + 1;
    }
    return f;
}

inline void print_passes(const Pass_figures& f) {
    std::printf(
        "  FBA pass %.3f s (%ld solves), Bidirectional pass %.3f s (%ld solves), Dynamic method %.3f s "
        "(%ld solves); full check %.3f s\n",
        f.fba, f.fba_solves, f.bidirectional, f.bidirectional_solves, f.dynamic, f.dynamic_solves, f.full);
    std::printf("  solves of the full check not clean at first: %ld, still not clean after repeating: %ld\n",
                f.repeated, f.unclean);
}

// COBRApy's one-process flux-variability analysis on `path` (bench/cobra_fva.py under Debian's python3);
// seconds of the analysis, or -1 when python3-cobra is absent or it did not finish in `limit` seconds.
inline double cobrapy_fva_seconds(const std::string& script, const std::string& path, int limit,
                                  int& blocked) {
    blocked = -1;
    if (access("/usr/bin/python3", X_OK) != 0 || access("/usr/bin/timeout", X_OK) != 0)
        return -1.0;
    int channel[2];
    if (pipe(channel) != 0)
        return -1.0;
    std::fflush(stdout);
    const std::string seconds_limit = std::to_string(limit);
    const pid_t child = fork();
    if (child == 0) {
        dup2(channel[1], STDOUT_FILENO);
        close(channel[0]);
        close(channel[1]);
        std::freopen("/dev/null", "w", stderr);
        // Arguments go straight to the program: no shell reads the file name.
        execl("/usr/bin/timeout", "timeout", seconds_limit.c_str(), "/usr/bin/python3", script.c_str(),
              path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    double seconds = -1.0;
    FILE* from_child = fdopen(channel[0], "r");
    if (from_child != nullptr) {
        char line[256];
        while (std::fgets(line, sizeof line, from_child) != nullptr) {
            double s = 0.0;
            int b = 0;
            if (std::sscanf(line, "fva %lf blocked %d", &s, &b) == 2) {
                seconds = s;
                blocked = b;
            }
        }
        std::fclose(from_child);
    } else {
        close(channel[0]);
    }
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    return seconds;
}
