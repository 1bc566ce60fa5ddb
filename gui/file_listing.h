#pragma once

#include "gui/file_system.h"

#include <string>
#include <vector>

// The file dialog's directory listing and name completion, free of any window.

struct Directory_listing {
    std::string dir; // the listed directory (canonical); the previous one when that failed
    std::vector<std::string> dirs;
    std::vector<std::string> files;
    std::vector<bool> loadable;       // per file
    std::vector<std::string> entries; // "..", then dirs, then files: the names behind the items
    std::string error;                // the file system's text when something failed, else ""
};

// Files the program can open end in ".xml" or ".sbml", lower case only.
bool is_loadable_name(const std::string& name);

// Lists `dir` made canonical. On failure the listing keeps `previous_dir` as its directory and
// holds what was gathered before the error, unsorted and not loadable.
Directory_listing read_listing(const File_system& fs, const std::string& dir,
                               const std::string& previous_dir);

// The markup of a listing: the directory as title, then one item per entry. The colours are
// colour-code bodies such as "{200;0;0}".
std::vector<std::string> listing_lines(const Directory_listing& listing, const std::string& dir_code,
                                       const std::string& file_code, const std::string& loadable_code);

// Tab completion of a typed name against the names in its directory (relative names count from
// `current_dir`). True with *completed set when there is at least one candidate; on a file-system
// failure *error holds its text.
bool complete_name(const File_system& fs, const std::string& typed, const std::string& current_dir,
                   std::string* completed, std::string* error);
