#pragma once

#include "app/save_questions.h"
#include "gui/file_chooser.h"

#include <string>
#include <vector>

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
// name), so the commands run without a window. It asks nothing before New, Open or Quit drop
// unsaved changes: the menu's callback asks first (confirm_leaving).
void run_file_entry(Vistrel& v, int entry, const Chooser_choice& choice);

// What a save that may ask first came to.
enum Save_outcome : int {
    save_written = 0,
    save_not_written = 1, // the writer failed, and said why
    save_cancelled = 2,   // the user said no; nothing was written
};

// File > Save and Save as under `file`: asks first when the save drops parts of the model's file.
int save_model_asking(Vistrel& v, const std::string& file);

// Before File > New, Open (ahead of its chooser), Quit and the window's close: with changes since
// the last load or save asks first, and on "Save" saves as File > Save does (through the Save-as
// chooser while the model has no file name). True when the model may be dropped.
bool confirm_leaving(Vistrel& v, Leaving leaving);

// What a save tells the user, a line each: why it failed (errno `error`), else the writer's warnings.
std::vector<std::string> save_report(const std::string& file_name, int result, int error,
                                     const std::vector<std::string>& warnings);

// What a failed save tells the user: "Could not save <file>: <reason>", the file by its full path
// (a relative name taken in the working folder), the reason that of errno `error`.
std::string save_failure_message(const std::string& file_name, int error);
