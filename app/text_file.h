#pragma once

#include <string>

// Writes `text` into a new file beside `path` and renames it over `path` only when every write
// succeeded, so a failed write leaves an old file as it was. A symbolic link at `path` is
// followed; something other than a regular file standing there is refused. Returns true when
// written.
bool write_file_atomically(const std::string& path, const std::string& text);

// The CSV lists' writer: 0 when written; 1 when not, after printing an error line naming the file.
int write_text_file(const std::string& text, const std::string& file_name);
