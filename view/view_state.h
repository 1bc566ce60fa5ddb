#pragma once

#include "view/compartment_outlines.h"

// The window onto the layout plane, and the mouse state that moves it. Survives every rebuild.
struct View_state {
    Point view_centre{0.0, 0.0}; // layout point shown at the centre of the canvas
    double view_width = 1.0;     // layout units across the canvas width
    double zoom_base = 0.9;      // view width factor per wheel step
    double wheel = 0.0;          // wheel steps summed since the last zoom
    Point pan_origin{0.0, 0.0};  // view centre at the press that started a pan
    bool panning = false;
    Point mouse{-100.0, -100.0}; // display pixels
    double node_radius = 4.0;    // pixels; also the hit radius of a node
    double outline_width = 4.0;  // pixels; also the hit width of an outline
    double low_res_scale = 0.5;  // size factor of the low-resolution cache
    int resize_indicator = 0;    // 0 none, 1 left-right arrow, 2 up-down arrow
};

// Display pixels, y downwards.
struct Canvas_rect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    double width() const { return x2 - x1; }
    double height() const { return y2 - y1; }
    // False for a canvas without area (or with coordinates that are not numbers): nothing maps onto it.
    bool has_area() const;
};
