#pragma once

#include "gui/file_system.h"
#include "gui/modal_window.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// The modal file-chooser window around a Filehandler, and the decisions it takes on a chosen
// path, kept as pure functions.

// A typed path made absolute: relative ones count from the listed directory.
std::string resolve_chooser_path(const std::string& typed, const std::string& listed_dir);

// The box to put to the user before deciding, if any.
enum class Chooser_question { none, missing, exists };
Chooser_question chooser_question(int mode, File_kind kind);
// Message and button labels of a question's box (index 0 is the rightmost button).
void chooser_question_text(Chooser_question question, std::string* message, std::vector<std::string>* labels);

enum class Chooser_step {
    list_directory, // a directory: list it, empty the name field, go on
    go_on,          // "Try another name"
    open,           // close; the caller opens the path
    save,           // close; the caller saves to the path
    close,          // close without doing anything
};
// mode 0 open, 1 save; answer is the box's result (-1 when no box was shown).
Chooser_step chooser_decision(int mode, File_kind kind, int answer);

enum class Chooser_action { cancel, open, save };
struct Chooser_choice {
    Chooser_action action = Chooser_action::cancel;
    std::string path; // absolute
};

// Runs the chooser in an 800 x 600 window titled `title`, with a timer of `fps` ticks a second,
// while caller_queue (may be null) is paused. Returns what the user chose: cancel also when the
// window, timer or queue could not be made. The caller's drawing target is given back.
Chooser_choice run_file_chooser(ALLEGRO_EVENT_QUEUE* caller_queue, const std::string& title, int mode,
                                double fps, const File_system& file_system = disk_file_system(),
                                Modal_observer* observer = nullptr);
