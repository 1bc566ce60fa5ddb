/*
 * Builds and runs the modal message box. The constructor sizes the window from the buttons and the
 * wrapped message, places the buttons, renders the message once into a bitmap and then runs the
 * event loop until an answer is set or the box is left. run waits on the window's queue, handles
 * Escape, Enter and closing itself and hands the rest, translated, to offer, which dispatches it
 * to the buttons. A button's on_button callback stores the answer through result, which ends both
 * loops.
 */
#include "gui/warning.h"

#include "gui/font.h"
#include "gui/palette.h"

#include <algorithm>

namespace {

// Called once for each wrapped line; counting into the int behind extra and returning true lets
// the whole message be walked.
bool count_lines_callback(int, const char*, int, void* extra) {
    ++*static_cast<int*>(extra);
    return true;
}

} // namespace

Warning::Warning(ALLEGRO_EVENT_QUEUE* caller_queue, const std::string& message,
                 std::vector<std::string> labels, int* result, Modal_observer* observer)
    : result(result) {
    *result = -1;
    fill = to_colour(palette::control_fill);
    fill_active = to_colour(palette::control_fill_active);
    border = to_colour(palette::control_border);
    border_active = to_colour(palette::control_border);
    text = to_colour(palette::control_label);
    text_active = to_colour(palette::control_label_active);
    message_colour = to_colour(palette::text);

    // An empty label list still gets one button, so buttons.front() below always has an element.
    if (labels.empty())
        labels.push_back("Thou didst not give me buttons, o silly person!");
    ALLEGRO_FONT* font = load_widget_font(font_file, message_font_size);
    for (std::size_t i = 0; i < labels.size(); ++i)
        buttons.push_back(new Button<Warning>(
            0.0, 0.0, button_font_size, font_file,
            Item_descriptor<Warning>(button_push, &Warning::on_button, this, labels[i], static_cast<int>(i)),
            button_border, button_margin, button_radius, fill, fill_active, border, border_active, text,
            text_active));
    // Example: buttons 40 high give g = 12.4, used for every gap and as margin_x and margin_y.
    const double hb = buttons.front()->needed_height();
    const double g = 0.31 * hb;
    margin_y = margin_x = g;

    double row = g;
    for (Button<Warning>* b : buttons)
        row += b->needed_width() + g;
    const double one_line = text_width(font, message) + 2.0 * g;
    // The window is as wide as the button row or the unwrapped message, whichever is wider, but at
    // most max_width; the message then wraps to that width less both margins.
    width = std::min(max_width, std::max(row, one_line));
    const double wrap = width - 2.0 * g;
    if (font)
        al_do_multiline_text(font, wrap, message.c_str(), &count_lines_callback, &lines);
    const double line_distance = line_height(font) * line_spacing;
    height = lines * line_distance + 1.62 * hb + g;

    // Buttons are placed leftwards from the right edge, so index 0 is the rightmost; with width
    // 400, g 12.4 and buttons 80 and 60 wide they start at 307.6 and 235.2, each g above the
    // bottom.
    double x = width;
    const double y = height - hb - g;
    for (Button<Warning>* b : buttons) {
        x -= b->needed_width() + g;
        b->move(x - b->x1, y - b->y1);
    }

    Modal_window window(caller_queue);
    window.open_display("Warning", static_cast<int>(width), static_cast<int>(height));
    display = window.display;
    ALLEGRO_BITMAP* message_bitmap = nullptr;
    // With no font, no display or no lines there is no bitmap, and no message shows.
    const int bitmap_w = static_cast<int>(wrap), bitmap_h = static_cast<int>(lines * line_distance);
    if (display && font && bitmap_w > 0 && bitmap_h > 0)
        message_bitmap = al_create_bitmap(bitmap_w, bitmap_h);
    if (message_bitmap) {
        al_set_target_bitmap(message_bitmap);
        al_clear_to_color(to_colour(palette::background));
        al_draw_multiline_text(font, message_colour, 0, 0, wrap, line_distance, ALLEGRO_ALIGN_LEFT,
                               message.c_str());
    }
    window.open_events(1.0 / frame_rate);
    // Without its window, timer or queue the box could never be answered: it gives no answer.
    if (window.ready())
        run(window, message_bitmap, observer);
    if (font)
        al_destroy_font(font);
    if (message_bitmap)
        al_destroy_bitmap(message_bitmap);
    display = nullptr;
}

Warning::~Warning() {
    // The box owns its buttons, created with new in the constructor.
    for (Button<Warning>* b : buttons)
        delete b;
}

void Warning::on_button(Warning* box, int id, std::string*) {
    *box->result = id;
}

void Warning::run(Modal_window& window, ALLEGRO_BITMAP* message_bitmap, Modal_observer* observer) {
    if (observer)
        observer->opened(window.display, window.queue);
    Input_queue input;
    // The pointer starts at -1, -1, outside every button, until the first mouse event.
    input.mouse_x = input.mouse_y = -1.0;
    bool frame_due = true; // the first event of any kind draws the first frame
    while (*result == -1) {
        ALLEGRO_EVENT event;
        al_wait_for_event(window.queue, &event);
        // Closing the window and Escape leave the loop with *result still -1.
        if (event.type == ALLEGRO_EVENT_DISPLAY_CLOSE)
            break;
        if (event.type == ALLEGRO_EVENT_KEY_CHAR) {
            if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE)
                break;
            if (event.keyboard.keycode == ALLEGRO_KEY_ENTER) {
                *result = 1;
                break;
            }
        }
        if (!window.own_event(event))
            continue;
        if (translate_event(event, Input_mode::dialog, input))
            frame_due = true;
        // Drawing waits until the queue is empty, so a burst of events gives one frame.
        if (!frame_due || !al_is_event_queue_empty(window.queue))
            continue;
        frame_due = false;
        al_set_target_backbuffer(window.display);
        al_clear_to_color(to_colour(palette::background));
        // offer runs before the frame is drawn, so a click's answer is set in this pass and the
        // loop ends at its next check.
        offer(window.display, input);
        al_set_target_backbuffer(window.display);
        if (message_bitmap)
            al_draw_bitmap(message_bitmap, margin_x, margin_y, 0);
        for (Button<Warning>* b : buttons)
            b->draw(window.display);
        if (observer)
            observer->drawn(window.display, window.queue);
        al_flip_display();
    }
}

void Warning::offer(ALLEGRO_DISPLAY* display, Input_queue& input) {
    const std::vector<Area*> children(buttons.begin(), buttons.end());
    Queued_input next;
    // Once a button answers, the remaining queued input is not dispatched and clear drops it.
    while (*result == -1 && input.pop(next)) {
        // Keypad Enter gives the same character as Enter but not its key code.
        if (focus == -1 && next.code == input_key_char && next.key == make_key('\r', 'n'))
            *result = 0;
        dispatch_to_children(children, false, display, next.code, next.x, next.y, next.dz, &focus,
                             &press_kind, next.key);
    }
    input.clear();
}
