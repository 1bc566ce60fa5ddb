#include "app/file_menu.h"

#include "app/blocked_modules.h"
#include "app/error_report.h"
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
    std::string reply;
    Vistrel::toggle_blocked_module_view(&v, 2, &reply);
}

void new_model(Vistrel& v) {
    leave_module_view(v);
    v.reset_model();
    // Save would otherwise write the empty model over the last file.
    v.window.model_file.clear();
    v.rebuild_network();
    v.check_consistency(true);
    v.redraw = true;
}

void open_model(Vistrel& v, const std::string& path) {
    leave_module_view(v);
    const int loaded = v.run_job([&v, &path] { return v.load_model(path); });
    if (loaded == 0 && !v.model->is_empty()) {
        v.run_job([&v] { return v.layout_graph(); });
    }
}

} // namespace

void run_file_entry(Vistrel& v, int entry, const Chooser_choice& choice) {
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
        if (!v.window.model_file.empty()) {
            v.save_model(v.window.model_file);
        }
        break;
    case file_save_as:
        if (save) {
            v.save_model(choice.path);
        }
        break;
    case file_save_svg:
        if (save) {
            v.save_svg(choice.path);
        }
        break;
    case file_save_blocked_modules:
        v.save_blocked_modules();
        break;
    case file_save_error_tracing:
        if (save) {
            v.save_error_tracing(choice.path);
        }
        break;
    case file_quit:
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
    Chooser_choice choice;
    if (const char* title = file_chooser_title(id)) {
        // Without a window there is nobody to ask.
        if (v.window.display == nullptr) {
            return;
        }
        choice = run_file_chooser(v.window.event_queue, title, id == file_open ? 0 : 1, v.window.fps);
        // The chooser's window was the drawing target until it was destroyed.
        al_set_target_backbuffer(v.window.display);
    }
    run_file_entry(v, id, choice);
}

std::string save_failure_message(const std::string& file_name, int error) {
    // A bare name says nothing of the folder it was tried in. A working folder that is gone leaves
    // no full path to give.
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(file_name, failed);
    return "Could not save " + (failed ? file_name : full.string()) + ": " +
           (error != 0 ? std::strerror(error) : "the file could not be written");
}

void Vistrel::report_save_failures(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    std::string message;
    for (const std::string& line : lines) {
        std::printf("\n%s\n", line.c_str());
        message += (message.empty() ? "" : "\n") + line;
    }
    if (window.show_message) {
        window.show_message(message);
    } else if (window.display != nullptr) {
        int answer = -1;
        const Warning box(window.event_queue, message, {"OK"}, &answer);
        al_set_target_backbuffer(window.display);
    }
}

int Vistrel::save_model(std::string file_name) {
    if (!model) {
        return 0;
    }
    errno = 0;
    if (model->save_sbml(file_name) != save_ok) {
        const int error = errno;
        report_save_failures({save_failure_message(file_name, error)});
        return 1;
    }
    window.model_file = file_name;
    return 0;
}

int Vistrel::save_svg(std::string file_name) {
    const Canvas_rect canvas = canvas_rect();
    std::unique_ptr<Svg_document> document;
    render_svg(document, canvas.width(), canvas.height());
    if (document && !document->save(file_name)) {
        const int error = errno;
        report_save_failures({save_failure_message(file_name, error)});
    }
    return 0;
}

void Vistrel::save_error_tracing(std::string file_name) {
    // Built first: a failure on the way leaves no half-written file.
    const std::string report =
        error_tracing_report(trace, check.check_ids, model ? Written_ids(*model) : Written_ids());
    if (!write_file_atomically(file_name, report)) {
        const int error = errno;
        report_save_failures({save_failure_message(file_name, error)});
    }
}

void Vistrel::save_blocked_modules() {
    // Every file is tried; the failures are told together, in one box.
    std::vector<std::string> failures;
    for (const Csv_file& file : blocked_module_files(*model, network, check.blocked_sets)) {
        if (write_text_file(file.text, file.name) != 0) {
            const int error = errno;
            failures.push_back(save_failure_message(file.name, error));
        }
    }
    report_save_failures(failures);
}
