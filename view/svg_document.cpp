/*
 * Writes the network picture's shapes as SVG elements through pugixml, each appended under the
 * root svg element in call order. Numbers go through std::to_chars, so the file reads the same
 * under any locale. Colours become an rgb() triple plus a separate opacity. text serialises the
 * document, and save hands that text to write_file_atomically.
 */
#include "view/svg_document.h"

#include "model/atomic_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <utility>

namespace {

// printf's "%.17g" and "%f" forms, whatever the process locale.
std::string general_text(double value) {
    // NaN is spelled nan, with a minus when its sign bit is set.
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    char buffer[64];
    // Precision 17 in general form matches %.17g, enough for every double to read back exactly.
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

std::string fixed_text(double value, int decimals = 6) {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    // "%f" of the largest doubles runs to over 300 digits.
    char buffer[400];
    // Six decimals by default, as %f writes them: 0.5 gives "0.500000".
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

void add_number(pugi::xml_node node, const char* name, double value) {
    node.append_attribute(name).set_value(general_text(value).c_str());
}

// "rgb(R,G,B)" and the opacity A / 255.
struct Svg_colour {
    std::string rgb;
    std::string opacity;
};

Svg_colour svg_colour(ALLEGRO_COLOR colour) {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
    unsigned char a = 0;
    // Channels come back as bytes 0..255; alpha 128 gives opacity 128 / 255, written "0.501961".
    al_unmap_rgba(colour, &r, &g, &b, &a);
    return {"rgb(" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + ")",
            fixed_text(a / 255.0)};
}

std::string fill_style(ALLEGRO_COLOR colour) {
    const Svg_colour c = svg_colour(colour);
    return "stroke:none; fill:" + c.rgb + "; fill-opacity:" + c.opacity;
}

std::string stroke_style(ALLEGRO_COLOR colour) {
    const Svg_colour c = svg_colour(colour);
    // Ends at "stroke-width:" so the caller appends the width in its own format.
    return "stroke:" + c.rgb + "; stroke-opacity:" + c.opacity + "; stroke-width:";
}

// The thickness truncated toward zero, as a whole number.
std::string whole_text(double value) {
    const double whole = std::trunc(value);
    // Truncation can give -0.0 (from -0.4), which is mapped to 0 so "-0" is never written; 2.9
    // gives "2".
    return fixed_text(whole == 0.0 ? 0.0 : whole, 0);
}

void write_document(const pugi::xml_document& document, pugi::xml_writer& writer) {
    // Tab-indented, default pugixml formatting, encoding chosen by pugixml.
    document.save(writer, "\t", pugi::format_default, pugi::encoding_auto);
}

} // namespace

Svg_document::Svg_document(double width, double height) : height(height), width(width) {
    root = document.append_child("svg");
    root.append_attribute("xmlns").set_value("http://www.w3.org/2000/svg");
    root.append_attribute("xmlns:xlink").set_value("http://www.w3.org/1999/xlink");
    add_number(root, "width", width);
    add_number(root, "height", height);
}

void Svg_document::ring(double cx, double cy, double r, ALLEGRO_COLOR colour, double thickness) {
    pugi::xml_node circle = root.append_child("circle");
    add_number(circle, "cx", cx);
    add_number(circle, "cy", cy);
    add_number(circle, "r", r);
    circle.append_attribute("style").set_value(
        (stroke_style(colour) + fixed_text(thickness) + "; fill:none").c_str());
}

void Svg_document::disc(double cx, double cy, double r, ALLEGRO_COLOR colour) {
    pugi::xml_node circle = root.append_child("circle");
    add_number(circle, "cx", cx);
    add_number(circle, "cy", cy);
    add_number(circle, "r", r);
    circle.append_attribute("style").set_value(fill_style(colour).c_str());
}

void Svg_document::cross(float cx, float cy, float size, float thickness, ALLEGRO_COLOR colour) {
    const float root2 = std::sqrt(2.0f);
    // g is each diagonal's half-extent along each axis. h places the break in the second diagonal
    // thickness / 2 from the centre along the line: size 10 and thickness 2 give g ≈ 7.07 and h ≈
    // 0.71.
    const float g = size / root2;
    const float h = thickness / (2.0f * root2);
    // The first diagonal is drawn whole; the second is drawn as two halves that stop short of the
    // centre.
    line(cx - g, cy + g, cx + g, cy - g, colour, thickness);
    line(cx - g, cy - g, cx - h, cy - h, colour, thickness);
    line(cx + h, cy + h, cx + g, cy + g, colour, thickness);
}

void Svg_document::rect(double x1, double y1, double x2, double y2, ALLEGRO_COLOR colour) {
    pugi::xml_node node = root.append_child("rect");
    add_number(node, "x", x1);
    add_number(node, "y", y1);
    add_number(node, "width", x2 - x1);
    add_number(node, "height", y2 - y1);
    node.append_attribute("style").set_value(fill_style(colour).c_str());
}

void Svg_document::triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                            ALLEGRO_COLOR colour) {
    pugi::xml_node node = root.append_child("polygon");
    std::string points;
    for (const auto& corner : {std::make_pair(x1, y1), std::make_pair(x2, y2), std::make_pair(x3, y3)}) {
        // Corners use six fixed decimals, separated by spaces, with one trailing space.
        points += fixed_text(corner.first) + "," + fixed_text(corner.second) + " ";
    }
    node.append_attribute("points").set_value(points.c_str());
    node.append_attribute("style").set_value(fill_style(colour).c_str());
}

void Svg_document::line(double x1, double y1, double x2, double y2, ALLEGRO_COLOR colour, double thickness) {
    pugi::xml_node node = root.append_child("line");
    add_number(node, "x1", x1);
    add_number(node, "y1", y1);
    add_number(node, "x2", x2);
    add_number(node, "y2", y2);
    // The thickness goes through whole_text, so 1.5 is written as 1.
    node.append_attribute("style").set_value((stroke_style(colour) + whole_text(thickness)).c_str());
}

std::string Svg_document::text() const {
    std::ostringstream out;
    pugi::xml_writer_stream writer(out);
    write_document(document, writer);
    return out.str();
}

bool Svg_document::save(const std::string& file_name) const {
    // Nothing is printed when the write fails; the caller reports it.
    if (!write_file_atomically(file_name, text())) {
        return false;
    }
    std::printf("\n%s (svg) saved!\n", file_name.c_str());
    return true;
}
