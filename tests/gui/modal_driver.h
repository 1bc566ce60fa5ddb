#pragma once

// Drives the modal windows (message box, file chooser) from a test: after every frame the next
// step of a script puts its events into the window's own queue, and a watchdog closes any window
// that is still open after a minute, so a test can never hang (a loaded machine may take seconds
// for one frame).

#include "gui/font.h"
#include "gui/modal_window.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Allegro's public emitter writes its own bookkeeping over the field that holds a mouse event's
// display; this exported entry of the library queues an event as the drivers do.
extern "C" void _al_event_queue_push_event(ALLEGRO_EVENT_QUEUE* queue, const ALLEGRO_EVENT* event);

struct Window_events {
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_EVENT_QUEUE* queue = nullptr;

    void push(ALLEGRO_EVENT event) const {
        event.any.timestamp = al_get_time();
        _al_event_queue_push_event(queue, &event);
    }
    void mouse(ALLEGRO_EVENT_TYPE type, double x, double y, int button = 0,
               ALLEGRO_DISPLAY* from = nullptr) const {
        ALLEGRO_EVENT e{};
        e.mouse.type = type;
        e.mouse.display = from ? from : display;
        e.mouse.x = static_cast<int>(x);
        e.mouse.y = static_cast<int>(y);
        e.mouse.button = static_cast<unsigned int>(button);
        push(e);
    }
    void move(double x, double y) const { mouse(ALLEGRO_EVENT_MOUSE_AXES, x, y); }
    // A move onto the point, then a left press and release there.
    void click(double x, double y, ALLEGRO_DISPLAY* from = nullptr) const {
        mouse(ALLEGRO_EVENT_MOUSE_AXES, x, y, 0, from);
        mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, 1, from);
        mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, 1, from);
    }
    void key(int keycode, int unichar, unsigned int modifiers = 0) const {
        ALLEGRO_EVENT e{};
        e.keyboard.type = ALLEGRO_EVENT_KEY_CHAR;
        e.keyboard.display = display;
        e.keyboard.keycode = keycode;
        e.keyboard.unichar = unichar;
        e.keyboard.modifiers = modifiers;
        push(e);
    }
    void type(const std::string& text) const {
        for (char c : text)
            key(ALLEGRO_KEY_A, static_cast<unsigned char>(c));
    }
    void enter() const { key(ALLEGRO_KEY_ENTER, 13); }
    void escape() const { key(ALLEGRO_KEY_ESCAPE, 27); }
    void close() const {
        ALLEGRO_EVENT e{};
        e.display.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
        e.display.source = display;
        push(e);
    }
};

struct Box_point {
    double x = 0.0, y = 0.0;
};

// Centre of button i of a message box with these labels, on the box's own display: the buttons are
// laid out right to left, index 0 the rightmost.
inline Box_point box_button_centre(const Window_events& window, const std::vector<std::string>& labels,
                                   std::size_t i) {
    ALLEGRO_FONT* font = load_widget_font("arial.ttf", 20.0);
    const double hb = line_height(font) + 20.0;
    const double g = 0.31 * hb;
    double x = al_get_display_width(window.display);
    double width = 0.0;
    for (std::size_t k = 0; k <= i; ++k) {
        width = text_width(font, labels[k]) + 20.0;
        x -= width + g;
    }
    al_destroy_font(font);
    return Box_point{x + width / 2.0, al_get_display_height(window.display) - g - hb / 2.0};
}

class Modal_driver : public Modal_observer {
  public:
    using Step = std::function<void(const Window_events&)>;

    std::vector<Step> steps; // one per frame, in order, whichever window draws it
    int windows_opened = 0;
    int frames = 0;
    std::vector<int> window_widths; // of every window opened, in order
    std::atomic<bool> timed_out{false};
    // Called on every frame before its step, with the back buffer still unflipped.
    std::function<void(const Window_events&)> on_frame;

    explicit Modal_driver(double seconds = 60.0) : watchdog_seconds(seconds) {
        al_init_user_event_source(&watchdog_source);
    }

    ~Modal_driver() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        al_destroy_user_event_source(&watchdog_source);
    }

    void opened(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue) override {
        ++windows_opened;
        window_widths.push_back(al_get_display_width(display));
        al_register_event_source(queue, &watchdog_source);
        if (!watchdog.joinable())
            watchdog = std::thread([this] { watch(); });
    }

    void drawn(ALLEGRO_DISPLAY* display, ALLEGRO_EVENT_QUEUE* queue) override {
        Window_events window{display, queue};
        if (on_frame)
            on_frame(window);
        if (next_step < steps.size())
            steps[next_step++](window);
        ++frames;
    }

    std::size_t steps_run() const { return next_step; }

  private:
    double watchdog_seconds;
    ALLEGRO_EVENT_SOURCE watchdog_source;
    std::thread watchdog;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::size_t next_step = 0;

    // Closes the innermost open window every period until the test is over.
    void watch() {
        std::unique_lock<std::mutex> lock(mutex);
        const auto period = std::chrono::duration<double>(watchdog_seconds);
        while (!wake.wait_for(lock, period, [this] { return stopping; })) {
            timed_out = true;
            ALLEGRO_EVENT e{};
            e.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
            al_emit_user_event(&watchdog_source, &e, nullptr);
        }
    }
};
