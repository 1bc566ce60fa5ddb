#pragma once

#include <allegro5/allegro_font.h>

#include <string>

// Where a font file is found: the name as given (working directory), else next to the executable.
// Returns "" when neither exists.
std::string find_font_file(const std::string& name, const std::string& executable_dir);

// Folder of the running executable, "" when unknown.
std::string executable_dir();

// Every widget loads its font here: the size is truncated to whole pixels. When the file cannot
// be found or loaded, Allegro's built-in font stands in and one line goes to standard error
// (once per process). Returns null only when Allegro or its font add-on is not initialised.
ALLEGRO_FONT* load_widget_font(const std::string& file, double size);

// Measures that take a null font as having no size.
double line_height(const ALLEGRO_FONT* font);
double text_width(const ALLEGRO_FONT* font, const std::string& text);
// Left-aligned text; nothing without a font.
void draw_label(const ALLEGRO_FONT* font, ALLEGRO_COLOR colour, double x, double y, const std::string& text);
