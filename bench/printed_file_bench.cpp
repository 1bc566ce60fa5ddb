// Load + save of files whose text a model cannot keep as it stands, so that it keeps pugixml's print
// of them: iJO1366 with one Latin-1 byte in a species name, the same with its list of reactions
// four times over (10,332 reactions, each copy's ids suffixed), and iJO1366 converted to Level 3 by
// libSBML (Debian's python3 with python3-sbml5; that row is left out without them). iJO1366 as
// shared is the peer: the cost should grow with the file, whatever path it takes. As in load_bench,
// the loads' console lines go to /dev/null one by one (iJO1366 prints 9,536 warnings).
// Run as bench_files.h tells.
#include "bench/bench_files.h"
#include "model/fba_model.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int repeats = 7;

bool read_file(const std::string& path, std::string& text) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return false;
    }
    text.clear();
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), in)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(in);
    return true;
}

// The text with the first "e" of the first species name that has one written as Latin-1's "é":
// no longer UTF-8, so the text cannot be kept as it stands.
bool with_latin1_byte(std::string& text) {
    for (std::size_t at = text.find("<species "); at != std::string::npos;
         at = text.find("<species ", at + 1)) {
        const std::size_t name = text.find(" name=\"", at);
        const std::size_t tag_end = text.find('>', at);
        if (name == std::string::npos || name > tag_end) {
            continue;
        }
        const std::size_t value_end = text.find('"', name + 7);
        const std::size_t e = text.find('e', name + 7);
        if (e < value_end) {
            text[e] = '\xE9';
            return true;
        }
    }
    return false;
}

// The text with its list of reactions written `times` times over, each copy's reaction ids suffixed
// "_copyN" so that they stay unique.
bool with_reactions_repeated(std::string& text, int times) {
    const std::size_t first = text.find("<reaction ");
    const std::size_t close = text.rfind("</reaction>");
    if (first == std::string::npos || close == std::string::npos || close < first) {
        return false;
    }
    const std::size_t start = text.rfind('\n', first) + 1;
    std::size_t end = close + std::strlen("</reaction>");
    end = text[end] == '\n' ? end + 1 : end;
    const std::string once = text.substr(start, end - start);
    std::string copies;
    for (int n = 2; n <= times; ++n) {
        const std::string suffix = "_copy" + std::to_string(n);
        std::size_t at = 0;
        for (std::size_t open = once.find("<reaction "); open != std::string::npos;
             open = once.find("<reaction ", open + 1)) {
            const std::size_t id = once.find(" id=\"", open);
            const std::size_t id_end = id == std::string::npos ? id : once.find('"', id + 5);
            if (id_end == std::string::npos || id > once.find('>', open)) {
                return false;
            }
            copies.append(once, at, id_end - at);
            copies += suffix;
            at = id_end;
        }
        copies.append(once, at, std::string::npos);
    }
    text.insert(end, copies);
    return true;
}

// Converts from to Level 3 Version 1 with libSBML; false when Debian's python3 or its libSBML
// module is missing or the conversion failed.
bool write_level3(const std::string& from, const std::string& to) {
    if (access("/usr/bin/python3", X_OK) != 0) {
        return false;
    }
    const char* script = "import sys, libsbml\n"
                         "doc = libsbml.readSBMLFromFile(sys.argv[1])\n"
                         "ok = doc.getNumErrors(libsbml.LIBSBML_SEV_FATAL) == 0 and "
                         "doc.setLevelAndVersion(3, 1, False)\n"
                         "sys.exit(0 if ok and libsbml.writeSBMLToFile(doc, sys.argv[2]) == 1 else 1)\n";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stderr);
        // Arguments go straight to the program: no shell reads the file names.
        execl("/usr/bin/python3", "python3", "-c", script, from.c_str(), to.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
    std::string label;
    std::string path;
    long bytes = 0;
    long reactions = 0;
    int result = -1;
    double best_ms = 0.0; // load + save
};

// Best time of a fresh load followed by a save, the loads' console text sent to /dev/null.
void measure(Row& row, const std::string& saved) {
    std::fflush(stdout);
    const int kept_stdout = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    row.best_ms = 1e300;
    for (int i = 0; i < repeats; ++i) {
        FBA_model model;
        const auto start = std::chrono::steady_clock::now();
        row.result = model.load(row.path);
        if (row.result == 0) {
            row.result = model.save_sbml(saved);
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        row.best_ms = ms < row.best_ms ? ms : row.best_ms;
        row.reactions = static_cast<long>(model.reactions.size());
    }
    std::fflush(stdout);
    dup2(kept_stdout, STDOUT_FILENO);
    close(kept_stdout);
    close(null_fd);
    struct stat info {};
    row.bytes = stat(row.path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// Makes the measured files in folder: rows get the ones made, in order, less the Level 3 copy
// when libSBML is missing (a line says so).
bool make_files(const std::string& folder, const std::string& tag, std::vector<Row>& rows) {
    const std::string source = std::string(QM_MODELS_DIR) + "/iJO1366_L2.xml";
    std::string text;
    if (!read_file(source, text)) {
        std::printf("%s not found: nothing to measure\n", source.c_str());
        return false;
    }
    rows.push_back({"iJO1366 as shared", source});
    std::string latin1 = text;
    const std::string latin1_path = folder + "/qm_printed_latin1" + tag + ".xml";
    if (!with_latin1_byte(latin1) || !write_file(latin1_path, latin1)) {
        std::printf("could not write %s\n", latin1_path.c_str());
        return false;
    }
    rows.push_back({"one Latin-1 byte", latin1_path});
    const std::string repeated_path = folder + "/qm_printed_latin1_x4" + tag + ".xml";
    if (!with_reactions_repeated(latin1, 4) || !write_file(repeated_path, latin1)) {
        std::printf("could not write %s\n", repeated_path.c_str());
        return false;
    }
    rows.push_back({"the same, reactions x4", repeated_path});
    const std::string level3_path = folder + "/qm_printed_level3" + tag + ".xml";
    if (write_level3(source, level3_path)) {
        rows.push_back({"converted to Level 3", level3_path});
    } else {
        std::printf("Level 3 row left out: /usr/bin/python3 with libSBML (python3-sbml5) is missing\n");
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string tag = "_" + std::to_string(getpid());
    std::vector<Row> rows;
    const bool generated = argc == 1;
    const int status = bench_rows(argc, argv, tag, 0, make_files, rows);
    if (status >= 0) {
        return status;
    }
    const std::string saved = bench_folder() + "/qm_printed_saved" + tag + ".xml";
    std::printf("%-28s %6s %9s %10s %17s %10s\n", "file", "result", "reactions", "KB", "best load+save ms",
                "ms per MB");
    int failures = 0;
    for (Row& row : rows) {
        measure(row, saved);
        failures += row.result != 0;
        std::printf("%-28s %6d %9ld %10ld %17.2f %10.2f\n", row.label.c_str(), row.result, row.reactions,
                    row.bytes / 1024, row.best_ms, row.best_ms / (row.bytes / 1048576.0));
    }
    std::remove(saved.c_str());
    if (generated) {
        for (std::size_t i = 1; i < rows.size(); ++i) {
            std::remove(rows[i].path.c_str());
        }
        const auto per_byte = [](const Row& row) { return row.best_ms / static_cast<double>(row.bytes); };
        std::printf("one Latin-1 byte / as shared: %.2f (goal: under 1.5)\n",
                    rows[1].best_ms / rows[0].best_ms);
        // A cost that grows with the square of the file makes this about 4.
        std::printf("per MB, reactions x4 / one Latin-1 byte: %.2f (goal: under 1.5)\n",
                    per_byte(rows[2]) / per_byte(rows[1]));
        if (rows.size() > 3) {
            std::printf("per MB, Level 3 / as shared: %.2f (goal: under 1.5)\n",
                        per_byte(rows[3]) / per_byte(rows[0]));
        }
    }
    return failures == 0 ? 0 : 1;
}
