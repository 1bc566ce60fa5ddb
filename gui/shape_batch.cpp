/*
 * Collects shapes as triangles in a vertex list and an index list and draws them all at once. Each
 * shape appends its vertices and indices that point at them, so the indices depend on vertices
 * being appended in order. flush draws everything as one indexed triangle list, through temporary
 * GPU buffers when the constructor's probe found that vertex buffers work and from memory
 * otherwise, then empties both lists.
 */
#include "gui/shape_batch.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double pi = 3.141592653589793;

} // namespace

// Roughly one segment per pixel of circumference: r = 10 gives 62. A NaN radius, or a
// circumference under one pixel, gives 0, and large circles are capped at max_circle_segments.
int circle_segments(float r) {
    const double n = static_cast<double>(r) * 2.0 * pi;
    if (std::isnan(n) || n < 1.0)
        return 0;
    if (n >= max_circle_segments)
        return max_circle_segments;
    return static_cast<int>(n);
}

Shape_batch::Shape_batch() {
    // Debian's Allegro asserts when a vertex buffer is made with no current display.
    if (!al_get_current_display() || !al_is_primitives_addon_initialized())
        return;
    ALLEGRO_VERTEX probe{0, 0, 0, 0, 0, al_map_rgb(0, 0, 0)};
    // A one-vertex buffer is a probe; only whether it could be created is kept.
    ALLEGRO_VERTEX_BUFFER* buffer = al_create_vertex_buffer(nullptr, &probe, 1, ALLEGRO_PRIM_BUFFER_STATIC);
    vertex_buffers_supported = buffer != nullptr;
    if (buffer)
        al_destroy_vertex_buffer(buffer);
}

int Shape_batch::add_vertex(float x, float y, ALLEGRO_COLOR colour) {
    vertices.push_back(ALLEGRO_VERTEX{x, y, 0.0f, 0.0f, 0.0f, colour});
    return static_cast<int>(vertices.size()) - 1;
}

// Draws a triangle fan around a centre vertex. Each step turns (c, s) by the step angle with the
// angle-sum formulas, so the loop needs no trigonometry per vertex. n segments add n + 2 vertices,
// the first rim point again at the end, and 3n indices. next = previous + 1 holds because the rim
// vertex is added right after its triangle.
void Shape_batch::disc(float cx, float cy, float r, ALLEGRO_COLOR colour) {
    const int n = circle_segments(r);
    if (n == 0)
        return;
    const double step = 2.0 * pi / n;
    const double cs = std::cos(step), sn = std::sin(step);
    const int centre = add_vertex(cx, cy, colour);
    int previous = add_vertex(cx + r, cy, colour);
    double c = 1.0, s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double nc = c * cs - s * sn;
        const double ns = c * sn + s * cs;
        c = nc;
        s = ns;
        const int next = previous + 1;
        indices.insert(indices.end(), {centre, previous, next});
        add_vertex(cx + r * static_cast<float>(c), cy + r * static_cast<float>(s), colour);
        previous = next;
    }
}

// Vertices alternate outer and inner, so each step's new outer vertex is inner + 1 and its new
// inner is one more. Two triangles fill each band segment: n segments give 2n + 2 vertices and 6n
// indices.
void Shape_batch::ring(float cx, float cy, float r, ALLEGRO_COLOR colour, float thickness) {
    const int n = circle_segments(r);
    if (n == 0)
        return;
    const double step = 2.0 * pi / n;
    const double cs = std::cos(step), sn = std::sin(step);
    const float ri = r - thickness;
    int outer = add_vertex(cx + r, cy, colour);
    int inner = add_vertex(cx + ri, cy, colour);
    double c = 1.0, s = 0.0;
    for (int i = 0; i < n; ++i) {
        const double nc = c * cs - s * sn;
        const double ns = c * sn + s * cs;
        c = nc;
        s = ns;
        const int new_outer = inner + 1;
        indices.insert(indices.end(), {outer, inner, new_outer});
        add_vertex(cx + r * static_cast<float>(c), cy + r * static_cast<float>(s), colour);
        const int new_inner = new_outer + 1;
        indices.insert(indices.end(), {inner, new_outer, new_inner});
        add_vertex(cx + ri * static_cast<float>(c), cy + ri * static_cast<float>(s), colour);
        outer = new_outer;
        inner = new_inner;
    }
}

void Shape_batch::line(float x1, float y1, float x2, float y2, ALLEGRO_COLOR colour, float thickness) {
    gradient_line(x1, y1, x2, y2, colour, colour, thickness);
}

void Shape_batch::gradient_line(float x1, float y1, float x2, float y2, ALLEGRO_COLOR start,
                                ALLEGRO_COLOR end, float thickness) {
    const float dx = x2 - x1, dy = y2 - y1;
    const float length = std::hypot(dx, dy);
    if (length == 0.0f)
        return;
    // The offset is perpendicular to the line and half the thickness long: from (0,0) to (10,0)
    // with thickness 4 it is (0, -2). The start and end colours sit on opposite ends, so the quad
    // shades from one to the other.
    const float ox = dy * (thickness / 2.0f) / length;
    const float oy = -dx * (thickness / 2.0f) / length;
    const int a = add_vertex(x1 + ox, y1 + oy, start);
    add_vertex(x1 - ox, y1 - oy, start);
    add_vertex(x2 - ox, y2 - oy, end);
    add_vertex(x2 + ox, y2 + oy, end);
    indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
}

void Shape_batch::triangle(float x1, float y1, float x2, float y2, float x3, float y3, ALLEGRO_COLOR colour) {
    const int count = static_cast<int>(vertices.size());
    // Indices come from the count before the three vertices are added, which are the indices those
    // vertices get.
    indices.insert(indices.end(), {count, count + 1, count + 2});
    add_vertex(x1, y1, colour);
    add_vertex(x2, y2, colour);
    add_vertex(x3, y3, colour);
}

void Shape_batch::cross(float cx, float cy, float size, float thickness, ALLEGRO_COLOR colour) {
    const float root2 = std::sqrt(2.0f);
    // Dividing by root 2 puts each arm's end size away from the centre on its diagonal. The gap on
    // the second diagonal, from -h to h on both axes, is 2 * h * root 2 = thickness long.
    const float g = size / root2;
    const float h = thickness / (2.0f * root2);
    line(cx - g, cy + g, cx + g, cy - g, colour, thickness);
    // The second diagonal leaves a gap exactly as wide as the first, so no pixel is covered twice.
    line(cx - g, cy - g, cx - h, cy - h, colour, thickness);
    line(cx + h, cy + h, cx + g, cy + g, colour, thickness);
}

void Shape_batch::flush() {
    if (vertices.empty())
        return;
    ALLEGRO_BITMAP* target = al_get_target_bitmap();
    // Buffers live on the display; a memory target or a vanished display draws from memory.
    const bool use_buffers = vertex_buffers_supported && al_get_current_display() && target &&
                             !(al_get_bitmap_flags(target) & ALLEGRO_MEMORY_BITMAP);
    if (target && !indices.empty()) {
        if (use_buffers) {
            ALLEGRO_VERTEX_BUFFER* vb = al_create_vertex_buffer(
                nullptr, vertices.data(), static_cast<int>(vertices.size()), ALLEGRO_PRIM_BUFFER_STATIC);
            ALLEGRO_INDEX_BUFFER* ib = al_create_index_buffer(
                4, indices.data(), static_cast<int>(indices.size()), ALLEGRO_PRIM_BUFFER_STATIC);
            if (!vb) {
                std::printf("\n\nFAILED TO CREATE A VERTEX BUFFER! Your GPU may be f***ing things up...\n\n");
            } else if (ib) {
                al_draw_indexed_buffer(vb, nullptr, ib, 0, static_cast<int>(indices.size()),
                                       ALLEGRO_PRIM_TRIANGLE_LIST);
            } else {
                // Never hand a null index buffer to Allegro: draw from memory instead.
                al_draw_indexed_prim(vertices.data(), nullptr, nullptr, indices.data(),
                                     static_cast<int>(indices.size()), ALLEGRO_PRIM_TRIANGLE_LIST);
            }
            if (vb)
                al_destroy_vertex_buffer(vb);
            if (ib)
                al_destroy_index_buffer(ib);
        } else {
            al_draw_indexed_prim(vertices.data(), nullptr, nullptr, indices.data(),
                                 static_cast<int>(indices.size()), ALLEGRO_PRIM_TRIANGLE_LIST);
        }
    }
    // Both lists are emptied even when nothing was drawn, with no target or a failed vertex
    // buffer, so shapes never carry over into the next flush.
    vertices.clear();
    indices.clear();
}
