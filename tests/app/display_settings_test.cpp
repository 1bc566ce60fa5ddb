/*
 * Checks the settings menus' callbacks on a Vistrel with no window. Each colour entry answers
 * "get" with a nine-digit key and takes new digits modulo 256. Graphics mode and compartments
 * entries change only on known ids. The reaction status decides whether blocked flags colour the
 * nodes. Every callback asks for a redraw. The last tests export the canvas as SVG and check that
 * drawing without a window makes no bitmap.
 */
#include "analysis/network_builder.h"
#include "app/vistrel.h"
#include "gui/colour_key.h"
#include "view/network_drawing.h"
#include "view/svg_document.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The reply goes in by pointer: "get" is overwritten with the entry's key, other text is read as
// digits, and the caller sees what is left.
std::string ask(Vistrel& v, int id, std::string reply) {
    Vistrel::on_colour_input(&v, id, &reply);
    return reply;
}

} // namespace

TEST(ColourMenu, GetAnswersNineDigitsOfTheStartColours) {
    Vistrel v;
    // Start colours in id order, three digits per channel.
    const char* start[] = {"000255000", "000128000", "255000000", "128000000", "000221255",
                           "000000000", "255140000", "031117254", "015058127"};
    for (int id = 0; id < 9; ++id) {
        v.redraw = false;
        EXPECT_EQ(ask(v, id, "get"), start[id]) << id;
        EXPECT_TRUE(v.redraw);
    }
}

TEST(ColourMenu, PickedColoursAreTakenModulo256) {
    struct Case {
        std::string reply;
        std::string key; // what "get" answers afterwards
    };
    // Each channel's three digits are reduced modulo 256: 300 gives 044, 999 gives 231, 256 gives
    // 000. Digits past the ninth are ignored. A refused reply keeps the start colour 000221255.
    const Case cases[] = {
        {"010020030", "010020030"},      {"300999256", "044231000"},
        {"255255255extra", "255255255"}, {"12345678", "000221255"}, // too short: refused
        {"0002x1255", "000221255"},                                 // not digits: refused
    };
    for (const Case& c : cases) {
        Vistrel v;
        v.redraw = false;
        ask(v, colour_endpoint_species, c.reply);
        // Even a refused reply asks for a redraw.
        EXPECT_TRUE(v.redraw);
        EXPECT_EQ(ask(v, colour_endpoint_species, "get"), c.key) << c.reply;
        // Setting a colour leaves its alpha at 1.
        EXPECT_EQ(v.drawing.endpoint_colour.a, 1.0f);
    }
}

TEST(ColourMenu, EachEntrySetsItsOwnColour) {
    Vistrel v;
    ask(v, colour_constraining_species, "001002003");
    EXPECT_EQ(colour_key(v.drawing.constraining_species_colour), "001002003");
    // The reaction entry keeps its start colour, so the species entry changed only its own.
    EXPECT_EQ(colour_key(v.drawing.constraining_reaction_colour), "031117254");
    // The form lists and the search list take the new colour from here on.
    ask(v, colour_active_species, "001002003");
    // The markup form drops leading zeros and uses semicolons.
    EXPECT_EQ(colour_markup(v.drawing.active_species_colour), "{1;2;3}");
}

TEST(ColourMenu, UnknownIdsOnlyAskForARedraw) {
    for (int id : {-1, 9, 100}) {
        Vistrel v;
        v.redraw = false;
        // Unknown ids leave the reply untouched.
        EXPECT_EQ(ask(v, id, "get"), "get");
        EXPECT_TRUE(v.redraw);
    }
    Vistrel v;
    // A null reply or a null instance returns without touching anything.
    Vistrel::on_colour_input(&v, 0, nullptr);
    Vistrel::on_colour_input(nullptr, 0, nullptr);
    EXPECT_TRUE(v.redraw);
}

TEST(ColourMarkup, BraceFormWithoutLeadingZeros) {
    EXPECT_EQ(colour_markup(rgba8(0, 221, 255)), "{0;221;255}");
    // Alpha never shows in the markup.
    EXPECT_EQ(colour_markup(rgba8(7, 0, 100, 50)), "{7;0;100}");
}

TEST(DisplayMenus, GraphicsModeAndCompartments) {
    struct Case {
        int id;
        int high_resolution;
        bool show_compartments;
    };
    // Graphics mode: 1 High, 0 Low; Compartments: 0 Show, 1 Hide; other ids change nothing.
    const Case cases[] = {{0, 0, true}, {1, 1, false}, {2, 1, true}, {-1, 1, true}};
    for (const Case& c : cases) {
        Vistrel v;
        v.redraw = false;
        Vistrel::on_graphics_mode(&v, c.id, nullptr);
        EXPECT_EQ(v.drawing.high_resolution, c.high_resolution) << c.id;
        EXPECT_TRUE(v.redraw);
        v.redraw = false;
        Vistrel::on_compartments(&v, c.id, nullptr);
        EXPECT_EQ(v.drawing.show_compartments, c.show_compartments) << c.id;
        EXPECT_TRUE(v.redraw);
    }
    Vistrel v;
    Vistrel::on_compartments(&v, 1, nullptr);
    // Hide then Show brings compartments back.
    Vistrel::on_compartments(&v, 0, nullptr);
    EXPECT_TRUE(v.drawing.show_compartments);
}

TEST(DisplayMenus, ReactionStatusRecolours) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    add_reaction(*v.model, "R2", {{"B", 1.0}}, {{"C", 1.0}});
    v.model->reactions["R2"].blocked = {true, false, false};
    v.model->species["C"].blocked = {true, false, false};
    v.rebuild_network();
    auto colour_key_of = [&](int element) {
        return colour_key(node_colour(v.network, v.shown, v.drawing, element));
    };
    const std::string active_reaction = colour_key(v.drawing.active_reaction_colour);
    const std::string blocked_reaction = colour_key(v.drawing.blocked_reaction_colour);
    const std::string blocked_species = colour_key(v.drawing.blocked_species_colour);
    // Before a status is chosen, the blocked flag of R2 does not colour it.
    EXPECT_EQ(colour_key_of(1), active_reaction);
    v.redraw = false;
    Vistrel::on_reaction_status(&v, status_fba, nullptr);
    EXPECT_TRUE(v.redraw);
    EXPECT_EQ(colour_key_of(0), active_reaction);
    EXPECT_EQ(colour_key_of(1), blocked_reaction);
    // The two reactions take elements 0 and 1, so species A, B and C follow at 2, 3 and 4.
    EXPECT_EQ(colour_key_of(2 + 2), blocked_species); // C
    // "Always on" clears every blocked colouring; "FBA" brings it back without a check.
    Vistrel::on_reaction_status(&v, status_always_on, nullptr);
    EXPECT_EQ(colour_key_of(1), active_reaction);
    Vistrel::on_reaction_status(&v, status_fba, nullptr);
    EXPECT_EQ(colour_key_of(1), blocked_reaction);
    // A new species: the rebuild re-applies the status with the new lengths.
    add_species(*v.model, "D");
    v.rebuild_network();
    // A, B, C and D give four entries, so the rebuild resized the shown flags to the new species
    // count.
    EXPECT_EQ(v.shown.shown_blocked_species.size(), 4u);
    EXPECT_EQ(colour_key_of(1), blocked_reaction);
}

TEST(RenderSvg, WindowlessExportOfTheCanvas) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.model->reactions["R1"].position = {0.0, 0.0};
    v.rebuild_network();
    // With a 200-wide document, the view's centre maps to the file's centre, (100, 50).
    v.view.view_width = 100.0;
    std::unique_ptr<Svg_document> document;
    v.render_svg(document, 200.0, 100.0);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->width, 200.0);
    EXPECT_EQ(document->height, 100.0);
    const std::string first = document->text();
    v.drawing.high_resolution = 0;
    v.render_svg(document, 200.0, 100.0);
    // The graphics mode does not change the SVG text.
    EXPECT_EQ(document->text(), first);
    // The reaction at the view centre is a disc at the centre of the file.
    bool centred = false;
    for (pugi::xml_node circle : document->root.children("circle")) {
        centred = centred ||
                  (circle.attribute("cx").as_double() == 100.0 && circle.attribute("cy").as_double() == 50.0);
    }
    EXPECT_TRUE(centred);
}

TEST(DrawNetwork, WindowlessCallDrawsNothing) {
    Vistrel v;
    v.redraw = true;
    v.draw_network(0.0, 0.0, 400.0, 300.0);
    // Without a window nothing is drawn, and the redraw flag stays set, so the frame is still
    // owed.
    EXPECT_EQ(v.bitmaps.network_bitmap, nullptr);
    EXPECT_TRUE(v.redraw);
}
