#pragma once

#include "gui/button.h"
#include "gui/modal_window.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// The modal message box. Constructing one runs the whole dialog in a window of its own: when the
// constructor returns the window is gone, the caller's queue runs again and *result holds the
// answer: the index of the clicked button (0 is the rightmost), 1 after Enter, 0 after keypad
// Enter, -1 after Escape, closing the window, or a window, timer or queue that could not be made.
class Warning {
  public:
    ALLEGRO_DISPLAY* display = nullptr; // only while the dialog runs
    double frame_rate = 60.0;
    std::string font_file = "arial.ttf";
    double message_font_size = 25.0;
    double button_font_size = 20.0;
    double line_spacing = 1.2;
    double max_width = 600.0;
    double button_border = 3.0;
    double button_margin = 10.0;
    double button_radius = 10.0;
    double margin_y = 0.0, margin_x = 0.0; // the gap g between buttons, edges and text
    ALLEGRO_COLOR fill, fill_active, border, border_active, text, text_active;
    ALLEGRO_COLOR message_colour;
    std::vector<Button<Warning>*> buttons; // index i answers i
    int focus = -1;
    int press_kind = 0;
    int* result = nullptr;
    double width = 0.0, height = 0.0; // of the window
    int lines = 0;                    // of the wrapped message

    // Pauses and flushes caller_queue (may be null) while it runs; the observer is for tests.
    Warning(ALLEGRO_EVENT_QUEUE* caller_queue, const std::string& message, std::vector<std::string> labels,
            int* result, Modal_observer* observer = nullptr);
    ~Warning();
    Warning(const Warning&) = delete;
    Warning& operator=(const Warning&) = delete;

    // The buttons' callback: the answer is the button's index.
    static void on_button(Warning* box, int id, std::string* reply);

  private:
    void run(Modal_window& window, ALLEGRO_BITMAP* message_bitmap, Modal_observer* observer);
    // Offers the queued codes while no answer is set.
    void offer(ALLEGRO_DISPLAY* display, Input_queue& input);
};
