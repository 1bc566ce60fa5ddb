#include "app/cycle_example.h"
#include "app/vistrel.h"
#include "view/svg_document.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// R1 to R3 a blocking cycle with no source; R4 and EX_D blocked behind it. Fixed positions, one
// species (A) outside the picture so clipping shows, and a 300 x 200 canvas over layout -150..150.
void hand_model(Vistrel& v) {
    add_cycle_example(*v.model);
    v.model->compartments["c"] = Compartment{"cytosol", ""};
    v.rebuild_network();
    v.shown.reaction_status = status_fba;
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    testing::internal::GetCapturedStdout();
    const std::vector<std::pair<std::string, Point>> at{
        {"R1", {-60.0, -40.0}}, {"R2", {0.0, 60.0}},    {"R3", {-90.0, 30.0}},
        {"R4", {30.0, 0.0}},    {"EX_D", {120.0, 0.0}}, {"A", {-400.0, 0.0}},
        {"B", {-30.0, 20.0}},   {"C", {-40.0, 70.0}},   {"D", {80.0, -30.0}}};
    for (const auto& entry : at) {
        const int e = element(v, entry.first);
        v.network.positions[0][e] = entry.second.first;
        v.network.positions[1][e] = entry.second.second;
    }
    v.view.view_centre = Point{0.0, 0.0};
    v.view.view_width = 300.0;
}

std::string export_svg(const Vistrel& v) {
    std::unique_ptr<Svg_document> document;
    v.render_svg(document, 300.0, 200.0);
    return document->text();
}

// Selects the element in a view the way a click does, so the pane builds what the view needs.
void select(Vistrel& v, int view, const std::string& id) {
    Vistrel::set_neighbour_view(&v, view, nullptr);
    v.selection.selected = element(v, id);
    v.show_element_info(v.selection.selected, true);
}

struct Highlight_case {
    int view;
    std::string selected;
    std::string golden;
};

} // namespace

TEST(SvgHighlights, SelectionInEachViewMatchesGolden) {
    const Highlight_case cases[] = {
        {neighbour_ego_centric, "R4", "svg_highlight_ego_reaction.svg"},
        {neighbour_ego_centric, "B", "svg_highlight_ego_species.svg"},
        {neighbour_ancestry, "D", "svg_highlight_ancestry.svg"},
        {neighbour_blocked_module, "R4", "svg_highlight_module.svg"},
    };
    for (const Highlight_case& c : cases) {
        SCOPED_TRACE(c.golden);
        Vistrel v;
        hand_model(v);
        select(v, c.view, c.selected);
        const std::string expected = read_text(std::string(QM_TEST_DATA) + "/goldens/" + c.golden);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(export_svg(v), expected);
    }
}

TEST(SvgHighlights, TracedSourceAndReactionMatchGolden) {
    Vistrel v;
    hand_model(v);
    select(v, neighbour_rodov_ureruz, "R4");
    v.selection.selected = element(v, "B");
    v.show_element_info(v.selection.selected, true);
    ASSERT_NE(v.selection.traced_species, -1);
    ASSERT_NE(v.selection.traced_reaction, -1);
    const int traced = v.selection.traced_species;
    const std::string expected = read_text(std::string(QM_TEST_DATA) + "/goldens/svg_highlight_rodov.svg");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(export_svg(v), expected);
    EXPECT_EQ(v.selection.traced_species, traced); // the export reads the traced state only
    // After an edit the tracing no longer describes the model: nothing is added.
    Vistrel plain;
    hand_model(plain);
    const std::string bare = export_svg(plain);
    v.selection.rebuilds_since_check = 1;
    EXPECT_EQ(export_svg(v), bare);
}

TEST(SvgHighlights, NothingAddedWithoutAnElementSelected) {
    Vistrel v;
    hand_model(v);
    Vistrel::set_neighbour_view(&v, neighbour_ego_centric, nullptr);
    v.network.outlines["c"] = {{0.0, 0.0}, {50.0, 0.0}, {0.0, 50.0}};
    const std::string with_outline = export_svg(v);
    v.selection.selected = -2; // the outline
    EXPECT_EQ(export_svg(v), with_outline);
    // No view: the canvas's enlarged selection disc is not exported either.
    Vistrel::set_neighbour_view(&v, neighbour_none, nullptr);
    v.selection.selected = element(v, "R4");
    EXPECT_EQ(export_svg(v), with_outline);
}
