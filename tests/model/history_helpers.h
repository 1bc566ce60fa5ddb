/*
 * Gives the history tests ways to compare model records, to describe the undo history and the
 * model as short id strings, and to build a small fixed network. Each record is split into its
 * data fields and its view fields (hidden flags, positions, blocked flags), so a check can ask for
 * equal data only or for equal data and view. check_record_case ties these together. It runs one
 * edit on small_network and compares the history and model strings. It then undoes and redoes
 * once, comparing against snapshots taken before and after the edit.
 */
#pragma once

#include "model/fba_model.h"

#include <sstream>
#include <string>
#include <tuple>

// Comparisons and summaries of model records for the history and removal tests.

inline auto data_of(const Species& s) {
    // std::tie yields a tuple of references to s's fields, which == compares field by field; the
    // tuple must not outlive s.
    return std::tie(s.name, s.formula, s.kegg, s.compartment, s.boundary_condition);
}

inline auto view_of(const Species& s) {
    // Holds the hidden flags, the positions with their saved copies and the blocked flags, kept
    // apart from data_of so that same_data can ignore them.
    return std::tie(s.hidden, s.saved_hidden, s.position, s.saved_position, s.blocked);
}

inline auto data_of(const Reaction& r) {
    return std::tie(r.name, r.reversible, r.lower_bound, r.upper_bound, r.objective_coefficient,
                    r.k_equilibrium, r.kegg, r.genes, r.reactants, r.products);
}

inline auto view_of(const Reaction& r) {
    return std::tie(r.hidden, r.saved_hidden, r.position, r.saved_position, r.blocked);
}

// Compartments are compared on name and outside only and have no view part, so same_all for them
// is the same test.
inline bool same_data(const Compartment& a, const Compartment& b) {
    return a.name == b.name && a.outside == b.outside;
}
inline bool same_data(const Species& a, const Species& b) {
    return data_of(a) == data_of(b);
}
inline bool same_data(const Reaction& a, const Reaction& b) {
    return data_of(a) == data_of(b);
}

inline bool same_all(const Compartment& a, const Compartment& b) {
    return same_data(a, b);
}
inline bool same_all(const Species& a, const Species& b) {
    return same_data(a, b) && view_of(a) == view_of(b);
}
inline bool same_all(const Reaction& a, const Reaction& b) {
    return same_data(a, b) && view_of(a) == view_of(b);
}

template <typename Map> bool same_map(const Map& a, const Map& b, bool with_view) {
    if (a.size() != b.size()) {
        return false;
    }
    // Both maps are sorted by key and equal in size, so walking them in step pairs each entry with
    // its counterpart; a key that differs at the same place fails.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (x->first != y->first ||
            !(with_view ? same_all(x->second, y->second) : same_data(x->second, y->second))) {
            return false;
        }
    }
    return true;
}

struct Model_maps {
    std::map<std::string, Compartment> compartments;
    std::map<std::string, Species> species;
    std::map<std::string, Reaction> reactions;
};

inline Model_maps snapshot(const FBA_model& model) {
    // Copies the three maps by value, so later edits to model leave the snapshot as it was.
    return {model.compartments, model.species, model.reactions};
}

inline bool same_model(const Model_maps& a, const FBA_model& b, bool with_view) {
    return same_map(a.compartments, b.compartments, with_view) && same_map(a.species, b.species, with_view) &&
           same_map(a.reactions, b.reactions, with_view);
}

template <typename Map> std::string ids_of(const Map& map) {
    std::string out;
    for (const auto& entry : map) {
        // Keys are joined with commas in map order. An empty map gives an empty string, as in C[]
        // for a record touching no compartment.
        out += (out.empty() ? "" : ",") + entry.first;
    }
    return out;
}

// "step kind C[...] S[...] R[...]" for every record, records separated by " | ".
inline std::string describe_history(const FBA_model& model) {
    // For example, a record of step 0 holding only species L prints as 0, then its kind as
    // streamed, then C[] S[L] R[].
    std::ostringstream out;
    for (std::size_t i = 0; i < model.history.size(); ++i) {
        const Undo_record& r = model.history[i];
        out << (i ? " | " : "") << r.step << ' ' << r.kind << " C[" << ids_of(r.compartments) << "] S["
            << ids_of(r.species) << "] R[" << ids_of(r.reactions) << ']';
    }
    return out.str();
}

inline std::string describe_model(const FBA_model& model) {
    return "C[" + ids_of(model.compartments) + "] S[" + ids_of(model.species) + "] R[" +
           ids_of(model.reactions) + "]";
}

inline Species make_species(const std::string& name, const std::string& compartment) {
    Species s;
    s.name = name;
    s.compartment = compartment;
    return s;
}

// reactants and products map species ids to coefficients; R1 below, for instance, takes one A_c
// and gives 2.0 of B_c.
inline Reaction make_reaction(const std::string& name, std::map<std::string, double> reactants,
                              std::map<std::string, double> products, bool reversible = false) {
    Reaction r;
    r.name = name;
    r.reactants = std::move(reactants);
    r.products = std::move(products);
    r.reversible = reversible;
    return r;
}

// Compartments c (inside e), e and b ("Boundary"), an empty compartment k ("Empty");
// R1: A_c -> 2 B_c, R2: B_c + C_e -> A_c, EX: C_e <-> X_b, E has no species; L takes part in nothing.
// B_c and EX carry the blocked flag of method 1.
inline FBA_model small_network() {
    FBA_model model;
    model.compartments["c"] = Compartment{"Cytosol", "e"};
    model.compartments["e"] = Compartment{"Extracellular", ""};
    model.compartments["b"] = Compartment{"Boundary", ""};
    model.compartments["k"] = Compartment{"Empty", ""};
    model.species["A_c"] = make_species("A", "c");
    model.species["B_c"] = make_species("B", "c");
    model.species["C_e"] = make_species("C", "e");
    model.species["X_b"] = make_species("X", "b");
    model.species["L"] = make_species("L", "c");
    model.reactions["R1"] = make_reaction("one", {{"A_c", 1.0}}, {{"B_c", 2.0}});
    model.reactions["R2"] = make_reaction("two", {{"B_c", 1.0}, {"C_e", 1.0}}, {{"A_c", 1.0}});
    model.reactions["EX"] = make_reaction("exchange", {{"C_e", 1.0}}, {{"X_b", 1.0}}, true);
    model.reactions["E"] = make_reaction("empty", {}, {});
    // Setting these gives the network a non-default blocked state, which view_of includes in the
    // undo and redo comparisons.
    model.species["B_c"].blocked[1] = true;
    model.reactions["EX"].blocked[1] = true;
    return model;
}

#include <functional>
#include <gtest/gtest.h>

// One operation on small_network() with the records it must leave and the model after it.
struct Record_case {
    const char* name;
    std::function<void(FBA_model&)> run;
    std::string records;
    std::string model_after;
};

// Checks the records and the model, then that one undo gives back the network and one redo the edit.
inline void check_record_case(const Record_case& c) {
    SCOPED_TRACE(c.name);
    // Each case starts from a freshly built network, so no case can affect another.
    FBA_model model = small_network();
    const Model_maps before = snapshot(model);
    c.run(model);
    EXPECT_EQ(describe_history(model), c.records);
    EXPECT_EQ(describe_model(model), c.model_after);
    // One edit must leave current_step at 0, the index of its single step; undo moves it to -1 and
    // redo back to 0.
    EXPECT_EQ(model.current_step, 0);
    // Taken before undo, so that redo can be checked against the exact state the edit left.
    const Model_maps after = snapshot(model);
    model.undo();
    EXPECT_EQ(model.current_step, -1);
    // Comparing with view fields too means undo must restore hidden flags, positions and blocked
    // flags, not only the data.
    EXPECT_TRUE(same_model(before, model, true));
    model.redo();
    EXPECT_EQ(model.current_step, 0);
    EXPECT_TRUE(same_model(after, model, true));
}
