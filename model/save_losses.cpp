#include "model/save_losses.h"

#include "model/kept_file.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string_view>

namespace {

bool is_declaration(const char* name) {
    return name[0] == 'x' && std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

// Counts elements and their attributes but namespace declarations. pugixml's own walk: a walk
// through the node handles costs as much as the counting.
class Counter : public pugi::xml_tree_walker {
  public:
    bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element) {
            ++count;
            for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
                 attribute = attribute.next_attribute()) {
                count += is_declaration(attribute.name()) ? 0 : 1;
            }
        }
        return true;
    }
    std::size_t count = 0;
};

// Tells what a save of another level leaves out: the reader's records keep their notes,
// annotations and metaids and the fields the program reads; everything else goes.
class Loss_count {
  public:
    // One element or attribute, counted under the prefix of its name.
    void add(const char* name, std::size_t count = 1) {
        // Looked up without a copy of the prefix: a file of another level can lose a few
        // attributes of every record.
        const char* colon = std::strchr(name, ':');
        const std::string_view prefix(name, colon == nullptr ? 0 : static_cast<std::size_t>(colon - name));
        auto found = groups_.find(prefix);
        if (found == groups_.end()) {
            found = groups_.emplace(std::string(prefix), Group()).first;
        }
        Group& group = found->second;
        if (group.count == 0) {
            order_.push_back(found->first);
        }
        group.count += count;
        // Past six names only the count grows.
        if (group.more) {
            return;
        }
        if (std::find(group.names.begin(), group.names.end(), name) != group.names.end()) {
            return;
        }
        if (group.names.size() < 6) {
            group.names.emplace_back(name);
        } else {
            group.more = true;
        }
    }
    // Everything under node, node included, counted under node's name.
    void add_all(const pugi::xml_node& node) {
        Counter counter;
        counter.for_each(const_cast<pugi::xml_node&>(node));
        const_cast<pugi::xml_node&>(node).traverse(counter);
        add(node.name(), counter.count);
    }
    void add_attributes(const pugi::xml_node& node, std::initializer_list<const char*> kept) {
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char* name = attribute.name();
            if (!is_one_of(name, kept) && !is_declaration(name)) {
                add(name);
            }
        }
    }
    std::string text() const {
        std::string out;
        for (const std::string& prefix : order_) {
            const Group& group = groups_.find(prefix)->second;
            out +=
                "\n- " + std::to_string(group.count) +
                (prefix.empty() ? std::string(" without a prefix (") : " with the prefix " + prefix + ": (");
            for (std::size_t i = 0; i < group.names.size(); ++i) {
                out += (i > 0 ? ", " : "") + group.names[i];
            }
            out += group.more ? ", ...)" : ")";
        }
        return out;
    }

  private:
    struct Group {
        std::size_t count = 0;
        std::vector<std::string> names;
        bool more = false;
    };
    std::map<std::string, Group, std::less<>> groups_;
    std::vector<std::string> order_;
};

bool is_note(const pugi::xml_node& node) {
    return is_sbml_one_of(node, {"notes", "annotation"});
}

void count_reference_losses(const Child_scope& scope, Loss_count& losses) {
    const pugi::xml_node& list = scope.parent();
    losses.add_attributes(list, {});
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (!scope.is_sbml(child, "speciesReference")) {
            losses.add_all(child);
            continue;
        }
        losses.add_attributes(child, {"species", "stoichiometry"});
        for (pugi::xml_node inner = child.first_child(); inner; inner = inner.next_sibling()) {
            losses.add_all(inner);
        }
    }
}

void count_law_losses(const Child_scope& scope, Loss_count& losses) {
    const pugi::xml_node& law = scope.parent();
    losses.add_attributes(law, {});
    for (pugi::xml_node child = law.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (!scope.is_sbml(child, "listOfParameters")) {
            losses.add_all(child);
            continue;
        }
        const std::array<pugi::xml_node, 3> bounds = bound_parameters(scope);
        for (pugi::xml_node parameter = child.first_child(); parameter;
             parameter = parameter.next_sibling()) {
            if (parameter.type() != pugi::node_element) {
                continue;
            }
            int key = -1;
            for (int k = 0; k < 3; ++k) {
                key = parameter == bounds[k] ? k : key;
            }
            // A save writes what it read as a bound under the bound's own id.
            if (key >= 0) {
                if (std::strcmp(parameter.attribute("id").value(), bound_keys[key]) == 0) {
                    losses.add_attributes(parameter, {"id", "value"});
                } else {
                    losses.add_attributes(parameter, {"value"});
                }
                for (pugi::xml_node inner = parameter.first_child(); inner; inner = inner.next_sibling()) {
                    losses.add_all(inner);
                }
            } else {
                losses.add_all(parameter);
            }
        }
    }
}

// scope: of the record's children.
void count_record_losses(const Child_scope& scope, const char* local, Loss_count& losses) {
    const pugi::xml_node& record = scope.parent();
    for (pugi::xml_attribute attribute = record.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char* name = attribute.name();
        if (!kept_in_notes_only(local, name) && !is_declaration(name)) {
            losses.add(name);
        }
    }
    const bool reaction = std::strcmp(local, "reaction") == 0;
    for (pugi::xml_node child = record.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // One lookup of the name tells the kinds apart; the namespace only for the names that count.
        const char* name = is_one_of(local_name(child.name()), {"notes", "annotation", "listOfReactants",
                                                                "listOfProducts", "kineticLaw"})
                               ? scope.sbml_local_name(child)
                               : nullptr;
        if (name != nullptr && is_one_of(name, {"notes", "annotation"})) {
            continue;
        }
        if (reaction && name != nullptr && is_one_of(name, {"listOfReactants", "listOfProducts"})) {
            count_reference_losses(scope.inner(child), losses);
        } else if (reaction && name != nullptr && std::strcmp(name, "kineticLaw") == 0) {
            count_law_losses(scope.inner(child), losses);
        } else {
            losses.add_all(child);
        }
    }
}

} // namespace

std::string describe_losses(const pugi::xml_node& sbml) {
    Loss_count losses;
    losses.add_attributes(sbml, {"level", "version"});
    const pugi::xml_node model = sbml_child(sbml, "model");
    const pugi::xml_node lists[] = {sbml_child(model, record_list_names[0]),
                                    sbml_child(model, record_list_names[1]),
                                    sbml_child(model, record_list_names[2])};
    for (pugi::xml_node child = sbml.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && child != model) {
            losses.add_all(child);
        }
    }
    losses.add_attributes(model, {"id", "metaid"});
    for (pugi::xml_node part = model.first_child(); part; part = part.next_sibling()) {
        if (part.type() != pugi::node_element || is_note(part)) {
            continue;
        }
        int list = -1;
        for (int i = 0; i < 3; ++i) {
            list = part == lists[i] ? i : list;
        }
        if (list < 0) {
            losses.add_all(part);
            continue;
        }
        losses.add_attributes(part, {});
        const Child_scope scope(part);
        for (pugi::xml_node record = part.first_child(); record; record = record.next_sibling()) {
            if (record.type() != pugi::node_element) {
                continue;
            }
            if (scope.is_sbml(record, record_names[list])) {
                count_record_losses(scope.inner(record), record_names[list], losses);
            } else {
                losses.add_all(record);
            }
        }
    }
    const std::string level = sbml.attribute("level").value();
    const std::string version = sbml.attribute("version").value();
    std::string text =
        "The file is SBML Level " + (level.empty() ? std::string("?") : level) + " Version " +
        (version.empty() ? std::string("?") : version) +
        ". A save writes SBML Level 2 Version 1 with the compartments, species and reactions as "
        "this program reads them, and their notes, annotations and metaids.";
    const std::string lost = losses.text();
    if (!lost.empty()) {
        text += "\nIt does not keep these elements and attributes (each counted with all it holds):" + lost;
    }
    return text;
}
