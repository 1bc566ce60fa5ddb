#pragma once

#include "view/view_transform.h"

#include <allegro5/allegro.h>

#include <map>
#include <string>
#include <vector>

class FBA_model;

// Bitmap size of a hover label for a text of the given width.
struct Label_size {
    int width = 0;
    int height = 0;
};

// int(text width + font size) by int(font size x 1.5): the text indented by half the font size.
Label_size label_size(double text_width, double font_size);

// A label no wider than the canvas beside it: a name from a file may be wider than any texture.
Label_size clipped_label_size(const Label_size& wanted, double canvas_width);

// Whether an outline, already on screen, contains the point: within `point_radius` of a one- or
// two-point outline, inside a triangle fan of a longer one.
bool outline_contains(const std::vector<Point>& screen_points, const Point& mouse, double point_radius);

// Compartment ids of the outlines under the mouse, in outline order; none unless the mouse lies
// strictly inside the canvas.
std::vector<std::string> compartments_under_mouse(const std::map<std::string, std::vector<Point>>& outlines,
                                                  const View_transform& transform, const Canvas_rect& canvas,
                                                  const Point& mouse, double point_radius);

// Each compartment's name, or its id when the name is empty, joined by ", ".
std::string tooltip_text(const FBA_model& model, const std::vector<std::string>& ids);

// The hover label's own colour and where it stands in the canvas frame; the font is the window's.
struct Hover_style {
    ALLEGRO_COLOR label_colour{1.0f, 0.0f, 1.0f, 1.0f};
    double frame_side = 4.0; // the canvas's side frame width
    double frame_top = 0.0;  // its top and bottom frame width
};
