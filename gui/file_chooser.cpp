/*
 * Runs the modal file chooser: an event loop in its own window feeds translated input to a
 * Filehandler, and when that reports a path, pure functions decide what follows. The typed path is
 * made absolute and its kind looked up through File_system; depending on mode and kind a warning
 * box may ask the user, and chooser_decision maps mode, kind and answer to listing a directory,
 * going on, opening, saving or closing. Only open and save change the returned choice; every other
 * way out returns the default cancel.
 */
#include "gui/file_chooser.h"

#include "gui/filehandler.h"
#include "gui/palette.h"
#include "gui/warning.h"

#include <boost/filesystem/path.hpp>

// Relative input is joined onto the listed directory without collapsing "..": "data/a.xml" under
// "/home" gives "/home/data/a.xml".
std::string resolve_chooser_path(const std::string& typed, const std::string& listed_dir) {
    const boost::filesystem::path p(typed);
    if (p.is_absolute())
        return p.string();
    return (boost::filesystem::path(listed_dir) / p).string();
}

// Save mode asks before writing over any existing entry that is not a directory, not only a
// regular file.
Chooser_question chooser_question(int mode, File_kind kind) {
    if (kind == File_kind::directory)
        return Chooser_question::none;
    if (mode == file_open)
        return kind == File_kind::none ? Chooser_question::missing : Chooser_question::none;
    return kind == File_kind::none ? Chooser_question::none : Chooser_question::exists;
}

void chooser_question_text(Chooser_question question, std::string* message,
                           std::vector<std::string>* labels) {
    if (question == Chooser_question::missing) {
        *message = "A file with this name does not exist!";
        *labels = {"Cancel", "Try another name"};
    } else if (question == Chooser_question::exists) {
        *message = "A file with this name already exists!";
        *labels = {"Cancel", "Try another name", "Save over"};
    } else {
        message->clear();
        labels->clear();
    }
}

// answer indexes the labels of chooser_question_text: 0 Cancel, 1 Try another name, 2 Save over;
// Cancel and -1 both close. In open mode any existing kind other than a directory opens at once.
Chooser_step chooser_decision(int mode, File_kind kind, int answer) {
    if (kind == File_kind::directory)
        return Chooser_step::list_directory;
    if (mode == file_open) {
        if (kind != File_kind::none)
            return Chooser_step::open;
        return answer == 1 ? Chooser_step::go_on : Chooser_step::close;
    }
    if (kind == File_kind::none)
        return Chooser_step::save;
    if (answer == 2)
        return Chooser_step::save;
    return answer == 1 ? Chooser_step::go_on : Chooser_step::close;
}

namespace {

// Decides on the path the dialog reported; sets the result back to 0 when the dialog goes on.
void settle(Filehandler& dialog, int mode, const File_system& file_system, int* result,
            const std::string& typed, ALLEGRO_EVENT_QUEUE* queue, Modal_observer* observer,
            Chooser_choice* choice) {
    const std::string full = resolve_chooser_path(typed, dialog.current_dir);
    const File_kind kind = file_system.kind(full);
    const Chooser_question question = chooser_question(mode, kind);
    // Stays -1 when no box is shown; the Warning is handed &answer for the chosen button's index.
    int answer = -1;
    if (question != Chooser_question::none) {
        std::string message;
        std::vector<std::string> labels;
        chooser_question_text(question, &message, &labels);
        Warning box(queue, message, labels, &answer, observer);
    }
    switch (chooser_decision(mode, kind, answer)) {
    case Chooser_step::list_directory:
        dialog.list_directory(full);
        dialog.name_input->text.clear();
        *result = dialog_running;
        break;
    case Chooser_step::go_on:
        *result = dialog_running;
        break;
    case Chooser_step::open:
        *choice = Chooser_choice{Chooser_action::open, full};
        break;
    case Chooser_step::save:
        *choice = Chooser_choice{Chooser_action::save, full};
        break;
    // result stays dialog_path_chosen, so the loop draws one more frame and ends with choice still
    // at cancel.
    case Chooser_step::close:
        break;
    }
}

} // namespace

Chooser_choice run_file_chooser(ALLEGRO_EVENT_QUEUE* caller_queue, const std::string& title, int mode,
                                double fps, const File_system& file_system, Modal_observer* observer) {
    Chooser_choice choice;
    Modal_window window(caller_queue);
    window.open_display(title.c_str(), 800, 600);
    window.open_events(1.0 / fps);
    // Without its window, timer or queue the chooser could never be answered.
    if (!window.ready())
        return choice;
    al_set_target_backbuffer(window.display);
    if (observer)
        observer->opened(window.display, window.queue);

    int result = dialog_running;
    std::string path;
    Filehandler dialog(window.display, mode, &result, &path, file_system);
    Input_queue input;
    bool frame_due = true;
    while (true) {
        ALLEGRO_EVENT event;
        al_wait_for_event(window.queue, &event);
        // Close and Escape are checked before own_event, and both end with the default cancel
        // choice.
        if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE)
            break;
        if (event.type == ALLEGRO_EVENT_KEY_CHAR && event.keyboard.keycode == ALLEGRO_KEY_ESCAPE)
            break;
        if (!window.own_event(event))
            continue;
        if (translate_event(event, Input_mode::dialog, input))
            frame_due = true;
        // Input gathers while events keep arriving and is handled only once the queue is empty, so
        // a burst of events costs one frame.
        if (!frame_due || !al_is_event_queue_empty(window.queue))
            continue;
        frame_due = false;
        Queued_input next;
        // Handling stops once the dialog leaves dialog_running, and input.clear() drops whatever
        // was queued after that.
        while (result == dialog_running && input.pop(next))
            dialog.handle(window.display, next.code, next.x, next.y, next.dz, next.key);
        input.clear();
        if (result == dialog_path_chosen) {
            settle(dialog, mode, file_system, &result, path, window.queue, observer, &choice);
            // A box's window was the target while it ran.
            al_set_target_backbuffer(window.display);
        }
        // A cancel ends without another frame; open, save and close end right after drawing one.
        if (result == dialog_cancelled)
            break;
        al_set_target_backbuffer(window.display);
        al_clear_to_color(to_colour(palette::background));
        dialog.draw();
        if (observer)
            observer->drawn(window.display, window.queue);
        al_flip_display();
        if (result != dialog_running)
            break;
    }
    return choice;
}
