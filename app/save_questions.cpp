#include "app/save_questions.h"

const char* const quit_question = "The model has changes that are not saved. Save them before quitting?";

const std::vector<std::string>& losses_labels() {
    static const std::vector<std::string> labels{"Cancel", "Save"};
    return labels;
}

bool save_asks_first(const std::string& losses, bool losses_confirmed) {
    return !losses.empty() && !losses_confirmed;
}

bool save_confirmed(int answer) {
    return answer == 1;
}

const std::vector<std::string>& quit_labels() {
    static const std::vector<std::string> labels{"Cancel", "Save", "Quit without saving"};
    return labels;
}

Quit_step quit_step(int answer) {
    switch (answer) {
    case 1:
        return Quit_step::save_then_quit;
    case 2:
        return Quit_step::quit;
    default:
        return Quit_step::stay;
    }
}
