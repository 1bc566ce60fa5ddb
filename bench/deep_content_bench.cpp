// Load + save, and load + a rename that the deep content's math follows + save, of small models that
// hold deeply nested content made here: a chain of nested elements in a rule's annotation, under a
// prefix bound to another namespace, and MathML under the prefix "m" nested in a kinetic law. The
// same content without a prefix at the same depth is the peer: the namespace of an element should
// cost the same at any depth, so the ratio stays near 1 (a look up to the root for each element
// makes it grow with the depth).
// Run as bench_files.h tells.
#include "bench/bench_files.h"
#include "model/fba_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int repeats = 3;

// The model around the deep content: species A and B; the rule and the law name A.
std::string deep_model(const std::string& rules, const std::string& law) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<sbml xmlns=\"http://www.sbml.org/sbml/level2/version4\" xmlns:x=\"http://example.org/x\" "
           "xmlns:m=\"http://www.w3.org/1998/Math/MathML\" level=\"2\" version=\"4\">\n"
           "  <model id=\"deep\">\n"
           "    <listOfCompartments>\n      <compartment id=\"c\" name=\"C\" size=\"1\"/>\n"
           "    </listOfCompartments>\n"
           "    <listOfSpecies>\n      <species id=\"A\" name=\"A\" compartment=\"c\"/>\n"
           "      <species id=\"B\" name=\"B\" compartment=\"c\"/>\n    </listOfSpecies>\n" +
           rules +
           "    <listOfReactions>\n      <reaction id=\"R1\" name=\"R1\" reversible=\"false\">\n"
           "        <listOfReactants>\n          <speciesReference species=\"A\"/>\n"
           "        </listOfReactants>\n        <listOfProducts>\n"
           "          <speciesReference species=\"B\"/>\n        </listOfProducts>\n        " +
           law + "\n      </reaction>\n    </listOfReactions>\n  </model>\n</sbml>\n";
}

std::string repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// A rule naming A whose annotation holds a chain of depth elements named name.
std::string chain_file(const std::string& name, int depth) {
    const std::string rules =
        "    <listOfRules>\n      <assignmentRule variable=\"B\">\n"
        "        <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><ci> A </ci></math>\n"
        "        <annotation>" +
        repeated("<" + name + ">", depth) + repeated("</" + name + ">", depth) +
        "</annotation>\n      </assignmentRule>\n    </listOfRules>\n";
    return deep_model(rules, "");
}

// A kinetic law whose math nests depth sums, each naming A, under prefix (empty for MathML as the
// default namespace).
std::string math_file(const std::string& prefix, int depth) {
    const std::string p = prefix.empty() ? std::string() : prefix + ":";
    const std::string open =
        prefix.empty() ? "<math xmlns=\"http://www.w3.org/1998/Math/MathML\">" : "<m:math>";
    const std::string law =
        "<kineticLaw>" + open +
        repeated("<" + p + "apply><" + p + "plus/><" + p + "ci> A </" + p + "ci>", depth) + "<" + p +
        "ci> A </" + p + "ci>" + repeated("</" + p + "apply>", depth) + "</" + p + "math></kineticLaw>";
    return deep_model("", law);
}

struct Row {
    std::string label;
    std::string path;
    long bytes = 0;
    int result = -1;
    double save_ms = 0.0;   // best load + save
    double rename_ms = 0.0; // best load + rename of A + save
};

double milliseconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Best times, the loads' console text sent to /dev/null.
void measure(Row& row, const std::string& saved) {
    std::fflush(stdout);
    const int kept_stdout = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    row.save_ms = 1e300;
    row.rename_ms = 1e300;
    for (int i = 0; i < repeats; ++i) {
        for (const bool rename : {false, true}) {
            FBA_model model;
            const auto start = std::chrono::steady_clock::now();
            row.result = model.load(row.path);
            if (row.result == 0 && rename) {
                const auto species = model.species.find("A");
                row.result =
                    species != model.species.end() && model.set_species("A", "A2", species->second) ? 0 : -1;
            }
            if (row.result == 0) {
                row.result = model.save_sbml(saved);
            }
            const double ms = milliseconds(start);
            double& best = rename ? row.rename_ms : row.save_ms;
            best = ms < best ? ms : best;
        }
    }
    std::fflush(stdout);
    dup2(kept_stdout, STDOUT_FILENO);
    close(kept_stdout);
    close(null_fd);
    struct stat info {};
    row.bytes = stat(row.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// The files measured, in pairs: the prefixed content, then its peer without a prefix.
bool make_files(const std::string& folder, const std::string& tag, std::vector<Row>& rows) {
    struct Made {
        std::string label;
        std::string name;
        std::string text;
    };
    std::vector<Made> made;
    for (const int depth : {30000, 60000, 100000}) {
        const std::string d = std::to_string(depth);
        made.push_back({"chain x: " + d, "chain_prefixed_" + d, chain_file("x:d", depth)});
        made.push_back({"chain: " + d, "chain_" + d, chain_file("d", depth)});
    }
    made.push_back({"math m: 30000", "math_prefixed_30000", math_file("m", 30000)});
    made.push_back({"math: 30000", "math_30000", math_file("", 30000)});
    for (const Made& file : made) {
        const std::string path = folder + "/qm_deep_" + file.name + tag + ".xml";
        if (!write_file(path, file.text)) {
            std::printf("could not write %s\n", path.c_str());
            return false;
        }
        rows.push_back({file.label, path});
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string tag = "_" + std::to_string(getpid());
    std::vector<Row> rows;
    const bool generated = argc == 1;
    const int status = bench_rows(argc, argv, tag, 1, make_files, rows);
    if (status >= 0) {
        return status;
    }
    const std::string saved = bench_folder() + "/qm_deep_saved" + tag + ".xml";
    std::printf("%-30s %6s %8s %17s %24s\n", "content: depth", "result", "KB", "best load+save ms",
                "best load+rename+save ms");
    int failures = 0;
    for (Row& row : rows) {
        measure(row, saved);
        failures += row.result != 0;
        std::printf("%-30s %6d %8ld %17.2f %24.2f\n", row.label.c_str(), row.result, row.bytes / 1024,
                    row.save_ms, row.rename_ms);
    }
    std::remove(saved.c_str());
    if (generated) {
        for (const Row& row : rows) {
            std::remove(row.path.c_str());
        }
        // A look up to the root for each element makes these grow with the depth: thousands here.
        for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
            std::printf("%s / without a prefix: load+save %.2f, load+rename+save %.2f (goal: under 2)\n",
                        rows[i].label.c_str(), rows[i].save_ms / rows[i + 1].save_ms,
                        rows[i].rename_ms / rows[i + 1].rename_ms);
        }
    }
    return failures == 0 ? 0 : 1;
}
