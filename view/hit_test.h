#pragma once

#include "view/view_state.h"

#include <array>
#include <map>
#include <string>
#include <vector>

// Inside the band of the given width centred on the segment a-b, tested as two triangles with
// strict edges. A segment of length 0 holds nothing.
bool point_near_segment(const Point& p, const Point& a, const Point& b, double width);

// Strictly inside: points on an edge are outside, and a degenerate triangle contains nothing.
bool point_in_triangle(const Point& p, const Point& a, const Point& b, const Point& c);

// What lies under view.mouse: a node (element index, lowest first) within the node radius, else the
// band of an outline (k-th in key order gives -2-k). On false `element` is left unchanged.
// Nodes whose centre lies outside the canvas cannot be hit.
bool find_element_at(const View_state& view, const Canvas_rect& canvas,
                     const std::array<std::vector<double>, 2>& positions,
                     const std::map<std::string, std::vector<Point>>& outlines, int& element);
