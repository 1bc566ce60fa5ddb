// The forms ask FBA_model::is_named_by_file for the id the user types, at each key. For each real
// model: the first ask after the load and after edits (which walk the kept text as a save does),
// later asks (which look the id up), and a save of the same state as the peer: the first ask should
// cost no more than the save.
#include "bench/bench_util.h"
#include "model/fba_model.h"

#include <fcntl.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The species most reactions name, which a rename makes many elements follow.
std::string busiest_species(const FBA_model& model) {
    std::map<std::string, int> uses;
    for (const auto& entry : model.reactions) {
        for (const auto* side : {&entry.second.reactants, &entry.second.products}) {
            for (const auto& term : *side) {
                ++uses[term.first];
            }
        }
    }
    std::string busiest;
    int most = -1;
    for (const auto& entry : uses) {
        if (entry.second > most) {
            busiest = entry.first;
            most = entry.second;
        }
    }
    return busiest;
}

void measure(const std::string& path) {
    FBA_model model;
    const int null_fd = open("/dev/null", O_WRONLY);
    const int console = dup(STDOUT_FILENO);
    std::fflush(stdout);
    dup2(null_fd, STDOUT_FILENO);
    const int loaded = model.load(path);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    if (loaded != 0) {
        std::printf("%s: not loaded\n", path.c_str());
        return;
    }
    const std::string saved = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                              "/qm_form_ids_bench_" + std::to_string(getpid()) + ".xml";
    const auto first_ask = [&model] {
        const auto start = std::chrono::steady_clock::now();
        model.is_named_by_file("M_typed");
        return milliseconds_since(start);
    };
    const auto save = [&] {
        std::fflush(stdout);
        dup2(null_fd, STDOUT_FILENO);
        const auto start = std::chrono::steady_clock::now();
        model.save_sbml(saved);
        const double ms = milliseconds_since(start);
        std::fflush(stdout);
        dup2(console, STDOUT_FILENO);
        return ms;
    };
    const std::size_t reactions = model.reactions.size();
    const double loaded_first = first_ask();
    const int asks = 100000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < asks; ++i) {
        model.is_named_by_file(i % 2 == 0 ? "M_typ" : "M_typed");
    }
    const double later_us = milliseconds_since(start) * 1000.0 / asks;
    const double loaded_save = save();

    const std::string busiest = busiest_species(model);
    std::fflush(stdout);
    dup2(null_fd, STDOUT_FILENO);
    Species renamed = model.species.at(busiest);
    model.set_species(busiest, busiest + "_renamed", renamed);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    const double renamed_first = first_ask();
    const double renamed_save = save();

    std::fflush(stdout);
    dup2(null_fd, STDOUT_FILENO);
    model.purge_species({busiest + "_renamed"}, true, false);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    const double purged_first = first_ask();
    const double purged_save = save();
    std::remove(saved.c_str());
    close(null_fd);
    close(console);

    const std::size_t slash = path.rfind('/');
    std::printf("%-32s %6zu reactions | first ask / save (ms): loaded %7.2f / %7.2f  renamed %s %7.2f / "
                "%7.2f  purged %7.2f / %7.2f | later asks %.3f us\n",
                path.substr(slash + 1).c_str(), reactions, loaded_first, loaded_save, busiest.c_str(),
                renamed_first, renamed_save, purged_first, purged_save, later_us);
}

} // namespace

int main() {
    const std::string folder = QM_MODELS_DIR;
    const std::vector<std::string> files = model_files(folder);
    if (files.empty()) {
        std::printf("%s holds no models: nothing to measure\n", folder.c_str());
    }
    for (const std::string& file : files) {
        measure(folder + "/" + file);
    }
    return 0;
}
