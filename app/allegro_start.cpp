#include "app/allegro_start.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

bool install_once() {
    al_init_primitives_addon();
    al_init_image_addon();
    al_init_font_addon();
    al_init_ttf_addon();
    // Allegro shuts itself down at exit through atexit.
    return al_install_system(ALLEGRO_VERSION_INT, std::atexit);
}

bool display_named() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && name[0] != '\0';
}

} // namespace

bool start_allegro() {
    // An X server that resets when its last client leaves drops a client still in its handshake.
    // Allegro then runs without a display for good, so only a fresh install can reach the server.
    constexpr int retries = 5;
    auto pause = std::chrono::milliseconds(100);
    for (int retry = 0;; ++retry) {
        if (!install_once()) {
            return false;
        }
        if (retry == retries || !display_named() || al_get_num_video_adapters() > 0) {
            return true;
        }
        al_uninstall_system();
        std::this_thread::sleep_for(pause);
        pause *= 2;
    }
}
