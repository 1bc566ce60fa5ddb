/*
 * Tests Written_ids, which gives each id of an FBA_model the name it is written under. Valid ids
 * stay as they are, and ids with bad bytes are escaped as make_xml_id does. Where an escape would
 * equal another id of the file, it takes a suffix _2, _3 and so on. model_with builds a model
 * holding only the given ids, each placed by a one-letter tag. Fixed cases check where suffixes
 * go, ids the model does not hold, and random ids that must stay distinct, valid and the same from
 * one Written_ids to the next.
 */
#include "model/fba_model.h"
#include "model/sbml_text.h"
#include "model/written_ids.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where an id stands in the model: 'm' model, 'u' unit, 'c' compartment, 'o' a compartment's outside,
// 's' species, 'r' reaction.
using Placed_ids = std::vector<std::pair<char, std::string>>;

FBA_model model_with(const Placed_ids& ids) {
    FBA_model model;
    for (const auto& placed : ids) {
        // Any tag not listed, 'r' included, adds a reaction.
        switch (placed.first) {
        case 'm':
            model.model_id = placed.second;
            break;
        case 'u':
            model.flux_unit = placed.second;
            break;
        case 'c':
            // operator[] adds a default entry, so only the id is put in the model.
            model.compartments[placed.second];
            break;
        case 'o':
            // 'o' also creates compartment "c" when it is absent, which adds the id "c" to the
            // file.
            model.compartments["c"].outside = placed.second;
            break;
        case 's':
            model.species[placed.second];
            break;
        default:
            model.reactions[placed.second];
        }
    }
    return model;
}

} // namespace

TEST(WrittenIds, EscapedIdsThatEqualAnotherIdTakeASuffix) {
    struct Case {
        const char* what;
        Placed_ids ids;
        std::map<std::string, std::string> written;
    };
    const std::vector<Case> cases{
        {"valid ids stay, also those that look escaped",
         {{'m', "m"}, {'u', "u"}, {'c', "c"}, {'s', "M_a_xFF_"}, {'r', "R_x01_"}, {'s', ""}},
         {{"m", "m"}, {"u", "u"}, {"c", "c"}, {"M_a_xFF_", "M_a_xFF_"}, {"R_x01_", "R_x01_"}, {"", ""}}},
        {"an escape that equals no other id takes no suffix",
         {{'s', "M_a\xFF"}, {'s', "M_b_xFF_"}},
         {{"M_a\xFF", "M_a_xFF_"}, {"M_b_xFF_", "M_b_xFF_"}}},
        {"an escape that equals a species of the model",
         {{'s', "M_a\xFF"}, {'s', "M_a_xFF_"}},
         {{"M_a\xFF", "M_a_xFF__2"}, {"M_a_xFF_", "M_a_xFF_"}}},
        {"one name space over the model, unit, compartments, species and reactions",
         {{'r', "R_xFF_"},
          {'s', "R\xFF"},
          {'c', "c_xE9_"},
          {'r', "c\xE9"},
          {'m', "m\x01"},
          {'s', "m_x01_"},
          {'u', "u\xFF"},
          {'c', "u_xFF_"}},
         {{"R\xFF", "R_xFF__2"}, {"c\xE9", "c_xE9__2"}, {"m\x01", "m_x01__2"}, {"u\xFF", "u_xFF__2"}}},
        {"two escapes alike: the first in map order keeps it",
         {{'s', "\xFF_xFE_"}, {'s', "_xFF_\xFE"}},
         {{"_xFF_\xFE", "_xFF__xFE_"}, {"\xFF_xFE_", "_xFF__xFE__2"}}},
        {"a suffix never takes an escape that needs none, nor a valid id",
         {{'s', "a\xFF"}, {'s', "a_xFF_"}, {'s', "a\xFF_2"}, {'r', "a_xFF__3"}},
         {{"a\xFF", "a_xFF__4"}, {"a\xFF_2", "a_xFF__2"}, {"a_xFF__3", "a_xFF__3"}}},
        {"one bad id in two maps is one id", {{'s', "X\xFF"}, {'r', "X\xFF"}}, {{"X\xFF", "X_xFF_"}}},
        {"a reference counts as an id of the file",
         {{'c', "o_xFF_"}, {'o', "o\xFF"}},
         {{"o\xFF", "o_xFF__2"}, {"o_xFF_", "o_xFF_"}}},
    };
    for (const Case& c : cases) {
        // For example, "M_a\xFF" escapes to M_a_xFF_, which a species already holds, so it is
        // written M_a_xFF__2 and suffixed is true.
        Written_ids ids(model_with(c.ids));
        for (const auto& expected : c.written) {
            EXPECT_EQ(ids.name(expected.first), expected.second) << c.what << ": " << expected.first;
            std::string plain = expected.first;
            make_xml_id(plain);
            // suffixed must be true exactly when the written name differs from the plain escape.
            EXPECT_EQ(ids.suffixed(expected.first), plain != expected.second)
                << c.what << ": " << expected.first;
        }
    }
}

// Results that outlived an edit may name ids the model no longer holds: they get names no id of the
// model has, and keep them, while the model's ids keep theirs.
TEST(WrittenIds, IdsTheModelDoesNotHoldGetNamesOfTheirOwn) {
    // "M_a\xFF" is written M_a_xFF__2, and species M_a_xFF_ keeps its id.
    Written_ids ids(model_with({{'s', "M_a\xFF"}, {'s', "M_a_xFF_"}}));
    EXPECT_EQ(ids.name("M_b\xFF"), "M_b_xFF_");
    // "M_b\xFF" was named first and took M_b_xFF_, so the valid id M_b_xFF_ that the model does
    // not hold takes _2. Asking again at 514 gives the same name.
    EXPECT_EQ(ids.name("M_b_xFF_"), "M_b_xFF__2");
    // M_a_xFF__2 is already the written name of "M_a\xFF", so this id takes one more _2.
    EXPECT_EQ(ids.name("M_a_xFF__2"), "M_a_xFF__2_2");
    EXPECT_EQ(ids.name("R_plain"), "R_plain");
    EXPECT_EQ(ids.name("M_b_xFF_"), "M_b_xFF__2");
    EXPECT_EQ(ids.name("M_a\xFF"), "M_a_xFF__2");
    EXPECT_EQ(ids.name("M_a_xFF_"), "M_a_xFF_");
}

// Random ids of the letters an escape is made of: distinct ids stay distinct, valid ids stay as they
// are, every written id is valid, and the same model gets the same names.
TEST(WrittenIds, DistinctIdsStayDistinct) {
    // The letters an escape is made of, plus two bytes that need escaping, so escapes often equal
    // other ids.
    const std::string letters[] = {"a", "_", "x", "F", "2", "\xFF", "\x01"};
    // A fixed seed makes every run draw the same ids.
    std::mt19937 random(24);
    std::uniform_int_distribution<int> letter(0, 6);
    std::uniform_int_distribution<int> length(1, 7);
    std::uniform_int_distribution<int> kind(0, 2);
    for (int round = 0; round < 2000; ++round) {
        Placed_ids placed;
        for (int i = 0; i < 8; ++i) {
            std::string id;
            for (int n = length(random); n > 0; --n) {
                id += letters[letter(random)];
            }
            // Only compartments, species and reactions; each id goes to one of them at random.
            placed.emplace_back("csr"[kind(random)], id);
        }
        const FBA_model model = model_with(placed);
        Written_ids ids(model);
        // A second Written_ids of the same model must give every id the same name.
        Written_ids again(model);
        std::map<std::string, std::string> owner; // written id -> id
        for (const auto& entry : placed) {
            const std::string& id = entry.second;
            const std::string written = ids.name(id);
            std::string plain = id;
            if (!make_xml_id(plain)) {
                EXPECT_EQ(written, id);
            }
            std::string check = written;
            EXPECT_FALSE(make_xml_id(check)) << written;
            EXPECT_EQ(again.name(id), written);
            // emplace keeps the first owner. The same id drawn twice may share a name, but any
            // other id with that name fails the check.
            const auto found = owner.emplace(written, id);
            EXPECT_EQ(found.first->second, id) << "two ids written as " << written;
        }
    }
}
