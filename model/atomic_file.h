#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Fills the file it is given; false when a write fell short.
using File_filler = std::function<bool(std::FILE* file)>;

// Lets `fill` write a new file beside `path` and renames it over `path` only when every write
// succeeded, so a failed write leaves an old file as it was. Symbolic links at `path` are followed
// to the file they finally name, which keeps the links; an existing target that is not a regular
// file, or that the user may not write, is refused. An existing file keeps its permissions. When
// the user may not add files to the folder, an existing file the user may write is written in
// place, which a failed write leaves damaged; any other failure to make the new file leaves the
// old one as it was. Returns true when written; on false errno tells why (EISDIR for a folder at the
// name, EPERM for another file that is not regular, EIO for a filler that failed without a reason).
bool write_file_atomically(const std::string& path, const File_filler& fill);

bool write_file_atomically(const std::string& path, const std::string& bytes);
