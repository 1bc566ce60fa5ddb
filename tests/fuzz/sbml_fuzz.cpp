// libFuzzer target: any bytes through load, save, load again, then edits, a save, a load and undo,
// and, for small models, the check.

#include "analysis/check_consistency.h"
#include "tests/fuzz/round_trip.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string folder;
std::string input_path;
std::string saved_path;
std::string edited_path;

void remove_folder() {
    std::remove(input_path.c_str());
    std::remove(saved_path.c_str());
    std::remove(edited_path.c_str());
    rmdir(folder.c_str());
}

// Large enough for the interesting shapes, small enough that the LPs stay quick.
bool small_enough(const FBA_model& model) {
    return model.reactions.size() <= 40 && model.species.size() <= 60;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The model prints boxes and warnings on every input.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    // Saves fsync: a folder in memory keeps that cheap.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder = std::string(base) + "/qm_fuzz_XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr) {
        std::abort();
    }
    input_path = folder + "/input.xml";
    saved_path = folder + "/saved.xml";
    edited_path = folder + "/edited.xml";
    std::atexit(remove_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(input_path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    Round_trip trip = round_trip(input_path, saved_path);
    if (!trip.difference.empty()) {
        std::fprintf(stderr, "\nround trip: %s\n", trip.difference.c_str());
        std::abort();
    }
    if (trip.load_result == 0) {
        const std::string edited = edited_round_trip(trip.first, edited_path, saved_path);
        if (!edited.empty()) {
            std::fprintf(stderr, "\nedited round trip: %s\n", edited.c_str());
            std::abort();
        }
    }
    if (trip.load_result == 0 && small_enough(trip.first)) {
        Check_results check;
        Error_trace trace;
        check_model(trip.first, true, false, check, trace);
    }
    return 0;
}
