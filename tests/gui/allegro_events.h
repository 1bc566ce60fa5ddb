#pragma once

// Events as the event loops receive them from Allegro, built by hand for the tests.

#include <allegro5/allegro.h>

#include <cstring>

inline ALLEGRO_EVENT plain_event(ALLEGRO_EVENT_TYPE type) {
    ALLEGRO_EVENT e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    return e;
}

inline ALLEGRO_EVENT mouse_event(ALLEGRO_EVENT_TYPE type, int x, int y, int dz = 0, unsigned button = 0) {
    ALLEGRO_EVENT e = plain_event(type);
    e.mouse.x = x;
    e.mouse.y = y;
    e.mouse.dz = dz;
    e.mouse.button = button;
    return e;
}

inline ALLEGRO_EVENT key_event(int keycode, int unichar, unsigned modifiers = 0) {
    ALLEGRO_EVENT e = plain_event(ALLEGRO_EVENT_KEY_CHAR);
    e.keyboard.keycode = keycode;
    e.keyboard.unichar = unichar;
    e.keyboard.modifiers = modifiers;
    return e;
}
