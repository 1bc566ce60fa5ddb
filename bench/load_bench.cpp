// Loads each real model and prints the best load time of a few runs and the peak memory of the
// process that loaded it, then the best save time of the loaded model and the peak memory of a
// process that loads and saves (each in its own child process, so the peaks do not add up).
#include "model/fba_model.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

struct Measure {
    int result = 0;
    long species = 0;
    long reactions = 0;
    double best_ms = 0.0;
    double best_save_ms = 0.0;
};

// Runs in the child: the console text of the loads goes to /dev/null.
Measure measure(const std::string& path, int repeats, bool save) {
    const int null_fd = open("/dev/null", O_WRONLY);
    std::fflush(stdout);
    dup2(null_fd, STDOUT_FILENO);
    Measure m;
    m.best_ms = 1e300;
    for (int i = 0; i < repeats; ++i) {
        FBA_model model;
        const auto start = std::chrono::steady_clock::now();
        m.result = model.load(path);
        const auto stop = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
        m.best_ms = ms < m.best_ms ? ms : m.best_ms;
        m.species = static_cast<long>(model.species.size());
        m.reactions = static_cast<long>(model.reactions.size());
    }
    if (save && m.result == 0) {
        FBA_model model;
        model.load(path);
        // Saves fsync: a folder in memory keeps the disk out of the figure.
        const std::string saved =
            std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/qm_load_bench_" +
            std::to_string(getpid()) + ".xml";
        m.best_save_ms = 1e300;
        for (int i = 0; i < repeats; ++i) {
            const auto start = std::chrono::steady_clock::now();
            m.result = model.save_sbml(saved);
            const auto stop = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
            m.best_save_ms = ms < m.best_save_ms ? ms : m.best_save_ms;
        }
        std::remove(saved.c_str());
    }
    std::fflush(stdout);
    return m;
}

// Returns false when the child could not be run.
bool run_child(const std::string& path, int repeats, bool save, Measure& m, long& peak_kb) {
    int channel[2];
    if (pipe(channel) != 0) {
        return false;
    }
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        close(channel[0]);
        Measure result = path.empty() ? Measure{} : measure(path, repeats, save);
        const ssize_t written = write(channel[1], &result, sizeof(result));
        _exit(written == static_cast<ssize_t>(sizeof(result)) ? 0 : 1);
    }
    close(channel[1]);
    const ssize_t got = read(channel[0], &m, sizeof(m));
    close(channel[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    peak_kb = usage.ru_maxrss;
    return got == static_cast<ssize_t>(sizeof(m)) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string folder = QM_MODELS_DIR;
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        std::printf("models folder %s not found: nothing to measure\n", folder.c_str());
        return 0;
    }
    const char* files[] = {"mini_cobra_L2.xml",     "textbook_ecoli_core_L2.xml",
                           "e_coli_core_L3fbc.xml", "iJR904_L2.xml",
                           "iJO1366_L2.xml",        "salmonella_STM_L2.xml"};
    const int repeats = 5;
    Measure none;
    long base_kb = 0;
    run_child("", 0, false, none, base_kb);
    std::printf("%-28s %6s %9s %9s %12s %14s %12s %14s\n", "model", "result", "species", "reactions",
                "best load ms", "peak memory KB", "best save ms", "peak load+save KB");
    std::printf("%-28s %6s %9s %9s %12s %14ld\n", "(no model loaded)", "", "", "", "", base_kb);
    int failures = 0;
    for (const char* file : files) {
        Measure m;
        long peak_kb = 0;
        Measure saved;
        long saved_peak_kb = 0;
        if (!run_child(folder + "/" + file, repeats, false, m, peak_kb) ||
            !run_child(folder + "/" + file, repeats, true, saved, saved_peak_kb)) {
            std::printf("%-28s could not be measured\n", file);
            ++failures;
            continue;
        }
        failures += m.result != 0 || saved.result != 0;
        std::printf("%-28s %6d %9ld %9ld %12.2f %14ld %12.2f %14ld\n", file, saved.result, m.species, m.reactions,
                    m.best_ms, peak_kb, saved.best_save_ms, saved_peak_kb);
    }
    std::printf("goal: salmonella_STM_L2.xml under 100 ms\n");
    return failures == 0 ? 0 : 1;
}
