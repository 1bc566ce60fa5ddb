// The consistency check by pass: every real model (with the network rebuild), the linear chain from 1k to
// 200k reactions, and k copies of iJO1366 sharing their extracellular compartment; peak memory of each
// in its own process. An argument "models", "chain" or "copies" runs that part alone.
#include "bench/bench_util.h"
#include "tests/analysis/chain_sbml.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::size_t non_zeros(const Vistrel& v) {
    std::size_t count = 0;
    for (const Component_matrix& c : v.check.check_components) {
        for (const Sparse_row& row : c.matrix)
            count += row.size();
    }
    return count;
}

// rebuilds: how many network rebuilds to time (best of them); 0 leaves the rebuild out.
void bench_model(const std::string& path, const std::string& label, int rebuilds) {
    Vistrel v;
    if (!load_quietly(v, path)) {
        std::printf("%s: could not be loaded\n", label.c_str());
        return;
    }
    double rebuild = rebuilds > 0 ? 1e300 : 0.0;
    for (int i = 0; i < rebuilds; ++i) {
        const double start = check_clock();
        captured_stdout([&] { v.rebuild_network(); });
        rebuild = std::min(rebuild, check_clock() - start);
    }
    const Pass_figures f = measure_passes(v);
    std::printf("%-28s %7zu reactions %7zu species %8zu non-zeros  rebuild %7.2f ms  peak %ld kB\n",
                label.c_str(), v.model->reactions.size(), v.model->species.size(), non_zeros(v),
                rebuild * 1e3, peak_kilobytes());
    print_passes(f);
}

bool extracellular(const FBA_model& model, const std::string& compartment) {
    if (compartment == "e")
        return true;
    auto found = model.compartments.find(compartment);
    return found != model.compartments.end() && found->second.name.find("xtracellular") != std::string::npos;
}

// k copies of `base`: species ids get "_k<i>" except those of the extracellular compartment, which
// all copies share; reaction ids always do.
void build_copies(const FBA_model& base, int k, FBA_model& out) {
    out.compartments = base.compartments;
    out.model_id = base.model_id + "_x" + std::to_string(k);
    auto species_id = [&](const std::string& id, int copy) {
        auto found = base.species.find(id);
        const bool shared = found != base.species.end() && extracellular(base, found->second.compartment);
        return shared ? id : id + "_k" + std::to_string(copy);
    };
    for (int copy = 1; copy <= k; ++copy) {
        for (const auto& [id, species] : base.species)
            out.species.emplace(species_id(id, copy), species);
        for (const auto& [id, reaction] : base.reactions) {
            Reaction r = reaction;
            r.reactants.clear();
            r.products.clear();
            for (const auto& [s, c] : reaction.reactants)
                r.reactants[species_id(s, copy)] = c;
            for (const auto& [s, c] : reaction.products)
                r.products[species_id(s, copy)] = c;
            out.reactions.emplace(id + "_k" + std::to_string(copy), r);
        }
    }
}

void bench_chain() {
    std::printf("\n== linear chain EX -> A1 -> ... -> An -> (goal: 200k under 10 s)\n");
    for (int n : {1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 200000}) {
        in_child([n] {
            const std::string path = "/tmp/quillmap_chain_bench_" + std::to_string(getpid()) + ".xml";
            if (!write_chain_sbml(path, n)) {
                std::printf("could not write %s\n", path.c_str());
                return;
            }
            // The network rebuild grows as the square of a chain's length; only the check is timed here.
            bench_model(path, "chain " + std::to_string(n), 0);
            std::remove(path.c_str());
        });
    }
}

void bench_copies(const std::string& folder) {
    std::printf(
        "\n== k copies of iJO1366_L2.xml sharing the extracellular compartment (goal: k = 6 under 60 s)\n");
    for (int k : {1, 2, 4, 6}) {
        in_child([&folder, k] {
            Vistrel base;
            if (!load_quietly(base, folder + "/iJO1366_L2.xml")) {
                std::printf("no iJO1366_L2.xml\n");
                return;
            }
            FBA_model copies;
            build_copies(*base.model, k, copies);
            const std::string path = "/tmp/quillmap_copies_bench_" + std::to_string(getpid()) + ".xml";
            int saved = -1;
            captured_stdout([&] { saved = copies.save_sbml(path); });
            if (saved != 0) {
                std::printf("could not write %s\n", path.c_str());
                return;
            }
            bench_model(path, std::to_string(k) + " x iJO1366", 1);
            std::remove(path.c_str());
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string part = argc > 1 ? argv[1] : "";
    const std::string folder = QM_MODELS_DIR;
    if (part.empty() || part == "models") {
        const std::vector<std::string> files = model_files(folder);
        std::printf("== real models in %s\n", folder.c_str());
        for (const std::string& name : files)
            in_child([&] { bench_model(folder + "/" + name, name, 5); });
    }
    if (part.empty() || part == "chain")
        bench_chain();
    if (part.empty() || part == "copies")
        bench_copies(folder);
    return 0;
}
