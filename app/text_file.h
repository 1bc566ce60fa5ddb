#pragma once

#include <string>

// The CSV lists' writer: 0 when written; 1 when not, with errno telling why (the caller tells the
// user).
int write_text_file(const std::string& text, const std::string& file_name);
