#pragma once

#include <string>
#include <vector>

// The questions put to the user before a save that drops parts of the model's file and before an
// end that would lose changes, and what each answer leads to. Answers are those of the message
// box: the index of the button (0 is the rightmost), 1 after Enter, -1 after Escape or closing it.

// The buttons asking before a save that cannot keep all of the file: "Cancel", "Save".
const std::vector<std::string>& losses_labels();
// Whether a save asks first: it drops parts of the file (`losses`, as FBA_model::save_losses
// gives them) and no save of this model was confirmed and written yet.
bool save_asks_first(const std::string& losses, bool losses_confirmed);
// Whether the answer lets the save go on; anything but "Save" writes nothing.
bool save_confirmed(int answer);

// The question before an end with unsaved changes, and its buttons: "Cancel", "Save", "Quit
// without saving".
extern const char* const quit_question;
const std::vector<std::string>& quit_labels();

enum class Quit_step {
    stay,           // the program goes on, nothing changed
    save_then_quit, // save as File > Save does; end only when that save is written
    quit,           // end without saving
};
Quit_step quit_step(int answer);
