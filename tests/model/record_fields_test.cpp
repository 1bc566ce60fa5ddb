/*
 * Checks that has_fields(record, key) agrees with comparing field_key strings, for a reaction, a
 * species and a compartment. expect_as_key does the checking: it takes a record's key, applies
 * each change to a copy, and requires has_fields to agree with key equality both ways round. The
 * test supplies changes to the fields the key covers and edge values for it.
 */
#include "model/record_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// has_fields follows the key without making it: it holds exactly where the keys are equal.

namespace {

// Each change gets its own copy of the record, so changes never add up; the record itself must
// always match its own key.
template <typename Record>
void expect_as_key(const Record& record, const std::vector<std::function<void(Record&)>>& changes) {
    const std::string key = field_key(record);
    EXPECT_TRUE(has_fields(record, key));
    for (std::size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE("change " + std::to_string(i));
        Record changed = record;
        changes[i](changed);
        // Checked in both directions, the changed record against the old key and the old record
        // against the new key, so has_fields cannot pass on a one-sided prefix or subset match.
        EXPECT_EQ(has_fields(changed, key), field_key(changed) == key);
        EXPECT_EQ(has_fields(record, field_key(changed)), field_key(changed) == key);
    }
    // A key cut short or run on never matches.
    EXPECT_FALSE(has_fields(record, key.substr(0, key.size() - 1)));
    // Appending '0' makes sure trailing text after a full match is not ignored.
    EXPECT_FALSE(has_fields(record, key + '0'));
}

} // namespace

TEST(RecordFields, HasFieldsHoldsWhereTheKeysAreEqual) {
    Reaction reaction;
    reaction.name = "pyruvate kinase";
    reaction.reversible = true;
    reaction.lower_bound = -1000.0;
    reaction.upper_bound = 1000.0;
    reaction.kegg = "R00200";
    reaction.genes = {"b1676", "b1854"};
    reaction.reactants = {{"pep_c", 1.0}, {"adp_c", 1.0}};
    reaction.products = {{"pyr_c", 1.0}};
    // NaN and -0.0 are edge cases for number formatting in the key. The test asserts only that
    // has_fields agrees with the keys, whatever field_key makes of those values.
    expect_as_key<Reaction>(reaction, {
                                          [](Reaction& r) { r.name += "x"; },
                                          [](Reaction& r) { r.reversible = false; },
                                          [](Reaction& r) { r.lower_bound = -999.0; },
                                          [](Reaction& r) { r.upper_bound = std::nan(""); },
                                          [](Reaction& r) { r.objective_coefficient = -0.0; },
                                          [](Reaction& r) { r.kegg.clear(); },
                                          [](Reaction& r) { r.genes.insert("b0001"); },
                                          [](Reaction& r) { r.reactants["pep_c"] = 2.0; },
                                          // The same ids and coefficients on the other side.
                                          [](Reaction& r) { r.products.swap(r.reactants); },
                                          [](Reaction& r) { r.products.erase("pyr_c"); },
                                          // Fields no save writes.
                                          [](Reaction& r) {
                                              // Both fields are set in one change, so has_fields
                                              // and field_key must agree with neither of them
                                              // taken into account.
                                              r.hidden = true;
                                              r.k_equilibrium = 2.0;
                                          },
                                      });

    Species species;
    species.name = "ATP";
    species.formula = "C10H12N5O13P3";
    species.compartment = "c";
    // The species has no kegg and no boundary flag set, so setting them tests fields going from
    // default to set.
    expect_as_key<Species>(species, {
                                        [](Species& s) { s.formula += "x"; },
                                        // The same text split otherwise between name and formula.
                                        [](Species& s) {
                                            s.name = "ATPC10H12N5O13P3";
                                            s.formula.clear();
                                        },
                                        [](Species& s) { s.boundary_condition = true; },
                                        [](Species& s) { s.kegg = "C00002"; },
                                    });

    Compartment compartment;
    compartment.name = "cytosol";
    // One change sets a field that was empty, the other clears one that was set.
    expect_as_key<Compartment>(compartment, {
                                                [](Compartment& c) { c.outside = "e"; },
                                                [](Compartment& c) { c.name.clear(); },
                                            });
}
