#pragma once

#include "gui/area.h"

#include <allegro5/allegro.h>

#include <string>

// What a key character does in the main window. The keys that change the model act at once and
// never reach a widget, unless a text field is being typed into: then Delete is the field's own,
// and Ctrl+Z and Ctrl+Y, which the field has no use for, do nothing.
enum class Key_command {
    ignore,          // Escape
    queue_key,       // handed to the widgets as code 8
    remove_species,  // Shift+Delete with a species selected: the species goes, its reactions stay
    delete_selected, // Delete otherwise
    undo,            // Ctrl+Z
    redo,            // Ctrl+Y
};

// Bit tests: Caps Lock, Num Lock or Alt beside Ctrl or Shift change nothing. `typing`: a text
// input holds the focus.
Key_command key_command(int keycode, unsigned int modifiers, bool species_selected, bool typing);

// A key character that changes the model unless a text input holds the focus.
bool is_model_key(const ALLEGRO_EVENT& event);

// What one event of the main queue asks of the loop.
struct Event_route {
    bool close = false;       // the window was closed: end at once
    bool resize = false;      // the display changed size
    bool happened = false;    // input or an expose: a frame once the queue has drained
    bool mouse_moved = false; // the queue's mouse position is new
    Key_command key = Key_command::ignore;
};

// Queues the event's codes (moves and wheel turns that follow each other merged, the wheel summed)
// and says what else the loop must do. Timer events and others only wake the loop.
Event_route route_event(const ALLEGRO_EVENT& event, bool species_selected, bool typing, Input_queue& queue);

// A frame is drawn when input has arrived and the queue has drained, or on request.
inline bool frame_due(bool happened, bool queue_empty, bool redraw) {
    return (happened && queue_empty) || redraw;
}

// Local state of one run of the main loop.
struct Run_state {
    Input_queue input;
    bool happened = true; // the first event leads to the first frame
    bool first = true;    // no frame drawn yet
    std::string shown_file;
    int frames = 0; // frames since the last frame-rate line
    double rate_start = 0.0;
};
