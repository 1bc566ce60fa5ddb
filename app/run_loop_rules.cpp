/*
 * Turns one event of the main window's queue into what the run loop must do next: close, resize,
 * draw a frame, note a mouse move, or carry out a key command. A key character is first mapped by
 * model_command, which ignores which field has the focus. key_command then softens any
 * model-changing command while a text field is being typed into. route_event hands an event's
 * codes to the input queue through translate_event only when it is not a model command, so a model
 * key is never also seen by a widget.
 */
#include "app/run_loop_rules.h"

namespace {

// Maps a key without regard to focus. Delete gives remove_species only when Shift is held and a
// species is selected; for example, Shift+Delete with nothing selected gives delete_selected.
Key_command model_command(int keycode, unsigned int modifiers, bool species_selected) {
    const bool ctrl = (modifiers & ALLEGRO_KEYMOD_CTRL) != 0;
    const bool shift = (modifiers & ALLEGRO_KEYMOD_SHIFT) != 0;
    switch (keycode) {
    case ALLEGRO_KEY_ESCAPE:
        return Key_command::ignore;
    case ALLEGRO_KEY_DELETE:
        return shift && species_selected ? Key_command::remove_species : Key_command::delete_selected;
    case ALLEGRO_KEY_Z:
        return ctrl ? Key_command::undo : Key_command::queue_key;
    case ALLEGRO_KEY_Y:
        return ctrl ? Key_command::redo : Key_command::queue_key;
    default:
        return Key_command::queue_key;
    }
}

// ignore and queue_key leave the model alone; every other command acts on it.
bool changes_model(Key_command command) {
    return command != Key_command::ignore && command != Key_command::queue_key;
}

} // namespace

Key_command key_command(int keycode, unsigned int modifiers, bool species_selected, bool typing) {
    const Key_command command = model_command(keycode, modifiers, species_selected);
    // Outside typing, or for a command that does not touch the model, the mapped command stands as
    // it is.
    if (!typing || !changes_model(command)) {
        return command;
    }
    // While typing, undo and redo are dropped, and both delete commands turn into queue_key so
    // that the field gets the Delete key itself.
    const bool history = command == Key_command::undo || command == Key_command::redo;
    return history ? Key_command::ignore : Key_command::queue_key;
}

// species_selected is passed as false because it only chooses between two model-changing commands,
// so the answer is the same either way. Focus is not considered here.
bool is_model_key(const ALLEGRO_EVENT& event) {
    return event.type == ALLEGRO_EVENT_KEY_CHAR &&
           changes_model(model_command(event.keyboard.keycode, event.keyboard.modifiers, false));
}

Event_route route_event(const ALLEGRO_EVENT& event, bool species_selected, bool typing, Input_queue& queue) {
    Event_route route;
    switch (event.type) {
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
        route.close = true;
        return route;
    case ALLEGRO_EVENT_DISPLAY_RESIZE:
        route.resize = true;
        return route;
    case ALLEGRO_EVENT_DISPLAY_EXPOSE:
        route.happened = true;
        return route;
    // Only a queue_key result is translated; model commands and ignored keys put nothing in the
    // queue.
    case ALLEGRO_EVENT_KEY_CHAR:
        route.happened = true;
        route.key = key_command(event.keyboard.keycode, event.keyboard.modifiers, species_selected, typing);
        if (route.key == Key_command::queue_key) {
            translate_event(event, Input_mode::main_window, queue);
        }
        return route;
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
        route.mouse_moved = true;
        route.happened = translate_event(event, Input_mode::main_window, queue);
        return route;
    // happened follows whatever translate_event reports for the event.
    default:
        route.happened = translate_event(event, Input_mode::main_window, queue);
        return route;
    }
}
