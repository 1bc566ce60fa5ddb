#include "model/fba_model.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"
#include "tests/model/save_cases.h"
#include "tests/model/xml_tree_compare.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Saves of small hand-made files that each hold one thing a save used to get wrong.

using namespace save_cases;

namespace {

using xml_compare::joined;
using xml_compare::record_order;

// A fresh load of a fixture, one edit, one save; the saved file parsed.
struct Edited {
    FBA_model model;
    Save save{0, {}};
    std::string path;
    pugi::xml_document document;
};

void load_edit_save(Edited& edited, const std::string& fixture, const std::function<void(FBA_model&)>& edit,
                    const std::string& tag) {
    ASSERT_EQ(load_model(edited.model, save_case(fixture)), 0);
    quietly([&] {
        edit(edited.model);
        return 0;
    });
    edited.path = save_temp(tag + "_" + fixture);
    edited.save = save_model(edited.model, edited.path);
    ASSERT_EQ(edited.save.result, 0);
    ASSERT_TRUE(load_document(edited.document, edited.path));
}

void no_edit(FBA_model&) {}

template <typename Change> std::function<void(FBA_model&)> edit_reaction(const char* id, Change change) {
    return [id, change](FBA_model& m) {
        Reaction reaction = m.reactions.at(id);
        change(reaction);
        m.set_reaction(id, id, reaction);
    };
}

template <typename Change> std::function<void(FBA_model&)> edit_species(const char* id, Change change) {
    return [id, change](FBA_model& m) {
        Species species = m.species.at(id);
        change(species);
        m.set_species(id, id, species);
    };
}

void new_reaction_name(Reaction& reaction) {
    reaction.name += " edited";
}

void new_species_name(Species& species) {
    species.name += " edited";
}

// The parameters of a reaction's kinetic law that the convention reads as a bound, by id or name.
std::vector<pugi::xml_node> bound_parameters(pugi::xml_node reaction, const std::string& bound) {
    std::vector<pugi::xml_node> found;
    for (pugi::xml_node parameter :
         children_named(child_named(child_named(reaction, "kineticLaw"), "listOfParameters"), "parameter")) {
        if (bound == parameter.attribute("id").value() || bound == parameter.attribute("name").value()) {
            found.push_back(parameter);
        }
    }
    return found;
}

std::set<std::string> parameter_ids(pugi::xml_node reaction) {
    std::set<std::string> ids;
    for (pugi::xml_node parameter :
         children_named(child_named(child_named(reaction, "kineticLaw"), "listOfParameters"), "parameter")) {
        ids.insert(parameter.attribute("id").value());
    }
    return ids;
}

} // namespace

// Bounds are written where the file had them, where the user set them, and for new reactions; a
// reaction without them is not closed by the save, and bounds named rather than identified by the
// convention are changed in place.
TEST(SbmlSaveFaults, BoundsAreWrittenOnlyWhereReadOrSet) {
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        std::set<std::string> without_bounds;  // reactions saved with neither bound parameter
        std::set<std::string> upper_only = {}; // reactions saved with an upper bound alone
    };
    const std::set<std::string> unbounded{"R_no_law", "R_local"};
    const std::vector<Row> rows{
        {"no edit", no_edit, unbounded},
        {"name of R_no_law", edit_reaction("R_no_law", new_reaction_name), unbounded},
        {"name of R_local", edit_reaction("R_local", new_reaction_name), unbounded},
        {"name of R_closed", edit_reaction("R_closed", new_reaction_name), unbounded},
        {"name of R_named", edit_reaction("R_named", new_reaction_name), unbounded},
        // The lower bound the file did not give stays unwritten, so other tools keep their default.
        {"upper bound of R_no_law",
         edit_reaction("R_no_law", [](Reaction& r) { r.upper_bound = 500.0; }),
         {"R_local"},
         {"R_no_law"}},
        {"lower bound of R_named", edit_reaction("R_named", [](Reaction& r) { r.lower_bound = -500.0; }),
         unbounded},
        {"new reaction",
         [](FBA_model& m) {
             Reaction reaction;
             reaction.name = "New";
             reaction.reversible = true;
             reaction.lower_bound = -5.0;
             reaction.upper_bound = 5.0;
             reaction.reactants["M_a"] = 1.0;
             m.set_reaction("R_new", "R_new", reaction);
         },
         unbounded},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "bounds.xml", row.edit, "bounds"));
        FBA_model again;
        ASSERT_EQ(load_model(again, edited.path), 0);
        for (const auto& entry : edited.model.reactions) {
            SCOPED_TRACE(entry.first);
            const pugi::xml_node reaction = record_node(edited.document, "listOfReactions", entry.first);
            ASSERT_TRUE(reaction);
            const std::size_t lower = bound_parameters(reaction, "LOWER_BOUND").size();
            const std::size_t upper = bound_parameters(reaction, "UPPER_BOUND").size();
            if (row.without_bounds.count(entry.first) != 0) {
                EXPECT_EQ(lower + upper, 0u);
                continue;
            }
            if (row.upper_only.count(entry.first) != 0) {
                EXPECT_EQ(lower, 0u);
                EXPECT_EQ(upper, 1u);
                EXPECT_EQ(again.reactions.at(entry.first).upper_bound, entry.second.upper_bound);
                continue;
            }
            // One of each, never a second pair beside the file's own.
            EXPECT_EQ(lower, 1u);
            EXPECT_EQ(upper, 1u);
            EXPECT_EQ(again.reactions.at(entry.first).lower_bound, entry.second.lower_bound);
            EXPECT_EQ(again.reactions.at(entry.first).upper_bound, entry.second.upper_bound);
        }
        EXPECT_EQ(parameter_ids(record_node(edited.document, "listOfReactions", "R_local")),
                  (std::set<std::string>{"v_1"}));
        EXPECT_EQ(parameter_ids(record_node(edited.document, "listOfReactions", "R_named")),
                  (std::set<std::string>{"LB_R_named", "UB_R_named", "OBJ_R_named", "FLUX_R_named"}));
        EXPECT_EQ(again.reactions.at("R_named").objective_coefficient, 1.0);
        std::remove(edited.path.c_str());
    }
}

// Records are written in the file's order; new ones follow those read, in id order.
TEST(SbmlSaveFaults, RecordsKeepTheFilesOrder) {
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        std::vector<std::string> compartments;
        std::vector<std::string> species;
        std::vector<std::string> reactions;
    };
    const std::vector<Row> rows{
        {"no edit",
         no_edit,
         {"compartment e", "compartment c", "compartment B"},
         {"species M_z", "species M_a", "species M_m"},
         {"reaction R_z", "reaction R_b", "reaction R_a"}},
        {"edited in place",
         [](FBA_model& m) {
             edit_species("M_z", new_species_name)(m);
             edit_reaction("R_z", new_reaction_name)(m);
         },
         {"compartment e", "compartment c", "compartment B"},
         {"species M_z", "species M_a", "species M_m"},
         {"reaction R_z", "reaction R_b", "reaction R_a"}},
        {"added",
         [](FBA_model& m) {
             m.set_compartment("A", "A", Compartment{"Added", "", nullptr});
             for (const char* id : {"M_n", "M_b"}) {
                 Species species;
                 species.name = id;
                 species.compartment = "c";
                 m.set_species(id, id, species);
             }
             for (const char* id : {"R_c", "R_0"}) {
                 Reaction reaction;
                 reaction.name = id;
                 reaction.reactants["M_n"] = 1.0;
                 m.set_reaction(id, id, reaction);
             }
         },
         {"compartment e", "compartment c", "compartment B", "compartment A"},
         {"species M_z", "species M_a", "species M_m", "species M_b", "species M_n"},
         {"reaction R_z", "reaction R_b", "reaction R_a", "reaction R_0", "reaction R_c"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "order.xml", row.edit, "order"));
        EXPECT_EQ(record_order(edited.path, "listOfCompartments"), row.compartments);
        EXPECT_EQ(record_order(edited.path, "listOfSpecies"), row.species);
        EXPECT_EQ(record_order(edited.path, "listOfReactions"), row.reactions);
        std::remove(edited.path.c_str());
    }
}

// A compartment the file does not define is kept on its species until the user sets one.
TEST(SbmlSaveFaults, UndefinedCompartmentIsKeptUntilSet) {
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        const char* compartment; // of M_p as saved
    };
    const std::vector<Row> rows{
        {"no edit", no_edit, "periplasm"},
        {"name", edit_species("M_p", new_species_name), "periplasm"},
        {"boundary", edit_species("M_p", [](Species& s) { s.boundary_condition = true; }), "periplasm"},
        {"compartment set", edit_species("M_p", [](Species& s) { s.compartment = "Periplasm"; }),
         "Periplasm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(
            load_edit_save(edited, "undefined_ids.xml", row.edit, "undefined_compartment"));
        const pugi::xml_node species = record_node(edited.document, "listOfSpecies", "M_p");
        ASSERT_TRUE(species);
        EXPECT_STREQ(species.attribute("compartment").value(), row.compartment);
        std::remove(edited.path.c_str());
    }
}

// A reference to a species the file does not define is written as read, in its place, while the
// model goes on without it.
TEST(SbmlSaveFaults, UndefinedSpeciesReferenceIsKeptInPlace) {
    for (const auto& row : std::vector<std::pair<const char*, std::function<void(FBA_model&)>>>{
             {"no edit", no_edit}, {"name of R_1", edit_reaction("R_1", new_reaction_name)}}) {
        SCOPED_TRACE(row.first);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(
            load_edit_save(edited, "undefined_ids.xml", row.second, "undefined_reference"));
        const pugi::xml_node reaction = record_node(edited.document, "listOfReactions", "R_1");
        EXPECT_EQ(reference_species(reaction, "listOfReactants"),
                  (std::vector<std::string>{"M_a", "M_gone", "M_p"}));
        const std::vector<pugi::xml_node> references =
            children_named(child_named(reaction, "listOfReactants"), "speciesReference");
        EXPECT_EQ(references.size(), 3u);
        if (references.size() == 3) {
            EXPECT_STREQ(references[1].attribute("stoichiometry").value(), "3");
        }
        FBA_model again;
        ASSERT_EQ(load_model(again, edited.path), 0);
        EXPECT_EQ(again.reactions.at("R_1").reactants, edited.model.reactions.at("R_1").reactants);
        std::remove(edited.path.c_str());
    }
}

// A species listed twice on one side counts twice in the model; the save writes both references
// as read while the reaction's species are unchanged.
TEST(SbmlSaveFaults, RepeatedReferenceIsKeptWhileUnchanged) {
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        std::vector<std::string> references; // as saved; empty: not looked at
        double e_3;                          // E_3 as read back
    };
    const std::vector<Row> rows{
        {"no edit", no_edit, {"E_3", "E_1", "E_3"}, 2.0},
        {"name", edit_reaction("R_twice", new_reaction_name), {"E_3", "E_1", "E_3"}, 2.0},
        {"bounds",
         edit_reaction("R_twice", [](Reaction& r) { r.upper_bound = 10.0; }),
         {"E_3", "E_1", "E_3"},
         2.0},
        {"stoichiometry", edit_reaction("R_twice", [](Reaction& r) { r.reactants["E_3"] = 5.0; }), {}, 5.0},
        {"stoichiometry undone",
         [](FBA_model& m) {
             edit_reaction("R_twice", [](Reaction& r) { r.reactants["E_3"] = 5.0; })(m);
             m.undo();
         },
         {"E_3", "E_1", "E_3"},
         2.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "duplicate_references.xml", row.edit, "repeated"));
        const pugi::xml_node reaction = record_node(edited.document, "listOfReactions", "R_twice");
        if (!row.references.empty()) {
            EXPECT_EQ(reference_species(reaction, "listOfReactants"), row.references);
        }
        FBA_model again;
        ASSERT_EQ(load_model(again, edited.path), 0);
        EXPECT_EQ(again.reactions.at("R_twice").reactants,
                  (std::map<std::string, double>{{"E_1", 1.0}, {"E_3", row.e_3}}));
        std::remove(edited.path.c_str());
    }
}

// A reaction read without notes and genes gets no notes; a new one gets the gene key alone, as
// every reaction the program makes.
TEST(SbmlSaveFaults, NoNotesAreAddedWithoutGenes) {
    for (const auto& row : std::vector<std::pair<const char*, std::function<void(FBA_model&)>>>{
             {"no edit", no_edit},
             {"name", edit_reaction("R_plain", new_reaction_name)},
             {"bounds", edit_reaction("R_plain", [](Reaction& r) { r.upper_bound = 10.0; })},
             {"added reaction", [](FBA_model& m) {
                  Reaction reaction;
                  reaction.name = "New";
                  reaction.products["M_a"] = 1.0;
                  m.set_reaction("R_new", "R_new", reaction);
              }}}) {
        SCOPED_TRACE(row.first);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "no_notes.xml", row.second, "no_notes"));
        EXPECT_FALSE(child_named(record_node(edited.document, "listOfReactions", "R_plain"), "notes"));
        if (const pugi::xml_node added = record_node(edited.document, "listOfReactions", "R_new")) {
            EXPECT_STREQ(child_named(added, "notes").first_child().child_value(), "GENE_ASSOCIATION:");
        }
        pugi::xml_document original;
        ASSERT_TRUE(load_document(original, save_case("no_notes.xml")));
        const auto notes = [](const pugi::xml_document& document) {
            return child_named(record_node(document, "listOfReactions", "R_genes"), "notes");
        };
        EXPECT_EQ(joined(xml_compare::compare_nodes(notes(original), notes(edited.document))), "");
        std::remove(edited.path.c_str());
    }
}

// Comments stay where they were: before and after the root, between the elements of a list,
// inside a species and inside a reaction's notes, also when that element is edited.
TEST(SbmlSaveFaults, CommentsStayInPlace) {
    const auto comments = [](const pugi::xml_document& document) {
        std::vector<std::string> found;
        for (pugi::xml_node node = document.first_child(); node;
             node = xml_compare::next_node(node, document)) {
            if (node.type() == pugi::node_comment) {
                found.push_back(xml_compare::path_of(node.parent()) + ": " + node.value());
            }
        }
        return found;
    };
    pugi::xml_document original;
    ASSERT_TRUE(load_document(original, save_case("comments.xml")));
    const std::vector<std::string> expected = comments(original);
    ASSERT_EQ(expected.size(), 6u);
    for (const auto& row : std::vector<std::pair<const char*, std::function<void(FBA_model&)>>>{
             {"no edit", no_edit},
             {"species beside comments", edit_species("M_a", new_species_name)},
             {"species holding one", edit_species("M_b", new_species_name)},
             {"genes of the reaction", edit_reaction("R_1", [](Reaction& r) { r.genes = {"b0002"}; })}}) {
        SCOPED_TRACE(row.first);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "comments.xml", row.second, "comments"));
        EXPECT_EQ(comments(edited.document), expected);
        std::remove(edited.path.c_str());
    }
}

// A rename follows every reference to the id in what the save keeps: species references and
// modifiers, math anywhere, the targets of rules, initial assignments and event assignments. A
// local parameter of the same id is no reference.
TEST(SbmlSaveFaults, RenamesFollowEveryReference) {
    struct Row {
        const char* kind;
        std::string from;
        std::string to;
    };
    const std::vector<Row> rows{
        {"species", "S1", "S1_new"},     {"species", "S3", "S3_new"},     {"species", "E", "E_new"},
        {"species", "P", "P_new"},       {"species", "Q", "Q_new"},       {"species", "T", "T_new"},
        {"compartment", "cell", "cyto"}, {"compartment", "ext", "outer"}, {"reaction", "R_1", "R_1_new"},
    };
    const std::string original = save_case("kinetic.xml");
    pugi::xml_document original_document;
    ASSERT_TRUE(load_document(original_document, original));
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.kind) + " " + row.from);
        const std::vector<std::string> before = references_to(original, row.from);
        ASSERT_FALSE(before.empty());
        const auto rename = [&row](FBA_model& m) {
            const std::string kind = row.kind;
            if (kind == "species") {
                m.set_species(row.from, row.to, m.species.at(row.from));
            } else if (kind == "compartment") {
                m.set_compartment(row.from, row.to, m.compartments.at(row.from));
            } else {
                m.set_reaction(row.from, row.to, m.reactions.at(row.from));
            }
        };
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "kinetic.xml", rename, "rename"));
        EXPECT_EQ(joined(references_to(edited.path, row.from)), "");
        EXPECT_EQ(references_to(edited.path, row.to).size(), before.size())
            << "before:\n"
            << joined(before) << "saved:\n"
            << joined(references_to(edited.path, row.to));
        // R_2's law names its own parameter S3.
        const auto math = [](const pugi::xml_document& document) {
            return child_named(child_named(record_node(document, "listOfReactions", "R_2"), "kineticLaw"),
                               "math");
        };
        EXPECT_EQ(joined(xml_compare::compare_nodes(math(original_document), math(edited.document))), "");
        EXPECT_TRUE(edited.save.warnings.empty()) << joined(edited.save.warnings);
        std::remove(edited.path.c_str());
    }
}

// A species removed or purged takes with it the modifiers that name it and the rules, initial
// assignments and event assignments that set it (an event left with none goes, and so does an
// empty list); math elsewhere that still names a gone id is kept, and the save warns of it once per
// element.
TEST(SbmlSaveFaults, RemovedSpeciesTakeWhatTargetsThem) {
    struct Row {
        const char* name;
        std::function<void(FBA_model&)> edit;
        std::vector<std::string> gone;                             // species no attribute may name
        std::vector<std::string> events;                           // left, in order
        std::vector<std::pair<std::string, std::string>> warnings; // element, gone id
    };
    const std::vector<Row> rows{
        {"remove E",
         [](FBA_model& m) { m.remove_species({"E"}, true); },
         {"E"},
         {"E_pulse", "E_reset"},
         {{"R_1", "E"}}},
        {"remove T", [](FBA_model& m) { m.remove_species({"T"}, true); }, {"T"}, {"E_pulse"}, {}},
        {"remove Q", [](FBA_model& m) { m.remove_species({"Q"}, true); }, {"Q"}, {"E_pulse", "E_reset"}, {}},
        {"remove P", [](FBA_model& m) { m.remove_species({"P"}, true); }, {"P"}, {"E_pulse", "E_reset"}, {}},
        {"remove S1",
         [](FBA_model& m) { m.remove_species({"S1"}, true); },
         {"S1"},
         {"E_pulse", "E_reset"},
         {{"R_1", "S1"}, {"P", "S1"}, {"E_pulse", "S1"}}},
        {"purge S2",
         [](FBA_model& m) { m.purge_species({"S2"}, true, false); },
         {"S2"},
         {"E_pulse", "E_reset"},
         {{"P", "S2"}, {"v_conv", "R_1"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edited edited;
        ASSERT_NO_FATAL_FAILURE(load_edit_save(edited, "kinetic.xml", row.edit, "removed"));
        for (const std::string& id : row.gone) {
            for (const std::string& reference : references_to(edited.path, id)) {
                // Math may still name it; no element may still target or reference it.
                EXPECT_EQ(reference.find("/@"), std::string::npos)
                    << "still refers to " << id << ": " << reference;
            }
        }
        const pugi::xml_node model = model_node(edited.document);
        std::vector<std::string> events;
        for (pugi::xml_node event : children_named(child_named(model, "listOfEvents"), "event")) {
            events.push_back(event.attribute("id").value());
            EXPECT_FALSE(
                children_named(child_named(event, "listOfEventAssignments"), "eventAssignment").empty())
                << events.back();
        }
        EXPECT_EQ(events, row.events);
        for (pugi::xml_node node = model; node; node = xml_compare::next_node(node, model)) {
            if (xml_compare::is_list(node)) {
                EXPECT_TRUE(node.find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; }))
                    << "empty " << xml_compare::path_of(node);
            }
        }
        EXPECT_EQ(edited.save.warnings.size(), row.warnings.size()) << joined(edited.save.warnings);
        for (const auto& warning : row.warnings) {
            bool found = false;
            for (const std::string& line : edited.save.warnings) {
                found = found || (has_word(line, warning.first) && has_word(line, warning.second));
            }
            EXPECT_TRUE(found) << warning.first << " naming " << warning.second << " in:\n"
                               << joined(edited.save.warnings);
        }
        std::remove(edited.path.c_str());
    }
}

// Species that only modify reactions take part in none: purging the orphans takes them out of the
// reactions' modifiers too (a list left empty goes), and the file is valid SBML.
TEST(SbmlSaveFaults, PurgedOrphansLeaveNoModifierNamingThem) {
    Edited edited;
    ASSERT_NO_FATAL_FAILURE(load_edit_save(
        edited, "enzymes.xml", [](FBA_model& m) { EXPECT_EQ(m.purge_orphan_species(true), 2); }, "orphans"));
    EXPECT_TRUE(edited.save.warnings.empty()) << joined(edited.save.warnings);
    for (const char* id : {"E_1", "E_2"}) {
        EXPECT_TRUE(references_to(edited.path, id).empty()) << joined(references_to(edited.path, id));
    }
    for (const char* id : {"R_ab", "R_ba"}) {
        EXPECT_FALSE(child_named(record_node(edited.document, "listOfReactions", id), "listOfModifiers"))
            << id;
    }
    const Check_run check = run_interop_check("--strict '" + edited.path + "'");
    if (check.status != interop_skipped) {
        EXPECT_EQ(check.status, 0) << check.output;
    }
    // Undone, the save is the file again.
    edited.model.undo();
    const std::string undone = save_temp("orphans_undone.xml");
    ASSERT_EQ(save_model(edited.model, undone).result, 0);
    EXPECT_EQ(read_text(undone), read_text(save_case("enzymes.xml")));
    std::remove(undone.c_str());
    std::remove(edited.path.c_str());
}
