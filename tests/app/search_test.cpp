/*
 * Drives the search box through Vistrel::on_search as its widget would. A call with entry -1 hands
 * in the typed text and gets back coloured rows, while search.search_choices holds the ids of the
 * offered rows in order. A non-negative entry picks one of those rows and sets selection.searched
 * to that element's network index, which rebuild_network keeps on the same id.
 */
#include "analysis/network_builder.h"
#include "app/search.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Colour tags that follow the "$" of each row: reaction rows carry red, species rows green.
const std::string red = "{128;0;0}";
const std::string green = "{0;128;0}";

// Reactions "glycolysis" (GLC) and "ATP use" (atpm); species glc (with compartment), atp.
void small_model(FBA_model& m) {
    m.compartments["c"].name = "cytosol";
    add_reaction(m, "GLC", {{"glc", 1.0}}, {{"atp", 2.0}});
    m.reactions["GLC"].name = "glycolysis";
    add_reaction(m, "atpm", {{"atp", 1.0}}, {});
    m.reactions["atpm"].name = "";
    m.species["glc"].name = "glucose";
    m.species["atp"].name = "";
    m.species["atp"].compartment = "";
}

// Entry -1 means typing: the text goes in as the only item, and the call replaces the items with
// the rows to offer. The result is empty when nothing matches or the text is under two characters.
std::vector<std::string> typed(Vistrel& v, const std::string& text) {
    std::vector<std::string> items{text};
    Vistrel::on_search(&v, 0, &items, -1, nullptr);
    return items;
}

void choose(Vistrel& v, int entry) {
    std::vector<std::string> items;
    Vistrel::on_search(&v, 0, &items, entry, nullptr);
}

} // namespace

TEST(Search, NeedsTwoCharactersAndListsReactionsBeforeSpecies) {
    Vistrel v;
    small_model(*v.model);
    v.rebuild_network();
    EXPECT_TRUE(typed(v, "g").empty());
    EXPECT_TRUE(v.search.search_choices.empty());

    // "gl" is in the reaction's name and the species' id; "at" in ids of both kinds.
    EXPECT_EQ(typed(v, "gl"), (std::vector<std::string>{"$" + red + "GLC - glycolysis", "\t",
                                                        "$" + green + "glc [cytosol] - glucose"}));
    EXPECT_EQ(v.search.search_choices, (std::vector<std::string>{"GLC", "glc"}));
    // An empty reaction name still leaves the " - " after the id, while a species without a name
    // or compartment shows its id alone.
    EXPECT_EQ(typed(v, "at"), (std::vector<std::string>{"$" + red + "atpm - ", "\t", "$" + green + "atp"}));
    EXPECT_EQ(v.search.search_choices, (std::vector<std::string>{"atpm", "atp"}));
    EXPECT_TRUE(typed(v, "zz").empty());
    EXPECT_TRUE(v.search.search_choices.empty());
}

TEST(Search, ChoosingMarksTheElementAndEmptyingClearsIt) {
    Vistrel v;
    small_model(*v.model);
    v.rebuild_network();
    typed(v, "gl");
    v.redraw = false;
    std::vector<std::string> items;
    // Entry 1 is the species glc, whose id comes back as the box's text. Its index is 3 because
    // the network lists visible reactions first and each kind in id order.
    Vistrel::on_search(&v, 0, &items, 1, nullptr);
    EXPECT_EQ(items, (std::vector<std::string>{"glc"}));
    // Reactions GLC, atpm; species atp, glc.
    EXPECT_EQ(v.selection.searched, 3);
    EXPECT_TRUE(v.redraw);

    // An entry past the list changes nothing.
    choose(v, 7);
    EXPECT_EQ(v.selection.searched, 3);
    choose(v, -1);
    EXPECT_EQ(v.selection.searched, -1);
}

TEST(Search, SharedIdIsTheReactionAndHiddenElementsAreNotOffered) {
    Vistrel v;
    small_model(*v.model);
    add_reaction(*v.model, "glc", {}, {{"glc", 1.0}});
    v.model->species["atp"].hidden = true;
    v.model->reactions["atpm"].hidden = true;
    v.rebuild_network();
    EXPECT_EQ(typed(v, "at").size(), 0u);
    typed(v, "glc");
    // "glc" offers neither GLC nor glycolysis, so matching tells case apart here; the rows are the
    // reaction glc and the species glc.
    ASSERT_EQ(v.search.search_choices, (std::vector<std::string>{"glc", "glc"}));
    choose(v, 1);
    // Visible reactions GLC, glc: the id finds the reaction.
    EXPECT_EQ(v.selection.searched, 1);
}

TEST(Search, MarkerFollowsItsIdAcrossRebuilds) {
    Vistrel v;
    small_model(*v.model);
    v.rebuild_network();
    typed(v, "glc");
    choose(v, 0); // species glc
    ASSERT_GE(v.selection.searched, 0);
    ASSERT_EQ(v.network.node_ids[v.selection.searched], "glc");

    // New records before it in map order move its index.
    add_reaction(*v.model, "AAA", {{"aaa", 1.0}}, {});
    // Here the index goes from 3 to 5: reactions AAA, GLC, atpm, then species aaa, atp, glc. The
    // rebuild finds the id again.
    v.rebuild_network();
    ASSERT_GE(v.selection.searched, 0);
    EXPECT_EQ(v.network.node_ids[v.selection.searched], "glc");

    v.model->species["glc"].hidden = true;
    v.rebuild_network();
    // Once the id has no visible element, the mark drops to -1 rather than keeping a stale index.
    EXPECT_EQ(v.selection.searched, -1);
}
