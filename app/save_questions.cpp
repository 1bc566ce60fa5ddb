/*
 * Supplies the texts and button labels of the save and unsaved-changes message boxes, and turns
 * each box answer into a decision. The label lists are function-local statics, so the returned
 * references stay valid for the whole run.
 */
#include "app/save_questions.h"

const std::vector<std::string>& losses_labels() {
    static const std::vector<std::string> labels{"Cancel", "Save"};
    return labels;
}

// An empty losses string means the save keeps everything, so it never asks.
bool save_asks_first(const std::string& losses, bool losses_confirmed) {
    return !losses.empty() && !losses_confirmed;
}

bool save_confirmed(int answer) {
    return answer == 1;
}

// The default branch also catches values outside the enum, which then get the quit text.
const char* unsaved_question(Leaving leaving) {
    switch (leaving) {
    case Leaving::new_model:
        return "The model has changes that are not saved. Save them before starting a new model?";
    case Leaving::open_model:
        return "The model has changes that are not saved. Save them before opening another model?";
    case Leaving::quit:
    default:
        return "The model has changes that are not saved. Save them before quitting?";
    }
}

const std::vector<std::string>& unsaved_labels(Leaving leaving) {
    static const std::vector<std::string> quit{"Cancel", "Save", "Quit without saving"};
    static const std::vector<std::string> discard{"Cancel", "Save", "Discard changes"};
    return leaving == Leaving::quit ? quit : discard;
}

// Answer 1 is "Save" and 2 the third button. 0, -1 and any other value all keep the user where
// they are.
Unsaved_step unsaved_step(int answer) {
    switch (answer) {
    case 1:
        return Unsaved_step::save_then_leave;
    case 2:
        return Unsaved_step::leave;
    default:
        return Unsaved_step::stay;
    }
}
