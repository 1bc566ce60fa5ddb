#pragma once

#include "gui/area.h"

#include <allegro5/allegro.h>

// Vertical scroll bar. It takes no input itself: its owner grabs the thumb and calls drag.
class Scroll : public Area {
  public:
    ALLEGRO_COLOR track_colour;
    ALLEGRO_COLOR channel_colour;
    ALLEGRO_COLOR thumb_colour;
    ALLEGRO_COLOR thumb_dragged_colour;
    double margin_y = 4.0;
    double margin_x = 4.0;
    double thumb_top = 0.0;
    double thumb_length = 0.0;
    double fraction = 1.0; // visible part of the content
    bool dragged = false;

    Scroll(double x1, double y1, double x2, double y2, bool visible, double fraction);

    // Moves the thumb by dy within the channel; returns the new position (0 top, 1 bottom).
    double drag(double dy);
    double position() const;
    // Limits the fraction to 1; the thumb top stays.
    void set_fraction(double new_fraction);
    // New vertical extent and fraction, keeping the thumb's position.
    void update(double new_y1, double new_y2, double new_fraction);

    double channel_length() const { return y2 - y1 - 2.0 * margin_y; }
    double free_length() const { return channel_length() - thumb_length; }

    void set_rect(double nx1, double ny1, double nx2, double ny2) override;
    void draw(ALLEGRO_DISPLAY* display) override;
    int handle(ALLEGRO_DISPLAY*, int, double, double, double, int*, int*, int, int) override { return 0; }
    double needed_width() override { return x2 - x1; }
    double needed_height() override { return 2.0 * (x2 - x1 - 2.0 * margin_x) + 2.0 * margin_y; }

  private:
    void measure_thumb();
};
