#pragma once

#include <string>
#include <vector>

// The questions put to the user before a save that drops parts of the model's file and before an
// end, a new model or an open that would lose changes, and what each answer leads to. Answers are
// those of the message box: the index of the button (0 is the rightmost), 1 after Enter, -1 after
// Escape or closing it.

// The buttons asking before a save that cannot keep all of the file: "Cancel", "Save".
const std::vector<std::string>& losses_labels();
// Whether a save asks first: it drops parts of the file (`losses`, as FBA_model::save_losses
// gives them) and no save of this model was confirmed and written yet.
bool save_asks_first(const std::string& losses, bool losses_confirmed);
// Whether the answer lets the save go on; anything but "Save" writes nothing.
bool save_confirmed(int answer);

// What would drop the model's unsaved changes: the program's end, File > New, File > Open.
enum class Leaving {
    quit,
    new_model,
    open_model,
};

// The question put before it while the model has unsaved changes, and its buttons: "Cancel", "Save"
// and one that goes on without saving ("Quit without saving" at the end, else "Discard changes").
const char* unsaved_question(Leaving leaving);
const std::vector<std::string>& unsaved_labels(Leaving leaving);

enum class Unsaved_step {
    stay,            // nothing changes: the model, its history and its file name stay
    save_then_leave, // save as File > Save does; go on only when that save is written
    leave,           // go on without saving
};
Unsaved_step unsaved_step(int answer);
