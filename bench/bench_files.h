#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The files of a bench that makes its own, by how it is run:
//   BENCH                 makes them in memory, measures them, removes them
//   BENCH --write FOLDER  only makes them there, for another build to measure
//   BENCH FILE...         measures the files given

inline bool write_file(const std::string& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return std::fclose(out) == 0 && written;
}

// Where a bench keeps the files it makes: in memory where it can.
inline std::string bench_folder() {
    return access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
}

// Fills rows (each made from a label and a path) with the files to measure, made by
// make_files(folder, tag, rows) where the bench makes them. Returns -1 where the bench goes on to
// measure them, otherwise its exit status: 0 after --write, unmade when the files could not be made.
template <typename Row, typename Make>
int bench_rows(int argc, char** argv, const std::string& tag, int unmade, Make make_files,
               std::vector<Row>& rows) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        if (!make_files(argv[2], std::string(), rows)) {
            return 1;
        }
        for (const Row& row : rows) {
            std::printf("%s: %s\n", row.label.c_str(), row.path.c_str());
        }
        return 0;
    }
    if (argc == 1) {
        return make_files(bench_folder(), tag, rows) ? -1 : unmade;
    }
    for (int i = 1; i < argc; ++i) {
        const char* slash = std::strrchr(argv[i], '/');
        Row row;
        row.label = slash != nullptr ? slash + 1 : argv[i];
        row.path = argv[i];
        rows.push_back(row);
    }
    return -1;
}
