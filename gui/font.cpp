/*
 * Finds and loads the widgets' font. A file is looked for under its given name and then beside the
 * executable, whose folder comes from /proc/self/exe. A failed load falls back to Allegro's
 * built-in font with one warning per process. The measuring and drawing helpers accept a null font
 * and then measure zero or draw nothing.
 */
#include "gui/font.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_ttf.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

// A file counts as existing only when it opens for reading, so an unreadable file counts as
// missing.
bool file_exists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

// exchange(true) returns the old value, so only the first fallback in the process prints, even
// across threads.
std::atomic<bool> fallback_reported{false};

} // namespace

std::string find_font_file(const std::string& name, const std::string& exe_dir) {
    if (name.empty())
        return "";
    if (file_exists(name))
        return name;
    // An absolute name, or an unknown executable folder, leaves no second place to look.
    if (name[0] == '/' || exe_dir.empty())
        return "";
    std::string beside = exe_dir;
    if (beside.back() != '/')
        beside += '/';
    beside += name;
    return file_exists(beside) ? beside : "";
}

std::string executable_dir() {
    char buffer[4096];
    // readlink does not terminate the buffer; one byte stays spare and n bounds the string. The
    // result keeps its slash: "/usr/bin/app" gives "/usr/bin/".
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return "";
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

ALLEGRO_FONT* load_widget_font(const std::string& file, double size) {
    if (!al_is_system_installed() || !al_is_font_addon_initialized())
        return nullptr;
    if (al_is_ttf_addon_initialized()) {
        const std::string path = find_font_file(file, executable_dir());
        if (!path.empty()) {
            if (ALLEGRO_FONT* font = al_load_ttf_font(path.c_str(), static_cast<int>(size), 0))
                return font;
        }
    }
    // Reached when the TTF add-on is missing, no file is found, or loading fails.
    if (!fallback_reported.exchange(true))
        std::fprintf(stderr, "could not load font \"%s\": using Allegro's built-in font\n", file.c_str());
    return al_create_builtin_font();
}

double line_height(const ALLEGRO_FONT* font) {
    return font ? al_get_font_line_height(font) : 0.0;
}

double text_width(const ALLEGRO_FONT* font, const std::string& text) {
    return font ? al_get_text_width(font, text.c_str()) : 0.0;
}

void draw_label(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y, const std::string& text) {
    if (font)
        al_draw_text(font, colour, static_cast<float>(x), static_cast<float>(y), ALLEGRO_ALIGN_LEFT,
                     text.c_str());
}
