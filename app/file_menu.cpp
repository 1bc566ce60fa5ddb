/*
 * Carries out the File menu (New, Open, Save, Save as, the SVG, blocked-module and error-tracing
 * exports, and Quit) and the dialogs these use. on_file_menu first asks confirm_leaving for the
 * entries that drop the model, then gets a file name from choose_file for the entries that have a
 * chooser title, and then passes both to run_file_entry, which also runs without a window. Model
 * saves go through save_model_asking, which may ask about losses and remembers a confirmation in
 * window.losses_confirmed. Every writer reports its failures through save_failure_message and
 * report_save_lines. ask, tell and choose_file use the window's callbacks when they are set, else
 * modal boxes over the display, and do nothing when there is no display.
 */
#include "app/file_menu.h"

#include "app/blocked_modules.h"
#include "app/error_report.h"
#include "app/save_questions.h"
#include "app/text_file.h"
#include "app/vistrel.h"
#include "gui/warning.h"
#include "model/atomic_file.h"
#include "view/svg_document.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

// A null title tells on_file_menu to open no chooser, so New, Save, the blocked-module export and
// Quit run with an empty Chooser_choice.
const char* file_chooser_title(int entry) {
    switch (entry) {
    case file_open:
        return "Open model";
    case file_save_as:
        return "Save model as";
    case file_save_svg:
        return "Save SVG as";
    case file_save_error_tracing:
        return "Save error tracing as";
    default:
        return nullptr;
    }
}

namespace {

// "Whole model": the records' whole-model flags and positions come back before the model changes;
// nothing happens outside the blocked-module view.
void leave_module_view(Vistrel& v) {
    // A scratch reply buffer that the callback's signature requires; its content is not read here.
    std::string reply;
    Vistrel::toggle_blocked_module_view(&v, 2, &reply);
}

void new_model(Vistrel& v) {
    leave_module_view(v);
    v.reset_model();
    // Save would otherwise write the empty model over the last file.
    v.window.model_file.clear();
    // A loss confirmation given for the old model does not carry over: the next lossy save asks
    // again.
    v.window.losses_confirmed = false;
    v.rebuild_network();
    // The check runs directly with all methods, not as a job.
    v.check_consistency(true);
    v.redraw = true;
}

// The entries that replace or end the model and so drop its unsaved changes.
bool leaving_entry(int entry, Leaving* leaving) {
    // `*leaving` is written only when the function returns true; for other entries the caller's
    // default stays.
    switch (entry) {
    case file_new:
        *leaving = Leaving::new_model;
        return true;
    case file_open:
        *leaving = Leaving::open_model;
        return true;
    case file_quit:
        *leaving = Leaving::quit;
        return true;
    default:
        return false;
    }
}

void open_model(Vistrel& v, const std::string& path) {
    leave_module_view(v);
    // The layout runs only after a load that returned 0 and left a non-empty model.
    const int loaded = v.run_job([&v, &path] { return v.load_model(path); });
    if (loaded == 0 && !v.model->is_empty()) {
        v.run_job([&v] { return v.layout_graph(); });
    }
}

} // namespace

void run_file_entry(Vistrel& v, int entry, const Chooser_choice& choice) {
    // Only the entries that asked for a name read `choice`. A cancelled or empty chooser leaves
    // the action neither open nor save, so that entry does nothing.
    const bool open = choice.action == Chooser_action::open;
    const bool save = choice.action == Chooser_action::save;
    switch (entry) {
    case file_new:
        new_model(v);
        break;
    case file_open:
        if (open) {
            open_model(v, choice.path);
        }
        break;
    case file_save:
        // Save with no file name yet does nothing; the name comes from Save as, or from
        // confirm_leaving's chooser.
        if (!v.window.model_file.empty()) {
            save_model_asking(v, v.window.model_file);
        }
        break;
    case file_save_as:
        if (save) {
            save_model_asking(v, choice.path);
        }
        break;
    case file_save_svg:
        if (save) {
            v.save_svg(choice.path);
        }
        break;
    case file_save_blocked_modules:
        // No chooser is needed here: blocked_module_files names the files.
        v.save_blocked_modules();
        break;
    case file_save_error_tracing:
        if (save) {
            v.save_error_tracing(choice.path);
        }
        break;
    case file_quit:
        // Quit only raises the flag; any question about unsaved changes was asked in on_file_menu.
        v.window.quit = true;
        break;
    default:
        break;
    }
}

void Vistrel::on_file_menu(Vistrel* owner, int id, std::string*) {
    if (owner == nullptr) {
        return;
    }
    Vistrel& v = *owner;
    // Asked before Open's chooser: after "Cancel" no chooser opens.
    Leaving leaving = Leaving::quit;
    if (leaving_entry(id, &leaving) && !confirm_leaving(v, leaving)) {
        return;
    }
    Chooser_choice choice;
    // Entries without a chooser title get a default Chooser_choice.
    if (file_chooser_title(id) != nullptr) {
        choice = v.choose_file(id);
    }
    run_file_entry(v, id, choice);
}

int save_model_asking(Vistrel& v, const std::string& file) {
    // Without a model there is no loss text. save_asks_first decides from that text and from an
    // earlier confirmation.
    const std::string losses = v.model ? v.model->save_losses() : std::string();
    const bool asks = save_asks_first(losses, v.window.losses_confirmed);
    if (asks && !save_confirmed(v.ask(losses, losses_labels()))) {
        return save_cancelled;
    }
    // A "no" to the loss question returns before anything is written.
    if (v.save_model(file) != 0) {
        return save_not_written;
    }
    // The confirmation is remembered only after a written save, so a failed write asks again next
    // time.
    if (asks) {
        v.window.losses_confirmed = true;
    }
    return save_written;
}

bool confirm_leaving(Vistrel& v, Leaving leaving) {
    // With no model, or with nothing unsaved, there is nothing to lose and no question is asked.
    if (!v.model || !v.model->has_unsaved_changes()) {
        return true;
    }
    switch (unsaved_step(v.ask(unsaved_question(leaving), unsaved_labels(leaving)))) {
    case Unsaved_step::leave:
        return true;
    case Unsaved_step::save_then_leave: {
        std::string file = v.window.model_file;
        // A model that was never saved gets its name from the Save-as chooser; cancelling that
        // chooser keeps the model.
        if (file.empty()) {
            const Chooser_choice choice = v.choose_file(file_save_as);
            if (choice.action != Chooser_action::save) {
                return false;
            }
            file = choice.path;
        }
        // Leaving is allowed only when the file was written: a refused loss question or a failed
        // write keeps the model.
        return save_model_asking(v, file) == save_written;
    }
    case Unsaved_step::stay:
    default:
        return false;
    }
}

Chooser_choice Vistrel::choose_file(int entry) {
    // A set window.choose_file answers in place of the chooser, with or without a display.
    if (window.choose_file) {
        return window.choose_file(entry);
    }
    const char* title = file_chooser_title(entry);
    // Without a window there is nobody to ask.
    if (title == nullptr || window.display == nullptr) {
        return Chooser_choice();
    }
    // Chooser mode 0 is used for Open and mode 1 for every save entry.
    const Chooser_choice choice = run_file_chooser(window.event_queue, title, entry == file_open ? 0 : 1,
                                                   window.fps, disk_file_system(), window.modal_observer);
    // The chooser's window was the drawing target until it was destroyed.
    al_set_target_backbuffer(window.display);
    return choice;
}

int Vistrel::ask(const std::string& question, const std::vector<std::string>& labels) {
    if (window.ask) {
        return window.ask(question, labels);
    }
    if (window.display == nullptr) {
        // -1 means no answer; it is also the value when the box sets none.
        return -1;
    }
    int answer = -1;
    { const Warning box(window.event_queue, question, labels, &answer, window.modal_observer); }
    al_set_target_backbuffer(window.display);
    // The box lay over the window.
    redraw = true;
    return answer;
}

void Vistrel::tell(const std::string& message) {
    // show_message is preferred; with neither a callback nor a display, the message is dropped.
    if (window.show_message) {
        window.show_message(message);
    } else if (window.display != nullptr) {
        ask(message, {"OK"});
    }
}

void Vistrel::tell_later(const std::string& message) {
    // Empty messages are never queued.
    if (!message.empty()) {
        window.pending_messages.push_back(message);
    }
}

void Vistrel::show_pending_message() {
    // Kept while there is nobody to tell yet: the window is not up.
    if (window.pending_messages.empty() || (!window.show_message && window.display == nullptr)) {
        return;
    }
    // Taken before the first box: each message is shown once.
    const std::vector<std::string> messages = std::move(window.pending_messages);
    // The vector is cleared after the move, because a moved-from vector is valid but unspecified.
    window.pending_messages.clear();
    // tell may open a box. Messages queued meanwhile go to the fresh pending list and wait for a
    // later call.
    for (const std::string& message : messages) {
        tell(message);
    }
}

std::string save_failure_message(const std::string& file_name, int error) {
    // A bare name says nothing of the folder it was tried in. A working folder that is gone leaves
    // no full path to give.
    std::error_code failed;
    // The error_code overload does not throw. When the working folder cannot be resolved, the bare
    // name is shown instead.
    const std::filesystem::path full = std::filesystem::absolute(file_name, failed);
    // errno 0 means the writer failed without a system error, so a fixed reason is given;
    // "model.xml" tried in folder "/work" is named as "/work/model.xml".
    return "Could not save " + (failed ? file_name : full.string()) + ": " +
           (error != 0 ? std::strerror(error) : "the file could not be written");
}

std::vector<std::string> save_report(const std::string& file_name, int result, int error,
                                     const std::vector<std::string>& warnings) {
    // A failed save reports only its reason, and any writer warnings are dropped.
    if (result != save_ok) {
        return {save_failure_message(file_name, error)};
    }
    return warnings;
}

void Vistrel::report_save_lines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    std::string message;
    for (const std::string& line : lines) {
        // Each line is also printed to standard output between blank lines; the box shows all the
        // lines joined by newlines.
        std::printf("\n%s\n", line.c_str());
        message += (message.empty() ? "" : "\n") + line;
    }
    tell(message);
}

int Vistrel::save_model(std::string file_name) {
    // With no model, the call counts as a success and nothing is written.
    if (!model) {
        return 0;
    }
    // errno is cleared so that an error left over from earlier calls is not blamed on this save.
    errno = 0;
    std::vector<std::string> warnings;
    const int result = model->save_sbml(file_name, &warnings);
    // errno is read right after save_sbml, before other calls can change it.
    const int error = errno;
    if (result == save_ok) {
        // The file becomes the model's name only on success, so a later Save writes there.
        window.model_file = file_name;
    }
    report_save_lines(save_report(file_name, result, error, warnings));
    // save_model_asking maps any nonzero result to save_not_written.
    return result == save_ok ? 0 : 1;
}

int Vistrel::save_svg(std::string file_name) {
    const Canvas_rect canvas = canvas_rect();
    std::unique_ptr<Svg_document> document;
    // If render_svg leaves the document null, nothing is written or reported. The function returns
    // 0 in every case.
    render_svg(document, canvas.width(), canvas.height());
    if (document && !document->save(file_name)) {
        const int error = errno;
        report_save_lines({save_failure_message(file_name, error)});
    }
    return 0;
}

void Vistrel::save_error_tracing(std::string file_name) {
    // Built first: a failure on the way leaves no half-written file.
    const std::string report =
        error_tracing_report(trace, check.check_ids, model ? Written_ids(*model) : Written_ids());
    if (!write_file_atomically(file_name, report)) {
        const int error = errno;
        report_save_lines({save_failure_message(file_name, error)});
    }
}

void Vistrel::save_blocked_modules() {
    // Every file is tried; the failures are told together, in one box.
    std::vector<std::string> failures;
    // A failure does not stop the remaining files.
    for (const Csv_file& file : blocked_module_files(*model, network, check.blocked_sets)) {
        if (write_text_file(file.text, file.name) != 0) {
            const int error = errno;
            failures.push_back(save_failure_message(file.name, error));
        }
    }
    report_save_lines(failures);
}
