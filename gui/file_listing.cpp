/*
 * Reads a directory through File_system into sorted lists of subdirectories and regular files,
 * renders a listing as coded text lines, and completes a typed file name from its directory's
 * entries. read_listing puts ".." first in entries, then directories, then files, and marks which
 * files carry a loadable extension; listing_lines walks files and loadable together by index.
 */
#include "gui/file_listing.h"

#include "gui/utf8.h"

#include <boost/filesystem/path.hpp>

#include <algorithm>

namespace fs = boost::filesystem;

// The test looks at the last extension and is case-sensitive: "a.sbml" counts, "a.SBML" and
// "a.xml.bak" do not.
bool is_loadable_name(const std::string& name) {
    const std::string extension = fs::path(name).extension().string();
    return extension == ".xml" || extension == ".sbml";
}

Directory_listing read_listing(const File_system& fs, const std::string& dir,
                               const std::string& previous_dir) {
    Directory_listing listing;
    // If the path cannot be resolved, the listing keeps previous_dir, carries the error and lists
    // only "..".
    listing.dir = previous_dir;
    std::string canonical;
    bool complete = false;
    if (fs.canonical(dir, &canonical, &listing.error)) {
        listing.dir = canonical;
        complete = true;
        if (fs.kind(canonical) == File_kind::directory) {
            std::vector<Directory_entry> found;
            complete = fs.read_directory(canonical, &found, &listing.error);
            for (const Directory_entry& entry : found) {
                // A name that is a lone tab would read as an item separator and shift every
                // item after it.
                if (entry.name == "\t")
                    continue;
                if (entry.kind == File_kind::directory)
                    listing.dirs.push_back(entry.name);
                else if (entry.kind == File_kind::regular)
                    listing.files.push_back(entry.name);
            }
        }
    }
    // After a failed read, whatever entries came back stay unsorted and no file is marked
    // loadable.
    if (complete) {
        std::sort(listing.dirs.begin(), listing.dirs.end());
        std::sort(listing.files.begin(), listing.files.end());
    }
    for (const std::string& file : listing.files)
        listing.loadable.push_back(complete && is_loadable_name(file));
    listing.entries.push_back("..");
    listing.entries.insert(listing.entries.end(), listing.dirs.begin(), listing.dirs.end());
    listing.entries.insert(listing.entries.end(), listing.files.begin(), listing.files.end());
    return listing;
}

std::vector<std::string> listing_lines(const Directory_listing& listing, const std::string& dir_code,
                                       const std::string& file_code, const std::string& loadable_code) {
    std::vector<std::string> lines;
    // After the title and "..", each item follows its own "\t" line: a directory "a" with dir_code
    // "d" adds "\t" and "$da".
    lines.push_back("$t" + listing.dir);
    lines.push_back("$" + dir_code + "..");
    for (const std::string& dir : listing.dirs) {
        lines.push_back("\t");
        lines.push_back("$" + dir_code + dir);
    }
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        lines.push_back("\t");
        lines.push_back("$" + (listing.loadable[i] ? loadable_code : file_code) + listing.files[i]);
    }
    return lines;
}

bool complete_name(const File_system& fs, const std::string& typed, const std::string& current_dir,
                   std::string* completed, std::string* error) {
    const fs::path p(typed);
    if (p.empty())
        return false;
    const std::string prefix = p.filename().string();
    const fs::path parent = p.parent_path();
    // An absolute name stands on its own; on Linux it has a root directory and no root name.
    const fs::path full = p.is_absolute() ? p : fs::path(current_dir) / p;
    std::string search;
    // The search uses the parent of the absolute path, while the completion is joined to the
    // parent as typed, so relative input stays relative.
    if (!fs.canonical(full.parent_path().string(), &search, error))
        return false;
    if (fs.kind(search) != File_kind::directory)
        return false;
    std::vector<Directory_entry> found;
    if (!fs.read_directory(search, &found, error))
        return false;
    std::vector<std::string> candidates;
    for (const Directory_entry& entry : found) {
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
            candidates.push_back(entry.name);
    }
    if (candidates.empty())
        return false;
    std::sort(candidates.begin(), candidates.end());
    std::size_t shortest = candidates.front().size();
    for (const std::string& c : candidates)
        shortest = std::min(shortest, c.size());
    shortest = std::min<std::size_t>(shortest, 10000);
    const std::string& first = candidates.front();
    // Starting at the prefix length, common grows while every candidate has the same byte there:
    // "net_a.xml" and "net_b.xml" with prefix "ne" stop at 4, giving "net_".
    std::size_t common = prefix.size();
    for (; common < shortest; ++common) {
        const char c = first[common];
        bool shared = std::all_of(candidates.begin(), candidates.end(),
                                  [&](const std::string& name) { return name[common] == c; });
        if (!shared)
            break;
    }
    // Names that differ inside a character share only the characters before it.
    if (common < first.size())
        common = std::max(prefix.size(), utf8_char_start(first, common));
    const std::string completion = first.substr(0, common);
    *completed = (parent / completion).string();
    return true;
}
