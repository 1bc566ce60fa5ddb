// Loads each real model and prints the best load time of a few runs and the peak memory of the
// process that loaded it, then the best save time of the loaded model, the best time of a load
// followed by a save, and the peak memory of a process that loads and saves (each in its own child
// process, so the peaks do not add up). A file shaped like iJO1366 whose reactions carry no bound
// parameters (no kinetic laws) is measured too: its reactions have nothing the save could add.
#include "model/fba_model.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Measure {
    int result = 0;
    long species = 0;
    long reactions = 0;
    double best_ms = 0.0;
    double best_save_ms = 0.0;
    double best_load_save_ms = 0.0;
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
        m.best_load_save_ms = 1e300;
        for (int i = 0; i < repeats; ++i) {
            FBA_model fresh;
            const auto start = std::chrono::steady_clock::now();
            fresh.load(path);
            m.result = fresh.save_sbml(saved);
            const auto stop = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(stop - start).count();
            m.best_load_save_ms = ms < m.best_load_save_ms ? ms : m.best_load_save_ms;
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

// Writes a copy of the model at from without any kinetic law to to; false when it cannot.
bool write_without_kinetic_laws(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    std::string text;
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(in);
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t open = text.find("<kineticLaw"); open != std::string::npos; open = text.find("<kineticLaw", at)) {
        const std::size_t close = text.find("</kineticLaw>", open);
        if (close == std::string::npos) {
            break;
        }
        std::size_t line = open;
        while (line > at && (text[line - 1] == ' ' || text[line - 1] == '\t')) {
            --line;
        }
        out.append(text, at, line - at);
        at = close + std::strlen("</kineticLaw>");
        if (at < text.size() && text[at] == '\n') {
            ++at;
        }
    }
    out.append(text, at, std::string::npos);
    std::FILE* file = std::fopen(to.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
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
    const std::string no_bounds = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/qm_load_bench_no_bounds_" + std::to_string(getpid()) + ".xml";
    const bool have_no_bounds = write_without_kinetic_laws(folder + "/iJO1366_L2.xml", no_bounds);
    const std::string files[] = {folder + "/mini_cobra_L2.xml",     folder + "/textbook_ecoli_core_L2.xml",
                                 folder + "/e_coli_core_L3fbc.xml", folder + "/iJR904_L2.xml",
                                 folder + "/iJO1366_L2.xml",        folder + "/salmonella_STM_L2.xml",
                                 have_no_bounds ? no_bounds : std::string()};
    const int repeats = 5;
    Measure none;
    long base_kb = 0;
    run_child("", 0, false, none, base_kb);
    std::printf("%-28s %6s %9s %9s %12s %14s %12s %17s %14s\n", "model", "result", "species", "reactions",
                "best load ms", "peak memory KB", "best save ms", "best load+save ms", "peak load+save KB");
    std::printf("%-28s %6s %9s %9s %12s %14ld\n", "(no model loaded)", "", "", "", "", base_kb);
    int failures = 0;
    for (const std::string& path : files) {
        if (path.empty()) {
            continue;
        }
        const std::string file = path == no_bounds ? "iJO1366 without bounds" : path.substr(folder.size() + 1);
        Measure m;
        long peak_kb = 0;
        Measure saved;
        long saved_peak_kb = 0;
        if (!run_child(path, repeats, false, m, peak_kb) || !run_child(path, repeats, true, saved, saved_peak_kb)) {
            std::printf("%-28s could not be measured\n", file.c_str());
            ++failures;
            continue;
        }
        failures += m.result != 0 || saved.result != 0;
        std::printf("%-28s %6d %9ld %9ld %12.2f %14ld %12.2f %17.2f %14ld\n", file.c_str(), saved.result, m.species,
                    m.reactions, m.best_ms, peak_kb, saved.best_save_ms, saved.best_load_save_ms, saved_peak_kb);
    }
    if (have_no_bounds) {
        std::remove(no_bounds.c_str());
    }
    std::printf("goal: salmonella_STM_L2.xml under 100 ms\n");
    return failures == 0 ? 0 : 1;
}
