/*
 * Builds and tears down the main window. The constructor resets the model and loads a file given
 * on the command line, and only then, if Allegro's system is installed, opens the window.
 * open_window creates the display, mouse, keyboard, timer and event queue in that order and stops
 * at the first failure with a line on standard error and window.failed set, which main reads to
 * end with status 1. Only when all of them exist does it build the widget layout and the canvas
 * caches and register the event sources. The destructor drops the layout and the model before the
 * bitmaps and the window objects.
 */
#include "app/main_layout.h"
#include "app/main_window_descriptors.h"
#include "app/vistrel.h"
#include "gui/font.h"

#include <allegro5/allegro_font.h>

#include <cstdio>

namespace {

// Set-up failures end the program: nothing can run without these objects.
bool report_failure(Window_state& window, const char* line) {
    std::fputs(line, stderr);
    window.failed = true;
    return false;
}

// The last video adapter's monitor; false when there is none.
bool read_monitor(Monitor_rect& monitor) {
    const int adapters = al_get_num_video_adapters();
    ALLEGRO_MONITOR_INFO info;
    // The last adapter is adapters - 1; the count test comes first, so al_get_monitor_info is
    // never asked for adapter -1.
    if (adapters < 1 || !al_get_monitor_info(adapters - 1, &info)) {
        return false;
    }
    monitor = {info.x1, info.y1, info.x2, info.y2};
    return true;
}

} // namespace

Vistrel::Vistrel(std::string file, const std::set<std::string>& start_options, double width_fraction,
                 double height_fraction) {
    options = start_options;
    window.width_fraction = width_fraction;
    window.height_fraction = height_fraction;
    // The model is reset even when a file follows, so an empty file name starts from the reset
    // state.
    reset_model();
    if (!file.empty()) {
        load_model(file); // on this thread, before any window exists
    }
    if (!al_is_system_installed()) {
        window.failed = true;
        return;
    }
    // The title applies to displays created after this call, so it is set before open_window and
    // then cleared so it is used once.
    if (!window.pending_title.empty()) {
        al_set_new_window_title(window.pending_title.c_str());
        window.pending_title.clear();
    }
    open_window();
}

bool Vistrel::open_window() {
    // ALLEGRO_SUGGEST makes multisampling a preference: a system without it still gets a display.
    al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 2, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_SAMPLES, 4, ALLEGRO_SUGGEST);
    if (!read_monitor(window.monitor)) {
        return report_failure(window, "failed to create display!\n");
    }
    const Window_geometry geometry =
        window_geometry(window.monitor, window.width_fraction, window.height_fraction);
    window.window_width = geometry.width;
    window.window_height = geometry.height;
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL | ALLEGRO_RESIZABLE |
                             ALLEGRO_GENERATE_EXPOSE_EVENTS);
    al_set_new_window_position(geometry.x, geometry.y);
    // A zero or negative size from window_geometry counts as a failed display without calling
    // al_create_display.
    window.display = geometry.width > 0 && geometry.height > 0
                         ? al_create_display(geometry.width, geometry.height)
                         : nullptr;
    if (window.display == nullptr) {
        return report_failure(window, "failed to create display!\n");
    }
    remake_last_frame(window);
    al_set_target_backbuffer(window.display);
    if (!al_install_mouse()) {
        return report_failure(window, "failed to initialize the mouse!\n");
    }
    if (!al_install_keyboard()) {
        return report_failure(window, "failed to initialize the keyboard!\n");
    }
    // The period is one frame: at an fps of 50 the timer ticks every 0.02 s.
    window.timer = al_create_timer(1.0 / window.fps);
    if (window.timer == nullptr) {
        return report_failure(window, "failed to create timer!\n");
    }
    window.event_queue = al_create_event_queue();
    if (window.event_queue == nullptr) {
        return report_failure(window, "failed to create event queue!\n");
    }

    // Main_layout reads the display's width and height, so the layout can only be built once the
    // display exists.
    build_layout();
    remake_canvas_caches(window, bitmaps, view.low_res_scale, canvas_rect(), "failed to create canvas!\n");

    al_register_event_source(window.event_queue, al_get_display_event_source(window.display));
    al_register_event_source(window.event_queue, al_get_timer_event_source(window.timer));
    al_register_event_source(window.event_queue, al_get_mouse_event_source());
    al_register_event_source(window.event_queue, al_get_keyboard_event_source());
    // The timer starts after every source is registered, so its first tick lands in the queue.
    al_start_timer(window.timer);

    // Found like the widgets' font, with Allegro's built-in font when the file is missing.
    window.label_font = load_widget_font(window.label_font_file, window.label_font_size);
    return true;
}

void Vistrel::build_layout() {
    // The drop-down lists are sized from the window height before truncation.
    const double height = (window.monitor.y2 - window.monitor.y1) * window.height_fraction;
    layout =
        std::make_unique<Main_layout>(window.display, describe_menus(this), describe_search(this, height),
                                      form_titles(), describe_forms(this, height));
}

// The widgets may call back into the parts while they go: they go first.
Vistrel::~Vistrel() {
    layout.reset();
    model.reset();
    destroy_canvas_bitmaps(bitmaps);
    destroy_window_objects(window);
}
