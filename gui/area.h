#pragma once

#include <allegro5/allegro.h>

#include <deque>
#include <vector>

// What the event loops hand to Area::handle as its code.
enum Input_code : int {
    input_mouse_moved = 1, // also the mouse entering the display
    input_mouse_left = 2,
    input_right_down = 3,
    input_left_down = 4,
    input_right_up = 5,
    input_left_up = 6,
    input_wheel = 7,    // the delta travels in dz
    input_key_char = 8, // the key value travels in key
};

// Results of Area::handle. Any other value (canvas and resize codes) is passed up unchanged.
enum Handle_result : int {
    handle_unused = 0,
    handle_used = 14,
    handle_held = 15,    // used; offer the following events to this widget first
    handle_clicked = 16, // a push button was clicked
};

// What the network canvas (Custom) reports; Resize_bar uses 10 to 13 on the same channel.
enum Canvas_code : int {
    canvas_nothing = 0,
    canvas_wheel = 2,
    canvas_left_press = 3,
    canvas_left_release = 4,
    canvas_left_drag = 5,
    canvas_right_press = 6,
    canvas_right_release = 7,
    canvas_right_drag = 8,
    canvas_hover = 9,
    resize_vertical_moved = 10,
    resize_horizontal_moved = 11,
    resize_vertical_over = 12,
    resize_horizontal_over = 13,
    canvas_tab = 17,
};

// Key value: low byte the character's low byte, high byte 'c' (Ctrl), 's' (Shift) or 'n'.
constexpr int key_none = 'n' << 8;
inline int make_key(int character, char letter) {
    return ((static_cast<unsigned char>(letter)) << 8) | (character & 0xFF);
}
inline int key_character(int key) {
    return key & 0xFF;
}
inline char key_letter(int key) {
    return static_cast<char>((key >> 8) & 0xFF);
}

// X11 delivers Ctrl+C and Ctrl+V as the control characters 3 and 22.
inline bool is_copy_key(int key) {
    return key_letter(key) == 'c' && (key_character(key) == 'c' || key_character(key) == 3);
}
inline bool is_paste_key(int key) {
    return key_letter(key) == 'c' && (key_character(key) == 'v' || key_character(key) == 22);
}

class Area {
  public:
    double press_x = 0.0, press_y = 0.0; // display position of the last recorded press
    double x1 = -1.0, y1 = -1.0, x2 = -1.0, y2 = -1.0;
    bool visible = true;

    Area() = default;
    Area(double x1, double y1, double x2, double y2, bool visible = true)
        : x1(x1), y1(y1), x2(x2), y2(y2), visible(visible) {}
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;
    virtual ~Area() = default;

    virtual void set_rect(double nx1, double ny1, double nx2, double ny2) = 0;
    virtual void draw(ALLEGRO_DISPLAY* display) = 0;
    // focus and press_kind belong to the container; own_index is this widget's index there.
    virtual int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus,
                       int* press_kind, int own_index, int key) = 0;
    virtual double needed_width() = 0;
    virtual double needed_height() = 0;

    // Borders count as inside.
    bool inside(double x, double y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
};

// Makes the display's back buffer the drawing target; false (nothing to draw on) for no display.
bool target_back_buffer(ALLEGRO_DISPLAY* display);

// Window pattern of dispatch: code 2 reaches nobody; a focused child gets the event alone;
// otherwise the children from the last (topmost) to the first, the first nonzero result wins.
int dispatch_to_children(const std::vector<Area*>& children, bool skip_hidden, ALLEGRO_DISPLAY* display,
                         int code, double x, double y, double dz, int* focus, int* press_kind, int key);

// The main window merges moves and wheel turns that follow each other; the dialogs pass every
// event on.
enum class Input_mode { main_window, dialog };

// Modifier letter of a key value: the main window tests bits, the dialogs the exact set.
char modifier_letter(unsigned int modifiers, Input_mode mode);

// One code waiting for the next frame, with the mouse of the event it came from: a click acts
// where it was made even when the frame comes late.
struct Queued_input {
    int code = 0;
    int key = key_none;      // the key value of a code 8
    double x = 0.0, y = 0.0; // the mouse at its event
    double dz = 0.0;         // the wheel delta of a code 7 (main window: of the merged turns)
};

// Codes waiting for the next frame, oldest first.
struct Input_queue {
    std::deque<Queued_input> queued;
    double mouse_x = 0.0, mouse_y = 0.0; // the last mouse position seen; keys are offered there
    bool outside = false;                // the last mouse event was the mouse leaving

    bool empty() const { return queued.empty(); }
    bool pop(Queued_input& next);
    void clear() { queued.clear(); }
    std::deque<int> codes() const;
};

// Queues the codes of one event. Escape and display-close queue nothing: the loops act on them.
// Returns true when the event was input (mouse or key), which asks for a frame.
bool translate_event(const ALLEGRO_EVENT& event, Input_mode mode, Input_queue& queue);
