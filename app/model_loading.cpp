#include "app/form_host.h"
#include "app/loading_animation.h"
#include "app/startup.h"
#include "app/vistrel.h"

#include <cstdio>

int Vistrel::run_job(const std::function<int()>& job) {
    if (!job) {
        return 0;
    }
    int result = 0;
    {
        // Restored also when a job run without a window throws.
        struct Job_mark {
            bool& running;
            const bool before;
            explicit Job_mark(bool& flag) : running(flag), before(flag) { running = true; }
            ~Job_mark() { running = before; }
        } mark(window.job_running);
        if (window.display != nullptr) {
            const double width = al_get_display_width(window.display);
            const double height = al_get_display_height(window.display);
            Loading_animation(window.display, window.last_frame, 100.0, width / 2.0, height / 2.0,
                              [&result, &job] { result = job(); });
        } else {
            result = job();
        }
    }
    // Jobs touch no window: what they leave for it is applied here, on the main thread.
    apply_pending_title();
    show_pending_message();
    if (!window.job_running) {
        close_form_of_removed_element(*this);
    }
    return result;
}

void Vistrel::apply_pending_title() {
    if (window.display == nullptr || window.pending_title.empty()) {
        return;
    }
    al_set_window_title(window.display, window.pending_title.c_str());
    window.pending_title.clear();
}

int Vistrel::load_model(std::string file_name) {
    // Read into a model of its own: a failed read leaves the model, the network and the file name
    // as they were, so a later save cannot write a half-read model over the user's file.
    auto loaded = std::make_unique<FBA_model>();
    std::string why;
    if (loaded->load(file_name, &why) != load_ok) {
        tell_later(why);
        return 1;
    }
    reset_model();
    model = std::move(loaded);
    window.losses_confirmed = false;
    window.pending_title = title_after_load(window.title, file_name);
    if (options.count("-ps") != 0) {
        const int purged = model->purge_orphan_species(true);
        std::printf("\nPurged %i disconnected species before processing!\n", purged);
    }
    print_times = options.count("-time") != 0;
    if (options.count("-FPS") != 0) {
        window.print_fps = true;
    }
    window.model_file = file_name;
    rebuild_network();
    check_consistency(options.count("-FBAonly") == 0);
    return 0;
}
