/*
 * Implements the File_system seam over Boost.Filesystem. Each Boost call that throws is wrapped so
 * that a filesystem_error becomes false plus the exception's text, and kind() uses the error_code
 * overload so it never throws. disk_file_system hands out one function-local static instance, so
 * every caller shares the same stateless object.
 */
#include "gui/file_system.h"

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace {

// Maps Boost's status types onto the four kinds; status_error and file_not_found both mean nothing
// is there, and every other type, such as a device or a fifo, becomes other.
File_kind kind_of(const fs::file_status& status) {
    switch (status.type()) {
    case fs::directory_file:
        return File_kind::directory;
    case fs::regular_file:
        return File_kind::regular;
    case fs::status_error:
    case fs::file_not_found:
        return File_kind::none;
    default:
        return File_kind::other;
    }
}

// Boost reports through exceptions; their texts are what the dialog prints.
class Disk_file_system : public File_system {
  public:
    bool current_directory(std::string* dir, std::string* error) const override {
        try {
            *dir = fs::current_path().string();
            return true;
        } catch (const fs::filesystem_error& e) {
            *error = e.what();
            return false;
        }
    }

    bool canonical(const std::string& path, std::string* out, std::string* error) const override {
        try {
            *out = fs::canonical(fs::path(path)).string();
            return true;
        } catch (const fs::filesystem_error& e) {
            *error = e.what();
            return false;
        }
    }

    File_kind kind(const std::string& path) const override {
        boost::system::error_code ec;
        fs::file_status status = fs::status(fs::path(path), ec);
        // When the error code is set, the status is not consulted, so a path that cannot be
        // examined reads as none.
        return ec ? File_kind::none : kind_of(status);
    }

    bool read_directory(const std::string& dir, std::vector<Directory_entry>* entries,
                        std::string* error) const override {
        try {
            // Both the iterator's construction and each step may throw; entries pushed before the
            // throw stay in *entries, which gives the caller the partial listing.
            for (fs::directory_iterator it(dir), end; it != end; ++it) {
                Directory_entry entry;
                entry.name = it->path().filename().string();
                entry.kind = kind_of(it->status());
                entries->push_back(std::move(entry));
            }
            return true;
        } catch (const fs::filesystem_error& e) {
            *error = e.what();
            return false;
        }
    }
};

} // namespace

const File_system& disk_file_system() {
    // Built on the first call with thread-safe static initialisation, and lives until the program
    // exits.
    static const Disk_file_system instance;
    return instance;
}
