#pragma once

#include "gui/area.h"

#include <allegro5/allegro.h>

// The network canvas: draws only its frame and turns input into canvas codes for its owner.
class Custom : public Area {
  public:
    ALLEGRO_COLOR frame_colour;
    double side_frame = 4.0;
    double top_bottom_frame = 0.0;

    Custom(double x1, double y1, double x2, double y2);

    void set_rect(double nx1, double ny1, double nx2, double ny2) override;
    void draw(ALLEGRO_DISPLAY* display) override;
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override;
    double needed_width() override { return 4.0 * side_frame; }
    double needed_height() override { return 4.0 * top_bottom_frame; }
};
