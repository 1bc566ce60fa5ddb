#include "gui/area.h"

bool target_back_buffer(ALLEGRO_DISPLAY* display) {
    if (!display)
        return false;
    al_set_target_backbuffer(display);
    return true;
}

int dispatch_to_children(const std::vector<Area*>& children, bool skip_hidden, ALLEGRO_DISPLAY* display,
                         int code, double x, double y, double dz, int* focus, int* press_kind, int key) {
    if (code == input_mouse_left)
        return handle_unused;
    const int count = static_cast<int>(children.size());
    if (*focus >= 0 && *focus < count && children[*focus])
        return children[*focus]->handle(display, code, x, y, dz, focus, press_kind, *focus, key);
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

bool Input_queue::pop(int& code, int& key) {
    if (codes.empty())
        return false;
    code = codes.front();
    codes.pop_front();
    key = key_none;
    if (code == input_key_char && !keys.empty()) {
        key = keys.front();
        keys.pop_front();
    }
    return true;
}

bool translate_event(const ALLEGRO_EVENT& event, Input_mode mode, Input_queue& queue) {
    const bool main = mode == Input_mode::main_window;
    switch (event.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
        queue.outside = false;
        queue.mouse_x = event.mouse.x;
        queue.mouse_y = event.mouse.y;
        if (!main || !queue.moved_queued) {
            queue.codes.push_back(input_mouse_moved);
            queue.moved_queued = true;
        }
        if (event.mouse.dz != 0) {
            if (main) {
                queue.wheel += event.mouse.dz;
            } else {
                queue.wheel = event.mouse.dz;
            }
            if (!main || !queue.wheel_queued) {
                queue.codes.push_back(input_wheel);
                queue.wheel_queued = true;
            }
        }
        return true;
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
        queue.outside = true;
        queue.codes.push_back(input_mouse_left);
        return true;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
        if (event.mouse.button == 1)
            queue.codes.push_back(input_left_down);
        else if (event.mouse.button == 2)
            queue.codes.push_back(input_right_down);
        return true;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
        if (event.mouse.button == 1)
            queue.codes.push_back(input_left_up);
        else if (event.mouse.button == 2)
            queue.codes.push_back(input_right_up);
        return true;
    case ALLEGRO_EVENT_KEY_CHAR:
        if (event.keyboard.keycode == ALLEGRO_KEY_ESCAPE)
            return true;
        queue.codes.push_back(input_key_char);
        queue.keys.push_back(
            make_key(event.keyboard.unichar, modifier_letter(event.keyboard.modifiers, mode)));
        return true;
    default:
        return false;
    }
}
