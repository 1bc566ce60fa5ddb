#pragma once

#include "analysis/network_builder.h"
#include "network_fixture.h"
#include "view/drawing_settings.h"
#include "view/network_drawing.h"
#include "view/shown_status.h"
#include "view/view_state.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// A small network with fixed positions on a 400 x 300 canvas at one pixel per layout unit:
// layout (x, y) lands at canvas-relative (x + 200, 150 - y).
// Reactions EX_A (0, off the left edge), R1 (1), R2 (2, reversible), R3 (3, shown blocked),
// R4 (4, objective); species A (5), B (6), C (7, shown blocked), D (8), E (9, endpoint),
// X (10, disjoint and shown blocked). A, B, C, X lie in "c", D and E in "m" (a two-point outline).
struct Drawing_fixture : Network_fixture {
    Shown_status shown;
    Drawing_settings settings;
    View_state view;

    Drawing_fixture() {
        model.compartments["c"] = Compartment{"cytosol", ""};
        model.compartments["m"] = Compartment{"mito", ""};
        add_reaction(model, "EX_A", {}, {{"A", 1.0}});
        add_reaction(model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
        add_reaction(model, "R2", {{"B", 1.0}}, {{"C", 1.0}}, true);
        add_reaction(model, "R3", {{"C", 1.0}}, {{"D", 1.0}});
        add_reaction(model, "R4", {{"D", 1.0}}, {{"E", 1.0}});
        add_species(model, "X");
        model.species["D"].compartment = "m";
        model.species["E"].compartment = "m";
        model.reactions["R4"].objective_coefficient = 1.0;
        place_reaction("EX_A", -260, 50);
        place_reaction("R1", -100, 50);
        place_reaction("R2", 0, 50);
        place_reaction("R3", 100, 50);
        place_reaction("R4", 100, -50);
        place_species("A", -140, 50);
        place_species("B", -50, 50);
        place_species("C", 50, 50);
        place_species("D", 100, 0);
        place_species("E", 100, -100);
        place_species("X", -150, -100);
        rebuild();
        // R3, C and X blocked by the FBA method.
        show_reaction_status(model, network, status_fba, {false, false, false, true, false},
                             {false, false, true, false, false, true}, shown);
        view.view_centre = {0.0, 0.0};
        view.view_width = 400.0;
        selection.searched = 6; // B
    }

    void place_reaction(const std::string& id, double x, double y) { model.reactions[id].position = {x, y}; }
    void place_species(const std::string& id, double x, double y) { model.species[id].position = {x, y}; }
};

// Shapes as a sink receives them, for tests that look at the geometry without a window.
struct Recorded_shape {
    std::string kind;
    std::vector<double> values; // coordinates and sizes in call order
    ALLEGRO_COLOR colour;
};

struct Recording_sink {
    std::vector<Recorded_shape> shapes;

    void disc(double cx, double cy, double r, ALLEGRO_COLOR c) { shapes.push_back({"disc", {cx, cy, r}, c}); }
    void ring(double cx, double cy, double r, ALLEGRO_COLOR c, double thickness) {
        shapes.push_back({"ring", {cx, cy, r, thickness}, c});
    }
    void line(double x1, double y1, double x2, double y2, ALLEGRO_COLOR c, double thickness) {
        shapes.push_back({"line", {x1, y1, x2, y2, thickness}, c});
    }
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, ALLEGRO_COLOR c) {
        shapes.push_back({"triangle", {x1, y1, x2, y2, x3, y3}, c});
    }
    int count(const std::string& kind) const {
        int n = 0;
        for (const Recorded_shape& s : shapes) {
            n += s.kind == kind;
        }
        return n;
    }
};
