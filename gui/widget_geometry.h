#pragma once

// Geometry of the text widgets, kept free of Allegro so it can be checked without a window.

struct Rect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

// Share of the content a view shows; an empty content shows all of it (never 0/0).
double visible_ratio(double visible_height, double body_height);

// Overlap of two rectangles given as x, y, width, height; width or height 0 when they miss.
struct Clip {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};
Clip intersect_clip(const Clip& a, const Clip& b);

// A drop-down list keeps its top, bottom and width, starts at `left` and moves left when it would
// leave a display `display_width` wide (with room for 1.61 scroll bars).
Rect place_drop_down(const Rect& list, double left, double display_width, double scroll_width);

// On drawing a list with a maximum height also ends above the display's bottom, keeping one row.
Rect shorten_drop_down(const Rect& list, double display_height, double row_height);
