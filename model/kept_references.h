#pragma once

#include "model/sbml_format.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

// The ids that kept elements name, and how a save makes them follow the model's renames and
// deletions.

// Adds the ids of the elements under the model that share the name space of compartments, species
// and reactions but are none of them: function definitions, compartment and species types,
// parameters and, with events, events (the reader adds those of species references).
void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids, bool events = true);

// The local parameters of kinetic laws, which the math inside their law names in place of any other
// id.
struct Math_names {
    std::set<std::string, std::less<>> local; // looked up without a copy: laws tend to share theirs
};

// Adds the ids that element names outside the fields a record holds: the species of modifiers, the
// ids in math (but those of a kinetic law's own parameters inside that law), and the targets of
// rules, initial assignments and event assignments. Only SBML and MathML elements are looked at:
// content in another namespace, notes and annotations name nothing. bindings stand where element's
// parent does, and are left so.
void collect_references(const pugi::xml_node& element, Namespace_bindings& bindings,
                        std::vector<std::string>& ids);

// The same for a reaction's element, which names the ids in the kinetic law, in stoichiometry math
// and of its modifiers only; the ids of its species references (an SBML id each) go to
// reference_ids, its law's parameters to names.
void collect_reaction_references(const pugi::xml_node& reaction, Namespace_bindings& bindings,
                                 std::vector<std::string>& ids, std::set<std::string>& reference_ids,
                                 Math_names& names);

// What became of the compartments, species and reactions of the file, by kind (the order of
// Record_kind_index): renamed (id as read to id now) or gone from the model. Math left naming a
// gone one names the id in last_ids where it has one (id as read to id written), else the id as read.
struct Id_changes {
    std::map<std::string, std::string> renamed[3];
    std::set<std::string> gone[3];
    std::map<std::string, std::string> last_ids[3];

    bool empty() const;
    // Whether any of ids was renamed or is gone.
    bool touches(const std::vector<std::string>& ids) const;
};

// What following the changes did to an element.
enum class Follow_result {
    unchanged,
    changed,
    remove, // its target is gone: the element goes too
};

// Makes element (a record's or a rule's, assignment's, event's or constraint's) follow the changes:
// renamed ids are renamed, species references and modifiers of species that are gone go, and so do
// event assignments whose target is gone (an event left with none goes, and so does a list left
// empty). name gives the id to write for a model id. Math naming an id that is gone names its
// last id, which is added to dangling.
Follow_result follow_changes(pugi::xml_node element, const Id_changes& changes,
                             const std::function<std::string(const std::string&)>& name,
                             std::vector<std::string>& dangling);
