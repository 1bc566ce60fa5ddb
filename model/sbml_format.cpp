#include "model/sbml_format.h"

#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>

const char* const record_list_names[3] = {"listOfCompartments", "listOfSpecies", "listOfReactions"};
const char* const record_names[3] = {"compartment", "species", "reaction"};
const char* const bound_keys[3] = {"LOWER_BOUND", "UPPER_BOUND", "OBJECTIVE_COEFFICIENT"};

namespace {

const char* const sbml_l2v1_namespace = "http://www.sbml.org/sbml/level2";
const char* const mathml_namespace = "http://www.w3.org/1998/Math/MathML";

// Whether name declares a namespace: prefix gets the prefix it binds, empty for the default one.
bool is_declaration(const char* name, std::string_view& prefix) {
    if (name[0] != 'x' || std::strncmp(name, "xmlns", 5) != 0 || (name[5] != '\0' && name[5] != ':') ||
        (name[5] == ':' && name[6] == '\0')) {
        return false;
    }
    prefix = name[5] == '\0' ? std::string_view() : std::string_view(name + 6);
    return true;
}

thread_local std::size_t steps_up = 0;

// The namespace bound to prefix (the default namespace for an empty one) where node stands: the
// nearest declaration on it or above it. pugixml's own look for the attribute: a look through each
// attribute here would cost as much as the rest of a load.
const char* namespace_of(const pugi::xml_node& node, std::string_view prefix) {
    std::string declaration = "xmlns";
    if (!prefix.empty()) {
        declaration.append(":").append(prefix);
    }
    for (pugi::xml_node at = node; at; at = at.parent()) {
        ++steps_up;
        if (const pugi::xml_attribute found = at.attribute(declaration.c_str())) {
            return found.value();
        }
    }
    return nullptr;
}

// SBML's namespaces are those of its levels and versions; at Level 3 the packages' namespaces
// share the same start, and only core's ends in "/core".
bool is_sbml_namespace(const char* uri) {
    const char* const base = "http://www.sbml.org/sbml/level";
    const std::size_t base_size = std::strlen(base);
    if (uri == nullptr || std::strncmp(uri, base, base_size) != 0) {
        return false;
    }
    const char* rest = uri + base_size;
    if ((rest[0] == '1' || rest[0] == '2') && (rest[1] == '\0' || rest[1] == '/')) {
        return true;
    }
    const std::size_t size = std::strlen(rest);
    return size >= 5 && std::strcmp(rest + size - 5, "/core") == 0;
}

bool is_mathml_namespace(const char* uri) {
    return uri != nullptr && std::strcmp(uri, mathml_namespace) == 0;
}

// MathML written without its namespace under SBML's default: libSBML reads it as math, and so do we.
bool is_mathml_default_namespace(const char* uri) {
    return is_mathml_namespace(uri) || is_sbml_namespace(uri);
}

// The local name of an element whose namespace passes, null for any other node: in_namespace tests
// a prefix's namespace, in_default the default one. namespace_at gives the namespace bound to a
// prefix where the element stands. An element without a prefix where no default namespace is
// declared passes: files that declare none have it so. One where xmlns="" takes the default
// namespace away does not: the file says it is in none.
template <typename Namespace_test, typename Default_test, typename Namespace_at>
const char* local_name_in(const pugi::xml_node& node, Namespace_test in_namespace, Default_test in_default,
                          Namespace_at namespace_at) {
    const char* name = node.name();
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr) {
        const char* uri = namespace_at(std::string_view());
        return uri == nullptr || in_default(uri) ? name : nullptr;
    }
    return in_namespace(namespace_at(std::string_view(name, static_cast<std::size_t>(colon - name))))
               ? colon + 1
               : nullptr;
}

// Whether node is an element named local in a namespace that passes.
template <typename Namespace_test, typename Default_test, typename Namespace_at>
bool is_named(const pugi::xml_node& node, const char* local, Namespace_test in_namespace,
              Default_test in_default, Namespace_at namespace_at) {
    // The name first: most names looked at are another's, and only elements' names count.
    return std::strcmp(local_name(node.name()), local) == 0 && node.type() == pugi::node_element &&
           local_name_in(node, in_namespace, in_default, namespace_at) != nullptr;
}

// Where node stands, above it.
auto above(const pugi::xml_node& node) {
    return [&node](std::string_view prefix) { return namespace_of(node, prefix); };
}

// Where a walk stands.
auto walked(const Namespace_bindings& bindings) {
    return [&bindings](std::string_view prefix) { return bindings.uri(prefix); };
}

} // namespace

const char* namespace_of_name(const pugi::xml_node& node, const char* name) {
    const char* colon = std::strchr(name, ':');
    return namespace_of(node, colon == nullptr
                                  ? std::string_view()
                                  : std::string_view(name, static_cast<std::size_t>(colon - name)));
}

std::size_t namespace_steps_up() {
    return steps_up;
}

bool is_sbml(const pugi::xml_node& node, const char* local) {
    return is_named(node, local, is_sbml_namespace, is_sbml_namespace, above(node));
}

bool is_mathml(const pugi::xml_node& node, const char* local) {
    return is_named(node, local, is_mathml_namespace, is_mathml_default_namespace, above(node));
}

bool is_sbml_one_of(const pugi::xml_node& node, std::initializer_list<const char*> locals) {
    // The local name first: it spares most names the look for their namespace.
    if (node.type() != pugi::node_element || !is_one_of(local_name(node.name()), locals)) {
        return false;
    }
    return sbml_local_name(node) != nullptr;
}

const char* sbml_local_name(const pugi::xml_node& node) {
    if (node.type() != pugi::node_element) {
        return nullptr;
    }
    return local_name_in(node, is_sbml_namespace, is_sbml_namespace, above(node));
}

Namespace_bindings::Namespace_bindings(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> path;
    for (pugi::xml_node at = node; at; at = at.parent()) {
        path.push_back(at);
    }
    steps_up += path.size();
    for (auto at = path.rbegin(); at != path.rend(); ++at) {
        enter(*at);
    }
}

void Namespace_bindings::enter(const pugi::xml_node& node) {
    marks_.push_back(pushed_.size());
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        std::string_view prefix;
        if (!is_declaration(attribute.name(), prefix)) {
            continue;
        }
        Stack& stack = prefix.empty() ? default_ : prefixed_[prefix];
        stack.push_back(attribute.value());
        pushed_.push_back(&stack);
    }
}

bool Namespace_bindings::declares(const pugi::xml_node& node) {
    for (pugi::xml_attribute attribute = node.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        std::string_view prefix;
        if (is_declaration(attribute.name(), prefix)) {
            return true;
        }
    }
    return false;
}

void Namespace_bindings::leave() {
    if (marks_.empty()) {
        return;
    }
    for (std::size_t i = marks_.back(); i < pushed_.size(); ++i) {
        pushed_[i]->pop_back();
    }
    pushed_.resize(marks_.back());
    marks_.pop_back();
}

const char* Namespace_bindings::uri(std::string_view prefix) const {
    const Stack* stack = &default_;
    if (!prefix.empty()) {
        const auto found = prefixed_.find(prefix);
        if (found == prefixed_.end()) {
            return nullptr;
        }
        stack = &found->second;
    }
    return stack->empty() ? nullptr : stack->back();
}

bool is_sbml(const pugi::xml_node& node, const char* local, const Namespace_bindings& bindings) {
    return is_named(node, local, is_sbml_namespace, is_sbml_namespace, walked(bindings));
}

bool is_mathml(const pugi::xml_node& node, const char* local, const Namespace_bindings& bindings) {
    return is_named(node, local, is_mathml_namespace, is_mathml_default_namespace, walked(bindings));
}

const char* sbml_local_name(const pugi::xml_node& node, const Namespace_bindings& bindings) {
    if (node.type() != pugi::node_element) {
        return nullptr;
    }
    return local_name_in(node, is_sbml_namespace, is_sbml_namespace, walked(bindings));
}

namespace {

// The first node from node on, node included, that is an SBML element named local; bindings stand
// where node's parent does.
pugi::xml_node sbml_from(pugi::xml_node node, const char* local, Namespace_bindings& bindings) {
    for (; node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element || std::strcmp(local_name(node.name()), local) != 0) {
            continue;
        }
        bindings.enter(node);
        const bool found = is_sbml(node, local, bindings);
        bindings.leave();
        if (found) {
            return node;
        }
    }
    return pugi::xml_node();
}

} // namespace

pugi::xml_node sbml_child(const pugi::xml_node& parent, const char* local, Namespace_bindings& bindings) {
    return sbml_from(parent.first_child(), local, bindings);
}

pugi::xml_node next_sbml_sibling(const pugi::xml_node& node, const char* local,
                                 Namespace_bindings& bindings) {
    return sbml_from(node.next_sibling(), local, bindings);
}

const char* Child_scope::default_uri() const {
    if (!resolved_) {
        default_ = namespace_of(parent_, std::string_view());
        resolved_ = true;
    }
    return default_;
}

Child_scope Child_scope::inner(const pugi::xml_node& child) const {
    Child_scope scope(child);
    const pugi::xml_attribute own = child.attribute("xmlns");
    scope.default_ = own ? own.value() : default_uri();
    scope.resolved_ = true;
    return scope;
}

const char* Child_scope::sbml_local_name(const pugi::xml_node& child) const {
    if (child.type() != pugi::node_element) {
        return nullptr;
    }
    const char* name = child.name();
    if (std::strchr(name, ':') != nullptr) {
        return ::sbml_local_name(child);
    }
    // Without a prefix: the child's own declaration, or the parent's scope.
    const pugi::xml_attribute own = child.attribute("xmlns");
    const char* uri = own ? own.value() : default_uri();
    return uri == nullptr || is_sbml_namespace(uri) ? name : nullptr;
}

bool Child_scope::is_sbml(const pugi::xml_node& child, const char* local) const {
    // The name first: most names looked at are another's.
    return std::strcmp(local_name(child.name()), local) == 0 && sbml_local_name(child) != nullptr;
}

pugi::xml_node Child_scope::sbml_from(pugi::xml_node node, const char* local) const {
    for (; node; node = node.next_sibling()) {
        if (is_sbml(node, local)) {
            return node;
        }
    }
    return pugi::xml_node();
}

pugi::xml_node sbml_child(const pugi::xml_node& parent, const char* local) {
    return Child_scope(parent).sbml_from(parent.first_child(), local);
}

pugi::xml_node next_sbml_sibling(const pugi::xml_node& node, const char* local) {
    return Child_scope(node.parent()).sbml_from(node.next_sibling(), local);
}

std::string sbml_name_under(const pugi::xml_node& parent, const char* local) {
    const std::string prefix = parent.type() == pugi::node_element ? prefix_of(parent.name()) : std::string();
    return prefix.empty() ? std::string(local) : prefix + ":" + local;
}

std::string namespace_scope(const pugi::xml_node& node) {
    std::set<std::string> bound;
    std::string scope;
    for (pugi::xml_node at = node; at; at = at.parent()) {
        if (at.type() != pugi::node_element) {
            continue;
        }
        for (const pugi::xml_attribute& attribute : at.attributes()) {
            const char* name = attribute.name();
            std::string_view prefix;
            if (!is_declaration(name, prefix) || !bound.insert(name).second) {
                continue;
            }
            std::string value = attribute.value();
            replace_all(value, "&", "&amp;");
            replace_all(value, "\"", "&quot;");
            replace_all(value, "<", "&lt;");
            scope += std::string(" ") + name + "=\"" + value + "\"";
        }
    }
    return scope;
}

pugi::xml_node parse_in_scope(pugi::xml_document& document, std::string_view piece,
                              const std::string& scope) {
    std::string text;
    if (scope.empty()) {
        text.assign(piece);
    } else {
        text.reserve(piece.size() + scope.size() + 16);
        text.append("<scope").append(scope).append(">").append(piece).append("</scope>");
    }
    if (!document.load_buffer(text.data(), text.size(), parse_options, pugi::encoding_utf8)) {
        return pugi::xml_node();
    }
    const pugi::xml_node top = first_element(document);
    return scope.empty() ? top : first_element(top);
}

std::string_view ci_id(const pugi::xml_node& ci, std::size_t* offset) {
    const std::string_view text = ci.child_value();
    const std::size_t begin = std::min(text.size(), text.find_first_not_of(" \t\n\r"));
    const std::size_t end = text.find_last_not_of(" \t\n\r") + 1;
    if (offset != nullptr) {
        *offset = begin;
    }
    return text.substr(begin, end > begin ? end - begin : 0);
}

pugi::xml_node flux_unit_definition(const pugi::xml_node& model) {
    return sbml_child(sbml_child(model, "listOfUnitDefinitions"), "unitDefinition");
}

void set_header(pugi::xml_node& root) {
    root.append_attribute("xmlns") = sbml_l2v1_namespace;
    root.append_attribute("level") = "2";
    root.append_attribute("version") = "1";
}

Keep_scope keep_scope_of(const pugi::xml_node& sbml) {
    const pugi::xml_attribute level = sbml.attribute("level");
    return !level || read_number(level.value()) == 2.0 ? Keep_scope::everything : Keep_scope::notes_only;
}

void for_each_id_attribute(const pugi::xml_node& element,
                           const std::function<void(pugi::xml_attribute&)>& visit) {
    const auto at = [&visit](const pugi::xml_node& node, const char* name) {
        pugi::xml_attribute attribute = node.attribute(name);
        if (attribute) {
            visit(attribute);
        }
    };
    at(element, "id");
    if (is_sbml(element, "species")) {
        at(element, "compartment");
    } else if (is_sbml(element, "compartment")) {
        at(element, "outside");
    }
    for (const char* list : {"listOfReactants", "listOfProducts", "listOfModifiers"}) {
        for (const pugi::xml_node& reference : sbml_child(element, list).children()) {
            if (reference.type() == pugi::node_element) {
                at(reference, "species");
            }
        }
    }
}

std::array<pugi::xml_node, 3> bound_parameters(const pugi::xml_node& law) {
    return bound_parameters(Child_scope(law));
}

std::array<pugi::xml_node, 3> bound_parameters(const Child_scope& law) {
    std::array<pugi::xml_node, 3> by_id;
    std::array<pugi::xml_node, 3> by_name;
    for (const pugi::xml_node& parameter :
         sbml_children(law.inner(law.child("listOfParameters")), "parameter")) {
        const char* id = parameter.attribute("id").value();
        const char* name = parameter.attribute("name").value();
        for (int key = 0; key < 3; ++key) {
            if (std::strcmp(id, bound_keys[key]) == 0) {
                by_id[key] = parameter;
            } else if (*name != '\0' && std::strcmp(name, bound_keys[key]) == 0) {
                by_name[key] = parameter;
            }
        }
    }
    for (int key = 0; key < 3; ++key) {
        if (!by_id[key]) {
            by_id[key] = by_name[key];
        }
    }
    return by_id;
}

pugi::xml_node gene_rule_text(const pugi::xml_node& notes) {
    for (const pugi::xml_node& child : notes.children()) {
        const pugi::xml_node_type type = child.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            if (has_gene_key(child.value())) {
                return child;
            }
            break;
        }
    }
    for (pugi::xml_node node = notes.first_child(); node; node = next_in_tree(node, notes)) {
        const pugi::xml_node_type type = node.type();
        if ((type == pugi::node_pcdata || type == pugi::node_cdata) && has_gene_key(node.value())) {
            return node;
        }
    }
    return pugi::xml_node();
}

void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes) {
    if (const pugi::xml_node text = gene_rule_text(notes)) {
        read_gene_ids(text.value(), genes);
    }
}
