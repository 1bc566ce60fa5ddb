#pragma once

#include <allegro5/allegro.h>
#include <pugixml.hpp>

#include <string>

// An SVG picture under construction: the shapes of Shape_batch plus a filled rectangle, each an
// element under the root in call order, one file unit per canvas pixel.
class Svg_document {
  public:
    Svg_document(double width, double height);
    Svg_document(const Svg_document&) = delete;
    Svg_document& operator=(const Svg_document&) = delete;

    double height;
    double width;
    pugi::xml_document document;
    pugi::xml_node root; // the svg element

    // The stroke is centred on r, so the ring covers r - thickness / 2 to r + thickness / 2
    // (Shape_batch::ring covers r - thickness to r).
    void ring(double cx, double cy, double r, ALLEGRO_COLOR colour, double thickness);
    void disc(double cx, double cy, double r, ALLEGRO_COLOR colour);
    // Three lines, computed in single precision as Shape_batch::cross does.
    void cross(float cx, float cy, float size, float thickness, ALLEGRO_COLOR colour);
    void rect(double x1, double y1, double x2, double y2, ALLEGRO_COLOR colour);
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3, ALLEGRO_COLOR colour);
    // The thickness is written truncated to a whole number.
    void line(double x1, double y1, double x2, double y2, ALLEGRO_COLOR colour, double thickness);

    // The whole file as save writes it.
    std::string text() const;
    // Writes a file beside the target and renames it over the target only when every write
    // succeeded, then prints the saved line. On failure the target is left as it was, nothing is
    // printed and errno tells why: the caller tells the user. Returns true when saved.
    bool save(const std::string& file_name) const;
};
