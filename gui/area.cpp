/*
 * Turns Allegro events into queued input codes and routes those codes through trees of Area
 * widgets. translate_event records the mouse position in an Input_queue and appends one
 * Queued_input per code; in the main window, runs of moves and wheel turns are merged so that a
 * slow frame gets fewer of them. The loop pops entries oldest first and hands each code to
 * Area::handle, and containers pass it on with dispatch_to_children. The focus index and press
 * kind are owned by the container and passed by pointer, so a child can claim the focus on a press
 * and give it back on the release.
 */
#include "gui/area.h"

#include <iterator>

bool target_back_buffer(ALLEGRO_DISPLAY* display) {
    if (!display)
        return false;
    al_set_target_backbuffer(display);
    return true;
}

// A focused child gets the event even when it is hidden, because skip_hidden is tested only in the
// loop. Its result is returned as it is, even handle_unused, so no other child is offered the
// event.
int dispatch_to_children(const std::vector<Area*>& children, bool skip_hidden, ALLEGRO_DISPLAY* display,
                         int code, double x, double y, double dz, int* focus, int* press_kind, int key) {
    if (code == input_mouse_left)
        return handle_unused;
    const int count = static_cast<int>(children.size());
    if (*focus >= 0 && *focus < count && children[*focus])
        return children[*focus]->handle(display, code, x, y, dz, focus, press_kind, *focus, key);
    // The loop runs from the back of the list, so the child added last is offered the event first.
    // The first result other than handle_unused stops the loop.
    for (int i = count - 1; i >= 0; --i) {
        Area* child = children[i];
        if (!child || (skip_hidden && !child->visible))
            continue;
        const int result = child->handle(display, code, x, y, dz, focus, press_kind, i, key);
        if (result != handle_unused)
            return result;
    }
    return handle_unused;
}

// In the main window Ctrl is tested before Shift, so Ctrl+Shift gives 'c'. In the dialogs any
// extra modifier bit gives 'n': Ctrl with Caps Lock gives 'c' in the main window but 'n' in a
// dialog.
char modifier_letter(unsigned int modifiers, Input_mode mode) {
    if (mode == Input_mode::main_window) {
        if (modifiers & ALLEGRO_KEYMOD_CTRL)
            return 'c';
        if (modifiers & ALLEGRO_KEYMOD_SHIFT)
            return 's';
        return 'n';
    }
    if (modifiers == ALLEGRO_KEYMOD_CTRL)
        return 'c';
    if (modifiers == ALLEGRO_KEYMOD_SHIFT)
        return 's';
    return 'n';
}

// On an empty queue this returns false and leaves next unchanged.
bool Input_queue::pop(Queued_input& next) {
    if (queued.empty())
        return false;
    next = queued.front();
    queued.pop_front();
    return true;
}

// Returns a copy of the waiting codes, oldest first, without their positions or deltas.
std::deque<int> Input_queue::codes() const {
    std::deque<int> list;
    for (const Queued_input& q : queued)
        list.push_back(q.code);
    return list;
}

namespace {

// Main window: a move or wheel turn replaces the code 1 or 7 queued among the moves and turns just
// before it (the deltas summed) and goes to the end at its own position. A press, release, key or
// leave in between ends the merging: what came before it is offered before it, where it was made.
void queue_merged(Input_queue& queue, Queued_input entry) {
    auto& q = queue.queued;
    // The walk goes back only through moves and turns. For example, with [move, wheel dz 1]
    // queued, a new wheel of dz 2 erases the old wheel and appends one wheel of dz 3. With [wheel,
    // left_down] queued, the press stops the walk and the new turn is appended after it.
    for (auto it = q.rbegin(); it != q.rend(); ++it) {
        if (it->code != input_mouse_moved && it->code != input_wheel)
            break;
        if (it->code == entry.code) {
            entry.dz += it->dz;
            // std::next(it).base() is the forward iterator to the element it points at. The break
            // right after the erase keeps the invalidated reverse iterator from being used again.
            q.erase(std::next(it).base());
            break;
        }
    }
    q.push_back(entry);
}

} // namespace

bool translate_event(const ALLEGRO_EVENT& event, Input_mode mode, Input_queue& queue) {
    const bool main = mode == Input_mode::main_window;
    // Each entry takes the queue's mouse position at the moment add is called, which is after the
    // cases below have updated it.
    const auto add = [&](int code, double dz = 0.0, int key = key_none) {
        const Queued_input entry{code, key, queue.mouse_x, queue.mouse_y, dz};
        if (main && (code == input_mouse_moved || code == input_wheel))
            queue_merged(queue, entry);
        else
            queue.queued.push_back(entry);
    };
    switch (event.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
        queue.outside = false;
        queue.mouse_x = event.mouse.x;
        queue.mouse_y = event.mouse.y;
        add(input_mouse_moved);
        // A wheel code is added only for a nonzero dz. It follows the move from the same event,
        // and each of the two merges separately.
        if (event.mouse.dz != 0)
            add(input_wheel, event.mouse.dz);
        return true;
    // The position stays at the last point seen. Code 2 is then turned away by
    // dispatch_to_children without reaching any child.
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
        queue.outside = true;
        add(input_mouse_left);
        return true;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP: {
        queue.mouse_x = event.mouse.x;
        queue.mouse_y = event.mouse.y;
        const bool down = event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN;
        // Buttons other than 1 and 2 still update the mouse position and still ask for a frame,
        // but they queue no code.
        if (event.mouse.button == 1)
            add(down ? input_left_down : input_left_up);
        else if (event.mouse.button == 2)
            add(down ? input_right_down : input_right_up);
        return true;
    }
    case ALLEGRO_EVENT_KEY_CHAR:
        if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE)
            return true;
        // For example, 'a' pressed with Ctrl in the main window becomes ('c' << 8) | 0x61.
        add(input_key_char, 0.0,
            make_key(event.keyboard.unichar, modifier_letter(event.keyboard.modifiers, mode)));
        return true;
    default:
        return false;
    }
}
