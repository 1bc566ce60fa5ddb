#pragma once

#include "app/rodov_view.h"
#include "view/element_info.h"

#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

class Vistrel;

// Where the canvas is and how it maps the network; false without a window or a canvas.
bool current_screen_frame(const Vistrel& v, Screen_frame& frame);

// The mouse in display pixels; false without a window.
bool current_mouse(const Vistrel& v, Point& mouse);

// What lies under the mouse on the canvas (element index, or -2-k for an outline); false for nothing
// or no window, leaving `element` alone.
bool element_under_mouse(const Vistrel& v, int& element);

// The network picture's colours and sizes, as the drawing settings hold them now.
Node_palette current_palette(const Vistrel& v);

// The hover label font (null: no labels), its pixel size and the label background.
ALLEGRO_FONT* current_label_font(const Vistrel& v);
double current_label_font_size(const Vistrel& v);
ALLEGRO_COLOR current_background(const Vistrel& v);

// Whether the compartment outlines are drawn.
bool compartments_shown(const Vistrel& v);

// Draws a network edge the way the picture draws it.
Edge_drawer current_edge_drawer(Vistrel& v, const Screen_frame& frame);

// Writes the information pane: the lines are kept, and shown when the pane exists.
void set_pane_text(Vistrel& v, const std::vector<std::string>& lines);

// The form that Main_layout shows now (0 the pane); 0 without a window.
int current_layout_mode(const Vistrel& v);
// Brings the information pane back when a form is shown.
void show_pane(Vistrel& v);
// Whether the form shown keeps the pane from the information pane: it holds changes not yet saved,
// or it is an Add form opened from the menu and not yet saved or cancelled.
bool form_keeps_pane(const Vistrel& v);

// Fits the view to the network's positions on the canvas; nothing without a canvas.
void fit_view_to_network(Vistrel& v);
