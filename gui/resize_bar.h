#pragma once

#include "gui/area.h"

#include <vector>

// Invisible strip on the edge that areas share; dragging it moves that edge, never shrinking an
// area below what it needs. Reports through its handle results (10 to 13).
class Resize_bar : public Area {
  public:
    std::vector<Area*> areas; // not owned
    std::vector<int> dims;    // per area, its edge on the bar: 0 x1, 1 y1, 2 x2, 3 y2
    bool vertical = true;     // moves along x
    double thickness = 8.0;

    Resize_bar(std::vector<Area*> areas, std::vector<int> dims);

    // Places the bar on the areas' common edge; call again after re-laying-out the areas.
    void fit();
    // Moves the shared edge by d as a drag would, within what the areas allow; returns the shift made.
    double shift(double d);

    void set_rect(double nx1, double ny1, double nx2, double ny2) override;
    void draw(ALLEGRO_DISPLAY*) override {}
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int* focus, int* press_kind,
               int own_index, int key) override;
    double needed_width() override { return thickness; }
    double needed_height() override { return thickness; }

  private:
    void drag_to(double x, double y);
};

// x1, y1, x2 or y2 of an area for index 0 to 3; any other index prints an error and gives -1.0.
double get_prim(const Area& area, int index);
