#pragma once

#include "gui/file_chooser.h"

#include <string>

class Vistrel;

// Entries of the "File" menu, in its order.
enum File_entry : int {
    file_new = 0,
    file_open = 1,
    file_save = 2,
    file_save_as = 3,
    file_save_svg = 4,
    file_save_blocked_modules = 5,
    file_save_error_tracing = 6,
    file_quit = 7,
};

// The chooser's title for an entry that asks for a file name; null for the others.
const char* file_chooser_title(int entry);

// Carries out a "File" entry with the chooser's answer (read only by the entries that ask for a
// name), so the commands run without a window.
void run_file_entry(Vistrel& v, int entry, const Chooser_choice& choice);

// What a failed save tells the user: "Could not save <file>: <reason>", the file by its full path
// (a relative name taken in the working folder), the reason that of errno `error`.
std::string save_failure_message(const std::string& file_name, int error);
