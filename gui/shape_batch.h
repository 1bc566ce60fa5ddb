#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include <vector>

// Coloured triangles collected in memory and drawn with one primitives call per flush.
class Shape_batch {
  public:
    std::vector<ALLEGRO_VERTEX> vertices;
    std::vector<int> indices; // three per triangle
    bool vertex_buffers_supported = false;

    // Probes vertex buffers on the current display; with none current they count as unsupported.
    Shape_batch();

    // Returns the vertex's position in the list.
    int add_vertex(float x, float y, ALLEGRO_COLOR colour);
    void disc(float cx, float cy, float r, ALLEGRO_COLOR colour);
    void ring(float cx, float cy, float r, ALLEGRO_COLOR colour, float thickness);
    // Nothing for a segment of length 0.
    void line(float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour, float thickness);
    void gradient_line(float x1, float y1, float x2, float y2, ALLEGRO_COLOR start, ALLEGRO_COLOR end,
                       float thickness);
    void triangle(float x1, float y1, float x2, float y2, float x3, float y3, ALLEGRO_COLOR colour);
    void cross(float cx, float cy, float size, float thickness, ALLEGRO_COLOR colour);
    // Draws everything queued into the current target and empties the batch.
    void flush();
};

// Segments of a disc or ring: one per pixel of circumference, 0 for tiny or non-finite radii,
// never more than max_circle_segments.
constexpr int max_circle_segments = 4096;
int circle_segments(float r);
