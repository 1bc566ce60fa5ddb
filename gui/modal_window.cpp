/*
 * Manages the modal window's lifetime. The constructor pauses and flushes the caller's queue and
 * remembers its drawing target; open_display then open_events build the window, timer and queue;
 * the destructor tears them down and restores the caller. open_events should follow open_display
 * so that the new display is registered and made the target. own_event lets the modal loop drop
 * mouse events addressed to other displays.
 */
#include "gui/modal_window.h"

#include <cmath>
#include <cstdio>
#include <string>

Modal_window::Modal_window(ALLEGRO_EVENT_QUEUE* caller_queue)
    : caller_queue(caller_queue), caller_target(al_get_target_bitmap()) {
    if (caller_queue) {
        al_pause_event_queue(caller_queue, true);
        // Flushing drops events the caller had already queued, so it does not act on them once the
        // modal window ends.
        al_flush_event_queue(caller_queue);
    }
}

Modal_window::~Modal_window() {
    if (timer)
        al_destroy_timer(timer);
    if (queue)
        al_destroy_event_queue(queue);
    if (display)
        al_destroy_display(display);
    if (caller_target)
        al_set_target_bitmap(caller_target);
    if (caller_queue)
        al_pause_event_queue(caller_queue, false);
}

void Modal_window::open_display(const char* title, int width, int height) {
    // The settings for new displays belong to the thread: put the caller's back afterwards.
    const int old_flags = al_get_new_display_flags();
    int old_x = 0, old_y = 0;
    al_get_new_window_position(&old_x, &old_y);
    const std::string old_title = al_get_new_window_title();
    int buffers_importance = 0, samples_importance = 0;
    const int old_buffers = al_get_new_display_option(ALLEGRO_SAMPLE_BUFFERS, &buffers_importance);
    const int old_samples = al_get_new_display_option(ALLEGRO_SAMPLES, &samples_importance);

    al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, 2, ALLEGRO_SUGGEST);
    al_set_new_display_option(ALLEGRO_SAMPLES, 4, ALLEGRO_SUGGEST);
    al_set_new_display_flags(ALLEGRO_WINDOWED | ALLEGRO_OPENGL);
    al_set_new_window_title(title);
    ALLEGRO_MONITOR_INFO monitor;
    const int adapters = al_get_num_video_adapters();
    if (adapters > 0 && al_get_monitor_info(adapters - 1, &monitor)) {
        const int w = monitor.x2 - monitor.x1, h = monitor.y2 - monitor.y1;
        // Centres on the last adapter's monitor: on a monitor spanning 0 to 1920, an 800-wide
        // window starts at x = 560.
        al_set_new_window_position(static_cast<int>(monitor.x1 + (w - width) * 0.5),
                                   static_cast<int>(monitor.y1 + (h - height) * 0.5));
    }
    display = al_create_display(width, height);
    // On failure the settings are still restored below, and ready() reports false.
    if (!display)
        std::fprintf(stderr, "failed to create file display!\n");

    al_set_new_display_flags(old_flags);
    al_set_new_window_position(old_x, old_y);
    al_set_new_window_title(old_title.c_str());
    al_set_new_display_option(ALLEGRO_SAMPLE_BUFFERS, old_buffers, buffers_importance);
    // Each option goes back with the importance it had, not only its value.
    al_set_new_display_option(ALLEGRO_SAMPLES, old_samples, samples_importance);
}

void Modal_window::open_events(double seconds_per_tick) {
    // Allegro asserts on a period that is not positive.
    if (std::isfinite(seconds_per_tick) && seconds_per_tick > 0.0)
        timer = al_create_timer(seconds_per_tick);
    // A period that is not finite and positive leaves timer null and is reported like a failed
    // creation.
    if (!timer)
        std::fprintf(stderr, "failed to create timer!\n");
    queue = al_create_event_queue();
    if (!queue) {
        std::fprintf(stderr, "failed to create event queue!\n");
        // Without a queue nothing is registered, and a timer that was made is never started.
        return;
    }
    if (display) {
        al_set_target_backbuffer(display);
        al_register_event_source(queue, al_get_display_event_source(display));
    }
    if (timer)
        al_register_event_source(queue, al_get_timer_event_source(timer));
    if (al_is_mouse_installed())
        al_register_event_source(queue, al_get_mouse_event_source());
    if (al_is_keyboard_installed())
        al_register_event_source(queue, al_get_keyboard_event_source());
    // Started only after registration so the queue receives the first tick.
    if (timer)
        al_start_timer(timer);
}

bool Modal_window::own_event(const ALLEGRO_EVENT& event) const {
    switch (event.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
    case ALLEGRO_EVENT_MOUSE_WARPED:
        return event.mouse.display == display;
    default:
        // Timer, display and keyboard events pass through without a display check.
        return true;
    }
}
