#include "model/kept_references.h"

#include "model/fba_model.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A walk over the nodes below top in document order, top included, that carries down the namespace
// bindings and the kinetic laws around the node where it stands: what it tells of a node costs the
// same at any depth.
class Kept_walk {
  public:
    // bindings stand above top; the walk leaves them so.
    Kept_walk(const pugi::xml_node& top, Namespace_bindings& bindings) : bindings_(bindings) { push(top); }
    ~Kept_walk() {
        while (!path_.empty()) {
            pop();
        }
    }
    Kept_walk(const Kept_walk&) = delete;
    Kept_walk& operator=(const Kept_walk&) = delete;

    // The node where the walk stands, null past the last.
    pugi::xml_node node() const { return path_.empty() ? pugi::xml_node() : path_.back().node; }
    // Its local name where it is an SBML element, null otherwise.
    const char* local() const { return path_.back().local; }
    bool is_mathml(const char* local) const { return ::is_mathml(path_.back().node, local, bindings_); }
    Namespace_bindings& bindings() { return bindings_; }

    // Whether id is one of the parameters of the kinetic law nearest around the node: inside that law
    // the name is the parameter's, not a model id.
    bool is_law_parameter(std::string_view id) const {
        std::size_t law = laws_.size();
        if (law > 0 && laws_[law - 1].first + 1 == path_.size()) {
            --law; // the node is a law itself
        }
        if (law == 0) {
            return false;
        }
        const std::size_t end = law < laws_.size() ? laws_[law].second : law_ids_.size();
        for (std::size_t i = laws_[law - 1].second; i < end; ++i) {
            if (id == law_ids_[i]) {
                return true;
            }
        }
        return false;
    }

    // Marks the node to go when the walk leaves it.
    void mark() { path_.back().marked = true; }

    // Moves on in document order: into the node's children, or with past beyond them. For each
    // element it leaves (the bindings then where its parent stands), left(node, local, marked,
    // emptied) is called, emptied telling whether a node below it went; left may remove the node and
    // says whether it did.
    template <typename Left> void next(bool past, Left left) {
        // Notes and annotations hold the file's prose and other tools' data, which name no record.
        const char* local = path_.back().local;
        if (!past && !(local != nullptr && is_one_of(local, {"notes", "annotation"}))) {
            if (const pugi::xml_node child = path_.back().node.first_child()) {
                push(child);
                return;
            }
        }
        while (!path_.empty()) {
            const Step step = path_.back();
            const pugi::xml_node sibling = path_.size() > 1 ? step.node.next_sibling() : pugi::xml_node();
            pop();
            if (step.node.type() == pugi::node_element &&
                left(step.node, step.local, step.marked, step.emptied) && !path_.empty()) {
                path_.back().emptied = true;
            }
            if (sibling) {
                push(sibling);
                return;
            }
        }
    }
    void next(bool past = false) {
        next(past, [](const pugi::xml_node&, const char*, bool, bool) { return false; });
    }

  private:
    struct Step {
        pugi::xml_node node;
        const char* local;
        bool marked;
        bool emptied;
    };

    void push(const pugi::xml_node& node) {
        bindings_.enter(node);
        const char* local = sbml_local_name(node, bindings_);
        path_.push_back({node, local, false, false});
        if (local == nullptr || std::strcmp(local, "kineticLaw") != 0) {
            return;
        }
        laws_.emplace_back(path_.size() - 1, law_ids_.size());
        for (const char* list : {"listOfParameters", "listOfLocalParameters"}) {
            for (const pugi::xml_node& parameter : sbml_child(node, list, bindings_).children()) {
                if (parameter.type() == pugi::node_element) {
                    law_ids_.push_back(parameter.attribute("id").value());
                }
            }
        }
    }
    void pop() {
        if (!laws_.empty() && laws_.back().first + 1 == path_.size()) {
            law_ids_.resize(laws_.back().second);
            laws_.pop_back();
        }
        path_.pop_back();
        bindings_.leave();
    }

    Namespace_bindings& bindings_;
    std::vector<Step> path_;
    std::vector<std::pair<std::size_t, std::size_t>> laws_; // the index in path_, the start in law_ids_
    std::vector<const char*> law_ids_;                      // the parameters of each law, in turn
};

// The attribute of an SBML element named local that names another element, with the kinds it may
// name; null for none. top: whether the element is the top of the walk.
const char* reference_attribute(const char* local, bool top, std::vector<int>& kinds) {
    if (local == nullptr) {
        return nullptr;
    }
    if (std::strcmp(local, "speciesReference") == 0 || std::strcmp(local, "modifierSpeciesReference") == 0) {
        kinds = {kind_species};
        return "species";
    }
    if (is_one_of(local, {"assignmentRule", "rateRule", "eventAssignment"})) {
        kinds = {kind_species, kind_compartment};
        return "variable";
    }
    if (std::strcmp(local, "initialAssignment") == 0) {
        kinds = {kind_species, kind_compartment};
        return "symbol";
    }
    // A record's own references to compartments.
    if (top && std::strcmp(local, "species") == 0) {
        kinds = {kind_compartment};
        return "compartment";
    }
    if (top && std::strcmp(local, "compartment") == 0) {
        kinds = {kind_compartment};
        return "outside";
    }
    return nullptr;
}

// Whether a record's element named local is a species or compartment, whose compartment is a field.
bool has_compartment_field(const char* local) {
    return local != nullptr && is_one_of(local, {"species", "compartment"});
}

} // namespace

void collect_references(const pugi::xml_node& element, Namespace_bindings& bindings,
                        std::vector<std::string>& ids) {
    std::vector<int> kinds;
    for (Kept_walk walk(element, bindings); walk.node(); walk.next()) {
        const pugi::xml_node node = walk.node();
        if (node.type() != pugi::node_element) {
            continue;
        }
        if (walk.is_mathml("ci")) {
            const std::string_view id = ci_id(node);
            if (!id.empty() && !walk.is_law_parameter(id)) {
                ids.emplace_back(id);
            }
            continue;
        }
        const char* local = walk.local();
        const char* attribute = reference_attribute(local, node == element, kinds);
        // A record's species references and its compartment are its fields.
        const bool field = (local != nullptr && std::strcmp(local, "speciesReference") == 0) ||
                           (node == element && has_compartment_field(local));
        if (attribute != nullptr && !field) {
            ids.push_back(node.attribute(attribute).value());
        }
    }
}

namespace {

// The ids of the ci elements under a node, less local (a kinetic law's parameters), but in notes and
// annotations. pugixml's own walk: a walk through the node handles costs as much as the rest.
class Math_walker : public pugi::xml_tree_walker {
  public:
    // bindings stand where the top of the walk does.
    Math_walker(const std::vector<const char*>& local, Namespace_bindings& bindings,
                std::vector<std::string>& ids)
        : local_(local), bindings_(bindings), ids_(ids) {}
    bool for_each(pugi::xml_node& node) override {
        // The bindings follow the walk, which enters only the nodes that declare a namespace (few
        // do): depth() is 0 for the children of the top.
        const int depth = this->depth();
        if (passed_ >= 0 && depth > passed_) {
            return true;
        }
        passed_ = -1;
        while (!entered_.empty() && entered_.back() >= depth) {
            bindings_.leave();
            entered_.pop_back();
        }
        if (Namespace_bindings::declares(node)) {
            bindings_.enter(node);
            entered_.push_back(depth);
        }
        if (is_note(node)) {
            passed_ = depth;
            return true;
        }
        take(node);
        return true;
    }
    // Takes node where the bindings stand.
    void take(const pugi::xml_node& node) {
        // Most names end in anything but "ci": that spares them the look for their namespace.
        const char* name = node.name();
        const std::size_t size = std::strlen(name);
        if (size < 2 || name[size - 2] != 'c' || name[size - 1] != 'i' || !is_mathml(node, "ci", bindings_)) {
            return;
        }
        const std::string_view id = ci_id(node);
        bool is_local = false;
        for (const char* parameter : local_) {
            is_local = is_local || id == parameter;
        }
        if (!id.empty() && !is_local) {
            ids_.emplace_back(id);
        }
    }
    // Leaves what the walk entered.
    void end() {
        for (; !entered_.empty(); entered_.pop_back()) {
            bindings_.leave();
        }
    }

  private:
    // Notes and annotations hold prose and other tools' data, which name no record.
    bool is_note(const pugi::xml_node& node) const {
        // The last letter first: it spares most names the rest.
        const std::string_view name = node.name();
        if (name.empty() || (name.back() != 's' && name.back() != 'n')) {
            return false;
        }
        return is_one_of(local_name(name.data()), {"notes", "annotation"}) &&
               sbml_local_name(node, bindings_) != nullptr;
    }

    const std::vector<const char*>& local_;
    Namespace_bindings& bindings_;
    std::vector<int> entered_; // the depths of the nodes entered
    int passed_ = -1;          // the depth of the notes or annotation whose content is passed by
    std::vector<std::string>& ids_;
};

// The ids of the ci elements under top (top included), less local; bindings stand where top does.
void collect_math(const pugi::xml_node& top, Namespace_bindings& bindings,
                  const std::vector<const char*>& local, std::vector<std::string>& ids) {
    Math_walker walker(local, bindings, ids);
    walker.take(top);
    pugi::xml_node node = top;
    node.traverse(walker);
    walker.end();
}

} // namespace

void collect_reaction_references(const pugi::xml_node& reaction, Namespace_bindings& bindings,
                                 std::vector<std::string>& ids, std::set<std::string>& reference_ids,
                                 Math_names& names) {
    bindings.enter(reaction);
    for (pugi::xml_node child = reaction.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        bindings.enter(child);
        const char* name = sbml_local_name(child, bindings);
        if (name != nullptr && std::strcmp(name, "kineticLaw") == 0) {
            std::vector<const char*> local;
            local.reserve(8);
            for (const char* list : {"listOfParameters", "listOfLocalParameters"}) {
                for (pugi::xml_node parameter = sbml_child(child, list, bindings).first_child(); parameter;
                     parameter = parameter.next_sibling()) {
                    if (parameter.type() == pugi::node_element) {
                        local.push_back(parameter.attribute("id").value());
                        const std::string_view id = local.back();
                        if (names.local.find(id) == names.local.end()) {
                            names.local.emplace(id);
                        }
                    }
                }
            }
            collect_math(child, bindings, local, ids);
        } else if (name != nullptr &&
                   is_one_of(name, {"listOfReactants", "listOfProducts", "listOfModifiers"})) {
            const bool modifiers = std::strcmp(name, "listOfModifiers") == 0;
            for (pugi::xml_node reference = child.first_child(); reference;
                 reference = reference.next_sibling()) {
                if (reference.type() != pugi::node_element) {
                    continue;
                }
                if (const pugi::xml_attribute id = reference.attribute("id")) {
                    reference_ids.insert(id.value());
                }
                if (modifiers) {
                    if (const pugi::xml_attribute species = reference.attribute("species")) {
                        ids.push_back(species.value());
                    }
                }
                if (reference.first_child()) {
                    bindings.enter(reference);
                    collect_math(reference, bindings, {}, ids);
                    bindings.leave();
                }
            }
        }
        bindings.leave();
    }
    bindings.leave();
}

bool Id_changes::empty() const {
    for (int kind = 0; kind < 3; ++kind) {
        if (!renamed[kind].empty() || !gone[kind].empty()) {
            return false;
        }
    }
    return true;
}

bool Id_changes::touches(const std::vector<std::string>& ids) const {
    for (const std::string& id : ids) {
        for (int kind = 0; kind < 3; ++kind) {
            if (renamed[kind].count(id) != 0 || gone[kind].count(id) != 0) {
                return true;
            }
        }
    }
    return false;
}

Follow_result follow_changes(pugi::xml_node element, const Id_changes& changes,
                             const std::function<std::string(const std::string&)>& name,
                             std::vector<std::string>& dangling) {
    bool changed = false;
    bool remove_element = false;
    std::vector<int> kinds;
    Namespace_bindings bindings(element.parent());
    Kept_walk walk(element, bindings);
    // A node marked goes as the walk leaves it. A list left without elements goes, unless a later
    // list of its name would then be read in its place; an event without assignments goes with it.
    const auto left = [&](pugi::xml_node node, const char* local, bool marked, bool emptied) {
        pugi::xml_node above = node.parent();
        if (marked) {
            above.remove_child(node);
            changed = true;
            return true;
        }
        if (!emptied || node == element || local == nullptr || std::strncmp(local, "listOf", 6) != 0 ||
            first_element(node) || next_sbml_sibling(node, local, walk.bindings())) {
            return false;
        }
        remove_element =
            remove_element || (std::strcmp(local, "listOfEventAssignments") == 0 && above == element);
        above.remove_child(node);
        return true;
    };
    while (pugi::xml_node node = walk.node()) {
        if (node.type() != pugi::node_element) {
            walk.next(false, left);
            continue;
        }
        if (walk.is_mathml("ci")) {
            std::size_t first = 0;
            const std::string id(ci_id(node, &first));
            if (!id.empty() && !walk.is_law_parameter(id)) {
                bool renamed = false;
                int gone = -1;
                for (int kind : {kind_species, kind_compartment, kind_reaction}) {
                    const auto found = changes.renamed[kind].find(id);
                    if (found != changes.renamed[kind].end()) {
                        std::string text = node.child_value();
                        text.replace(first, id.size(), name(found->second));
                        node.text().set(text.c_str());
                        renamed = true;
                        changed = true;
                        break;
                    }
                    gone = gone < 0 && changes.gone[kind].count(id) != 0 ? kind : gone;
                }
                if (!renamed && gone >= 0) {
                    // The id as read may belong to another record by now.
                    const auto last = changes.last_ids[gone].find(id);
                    if (last != changes.last_ids[gone].end()) {
                        const std::string written = name(last->second);
                        std::string text = node.child_value();
                        text.replace(first, id.size(), written);
                        node.text().set(text.c_str());
                        changed = true;
                        dangling.push_back(written);
                    } else {
                        dangling.push_back(id);
                    }
                }
            }
            walk.next(false, left);
            continue;
        }
        const char* local = walk.local();
        const char* attribute_name = reference_attribute(local, node == element, kinds);
        pugi::xml_attribute attribute =
            attribute_name != nullptr ? node.attribute(attribute_name) : pugi::xml_attribute();
        bool remove = false;
        if (attribute) {
            const std::string id = attribute.value();
            for (int kind : kinds) {
                const auto found = changes.renamed[kind].find(id);
                if (found != changes.renamed[kind].end()) {
                    attribute.set_value(name(found->second).c_str());
                    changed = true;
                    break;
                }
                if (changes.gone[kind].count(id) != 0) {
                    // A record's compartment that is gone is left out; anything else naming it goes.
                    if (node == element && has_compartment_field(local)) {
                        node.remove_attribute(attribute);
                        changed = true;
                    } else {
                        remove = true;
                    }
                    break;
                }
            }
        }
        if (remove && node == element) {
            return Follow_result::remove;
        }
        if (remove) {
            walk.mark();
        }
        walk.next(remove, left);
    }
    if (remove_element) {
        return Follow_result::remove;
    }
    return changed ? Follow_result::changed : Follow_result::unchanged;
}

void collect_other_ids(const pugi::xml_node& model, std::set<std::string>& ids, bool events) {
    const auto add = [&ids](const pugi::xml_node& node) {
        if (const pugi::xml_attribute id = node.attribute("id")) {
            ids.insert(id.value());
        }
    };
    const std::pair<const char*, const char*> lists[] = {{"listOfFunctionDefinitions", "functionDefinition"},
                                                         {"listOfCompartmentTypes", "compartmentType"},
                                                         {"listOfSpeciesTypes", "speciesType"},
                                                         {"listOfParameters", "parameter"},
                                                         {"listOfEvents", "event"}};
    for (const auto& list : lists) {
        if (!events && std::strcmp(list.second, "event") == 0) {
            continue;
        }
        for (const pugi::xml_node& node : sbml_children(model, list.first)) {
            for (const pugi::xml_node& item : sbml_children(node, list.second)) {
                add(item);
            }
        }
    }
}
