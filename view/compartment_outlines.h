#pragma once

#include <string>
#include <utility>
#include <vector>

class FBA_model;
struct Network_index;

using Point = std::pair<double, double>;

// Convex hull by Graham scan, counter-clockwise with y upwards: the vertex of largest angle
// around the pivot (lowest y, then lowest x) comes first, the pivot second. Collinear and
// duplicate points are dropped, except that one point gives itself and n copies of one
// point give two. Points with a coordinate that is not finite are left out.
std::vector<Point> convex_hull(const std::vector<Point>& points);

// Extracellular compartments get no outline: id "e" or "E", or "extracell" / "Extracell"
// anywhere in the id or the name.
bool is_extracellular(const std::string& id, const std::string& name);

// One hull per compartment over its visible species' positions, in compartment id order;
// empty hulls and extracellular compartments get none, and nothing without components.
void build_compartment_outlines(const FBA_model& model, Network_index& network);
