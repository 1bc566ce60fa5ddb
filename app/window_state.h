#pragma once

#include "app/startup.h"
#include "gui/file_chooser.h"
#include "gui/modal_window.h"
#include "view/canvas_bitmaps.h"
#include "view/view_state.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <functional>
#include <string>
#include <vector>

// The main window's Allegro objects and the shell's own settings. Every pointer is null in a
// windowless Vistrel, and every user checks it.
struct Window_state {
    ALLEGRO_DISPLAY* display = nullptr;
    ALLEGRO_BITMAP* last_frame = nullptr; // copy of the last frame: backdrop of the loading animation
    std::string title = "Quillmap 2.0";
    std::string model_file; // set by a successful load or save
    // A save that drops parts of the model's file was confirmed and written: later saves of this
    // model ask no more. Cleared by a load and by New.
    bool losses_confirmed = false;
    ALLEGRO_EVENT_QUEUE* event_queue = nullptr;
    ALLEGRO_TIMER* timer = nullptr;
    int window_width = 0;
    int window_height = 0;
    Monitor_rect monitor;
    double fps = 60.0;
    bool print_fps = false;
    double width_fraction = 0.9;
    double height_fraction = 0.9;
    bool quit = false; // File > Quit: the run loop ends after the current turn
    // Set up failed (Allegro, display, queue, timer, mouse or keyboard): the program ends.
    bool failed = false;
    Canvas_rect canvas; // the canvas rectangle while there is no layout (windowless runs)
    // Title set by a load, applied on the main thread: the load may run on the worker.
    std::string pending_title;
    // A long job runs, maybe on the worker: what it leaves for the widgets waits for its end.
    bool job_running = false;
    // Messages to show on the main thread once the window is up, oldest first: a failed load's line
    // (the load may run on the worker or before the window exists), the start's unused arguments.
    std::vector<std::string> pending_messages;
    // Puts a message before the user; unset, the program's message box over the main window (none
    // without a window). Tests watch the messages through it.
    std::function<void(const std::string& message)> show_message;
    // Puts a question before the user and gives the answer as the message box does (index of the
    // button, 0 the rightmost; -1 for none); unset, that box over the main window (-1 without a
    // window). Tests answer through it.
    std::function<int(const std::string& question, const std::vector<std::string>& labels)> ask;
    // Asks for a file name in the chooser of a "File" entry; unset, the program's chooser (cancel
    // without a window). Tests answer through it.
    std::function<Chooser_choice(int entry)> choose_file;
    // Watches the program's message boxes and choosers; tests drive them through it.
    Modal_observer* modal_observer = nullptr;

    double indicator_length = 20.0;
    double indicator_thickness = 10.0;
    double indicator_head_length = 10.0;
    double indicator_head_width = 20.0;
    ALLEGRO_COLOR indicator_colour{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f};

    std::string label_font_file = "arial.ttf";
    double label_font_size = 22.0;
    ALLEGRO_FONT* label_font = nullptr;
};

// Makes both network caches again for the canvas (the low one scaled); a canvas without area gets
// none. Prints `failure` on standard error when the full-size cache cannot be made for a canvas
// that has area. Does nothing without a display.
void remake_canvas_caches(const Window_state& window, Canvas_bitmaps& bitmaps, double low_res_scale,
                          const Canvas_rect& canvas, const char* failure);
// Makes last_frame again at the display's size (none for a zero-sized display).
void remake_last_frame(Window_state& window);
// Destroys every Allegro object the window holds, each only when it exists, and clears the pointers.
void destroy_window_objects(Window_state& window);
