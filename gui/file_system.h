#pragma once

#include <string>
#include <vector>

// What the file dialog asks of the file system, behind a seam so its decisions can be checked in
// memory. Nothing here throws: failures come back as false with the error's text.

enum class File_kind {
    none, // nothing there, or the path cannot be examined
    directory,
    regular,
    other,
};

struct Directory_entry {
    std::string name; // the plain file name
    File_kind kind = File_kind::none;
};

class File_system {
  public:
    virtual ~File_system() = default;
    virtual bool current_directory(std::string* dir, std::string* error) const = 0;
    // The path made absolute against the process's current directory, with links and dots resolved.
    virtual bool canonical(const std::string& path, std::string* out, std::string* error) const = 0;
    virtual File_kind kind(const std::string& path) const = 0;
    // Entries in the order the directory gives them; on failure those read so far stay in *entries.
    virtual bool read_directory(const std::string& dir, std::vector<Directory_entry>* entries,
                                std::string* error) const = 0;
};

// The real file system, through Boost.Filesystem.
const File_system& disk_file_system();
