/*
 * Keeps a whole directory tree in maps so file-dialog tests can run without a disk. add registers
 * a path with its kind and every missing ancestor, and appends each new name to its parent's child
 * list, so listings come back in the order paths were added. The File_system overrides answer from
 * those maps after passing paths through normalise. The cwd_gone and fail_after switches let a
 * test make the current directory vanish or a listing fail partway, and reads logs each listing
 * request.
 */
#pragma once

// A file system in memory for the file dialog's tests: absolute paths only, no links.

#include "gui/file_system.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Memory_file_system : public File_system {
  public:
    std::string cwd = "/home/user";
    // When set, current_directory fails and canonical rejects every relative path, while absolute
    // paths still resolve.
    bool cwd_gone = false;
    std::map<std::string, File_kind> kinds;
    std::map<std::string, std::vector<std::string>> children; // in reading order
    // Keyed by the directory string exactly as passed to read_directory, without normalising it.
    std::map<std::string, std::size_t> fail_after;            // entries read before the error
    mutable std::vector<std::string> reads;                   // directories read, in order

    // add recurses up through parents and stops only at a path already in kinds, so the root must
    // exist from the start.
    Memory_file_system() { kinds["/"] = File_kind::directory; }

    // Adds a path and every directory above it.
    void add(const std::string& path, File_kind kind) {
        std::string p = normalise(path);
        // A path that is already known returns here, so its kind is kept and its name is not
        // listed twice.
        if (kinds.count(p))
            return;
        std::size_t slash = p.rfind('/');
        // For "/a/b" the last slash is at 2, giving parent "/a" and name "b"; for "/a" it is at 0,
        // so the parent is the root.
        std::string parent = slash == 0 ? "/" : p.substr(0, slash);
        add(parent, File_kind::directory);
        kinds[p] = kind;
        children[parent].push_back(p.substr(slash + 1));
    }

    bool current_directory(std::string* dir, std::string* error) const override {
        if (cwd_gone) {
            *error = "current_path: No such file or directory";
            return false;
        }
        *dir = cwd;
        return true;
    }

    bool canonical(const std::string& path, std::string* out, std::string* error) const override {
        bool relative = path.empty() || path[0] != '/';
        // An empty or relative path is joined onto cwd, so "" resolves to cwd itself and "../x"
        // from "/home/user" resolves to "/home/x".
        std::string p = normalise(relative ? cwd + "/" + path : path);
        if ((relative && cwd_gone) || !kinds.count(p)) {
            *error = "canonical: No such file or directory: \"" + path + "\"";
            return false;
        }
        *out = p;
        return true;
    }

    File_kind kind(const std::string& path) const override {
        auto it = kinds.find(normalise(path));
        return it == kinds.end() ? File_kind::none : it->second;
    }

    bool read_directory(const std::string& dir, std::vector<Directory_entry>* entries,
                        std::string* error) const override {
        reads.push_back(dir);
        auto it = children.find(normalise(dir));
        // Example: fail_after["/d"] = 1 with children a and b appends a, stops at b and then
        // fails. A limit of 0 appends nothing. Entries are added to whatever the vector already
        // holds.
        std::size_t limit = fail_after.count(dir) ? fail_after.at(dir) : SIZE_MAX;
        std::size_t n = 0;
        if (it != children.end()) {
            for (const std::string& name : it->second) {
                if (n++ == limit)
                    break;
                entries->push_back({name, kind(dir + "/" + name)});
            }
        }
        if (limit != SIZE_MAX) {
            *error = "directory_iterator::operator++: Permission denied: \"" + dir + "\"";
            return false;
        }
        return true;
    }

    // Resolves "." and ".." and doubled slashes of an absolute path.
    static std::string normalise(const std::string& path) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        // Uses <= so the last segment is still read. Example: "/a/./b//../c" gives parts a and c
        // and returns "/a/c". A ".." at the root is dropped, and an empty string returns "/".
        while (start <= path.size()) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            std::string part = path.substr(start, end - start);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            start = end + 1;
        }
        std::string out;
        for (const std::string& part : parts)
            out += "/" + part;
        return out.empty() ? "/" : out;
    }
};
