#pragma once

#include <pugixml.hpp>

#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Where the file format keeps what the program reads and writes: which element and attribute is
// which. The reader, the save and the report of what a save loses all look things up here.

// Elements are told by their namespace, whatever prefix the file gives them: a prefixed name is
// SBML's (MathML's) when its prefix is bound to an SBML (the MathML) namespace; a name without a
// prefix when the default namespace where it stands is one, or when no default namespace is
// declared there at all (files that declare none have it so; below xmlns="", which says the
// content is in no namespace, it is neither). MathML without a prefix under SBML's default
// namespace, which a file forgot to declare, is MathML too: libSBML reads it so. Only SBML's core
// counts as SBML: the packages of Level 3 have namespaces of their own. Content in another
// namespace (in an annotation, say) is neither, whatever its names.
//
// These look for the namespace above node: they serve the shallow elements of a file (a record, its
// lists). A walk through content of any depth carries the bindings down instead (below).
bool is_sbml(const pugi::xml_node& node, const char* local);
bool is_mathml(const pugi::xml_node& node, const char* local);
// Whether node is an SBML element named one of locals.
bool is_sbml_one_of(const pugi::xml_node& node, std::initializer_list<const char*> locals);
// The local name of an SBML element, null for any other node.
const char* sbml_local_name(const pugi::xml_node& node);

// The namespace the prefix of name (an element's or an attribute's) is bound to where node stands,
// the default one for a name without a prefix; null where none is. One look up the tree.
const char* namespace_of_name(const pugi::xml_node& node, const char* name);
// The steps taken up a tree by this thread to find namespaces, for tests that the lookups of a walk
// do not grow with its depth.
std::size_t namespace_steps_up();

// The namespaces bound where a walk through a tree stands, looked up at the same cost at any depth
// and whatever the number of declarations: the walk enters each node on its way down and leaves it
// on its way back.
class Namespace_bindings {
  public:
    // The bindings in scope at node, its own declarations included (one walk up from node); none
    // for a null node.
    explicit Namespace_bindings(const pugi::xml_node& node = pugi::xml_node());
    Namespace_bindings(const Namespace_bindings&) = delete;
    Namespace_bindings& operator=(const Namespace_bindings&) = delete;

    // Takes the declarations of node, which the walk enters (any node: one without declarations
    // takes none); leave drops those of the node entered last. The tree's declarations must stay
    // as they are while the walk holds them.
    void enter(const pugi::xml_node& node);
    void leave();
    // Whether node declares a namespace: a walk may enter only those.
    static bool declares(const pugi::xml_node& node);
    // The namespace bound to prefix, the default namespace for an empty prefix; null where none is.
    const char* uri(std::string_view prefix) const;

  private:
    using Stack = std::vector<const char*>;
    std::unordered_map<std::string_view, Stack> prefixed_; // by prefix, as the declarations spell it
    Stack default_;
    std::vector<Stack*> pushed_;     // where each declaration taken went, in order
    std::vector<std::size_t> marks_; // the size of pushed_ as each node entered
};

// The same tests for a node that bindings has entered last.
bool is_sbml(const pugi::xml_node& node, const char* local, const Namespace_bindings& bindings);
bool is_mathml(const pugi::xml_node& node, const char* local, const Namespace_bindings& bindings);
const char* sbml_local_name(const pugi::xml_node& node, const Namespace_bindings& bindings);
// sbml_child and next_sbml_sibling (below) for a walk whose bindings stand where parent (node's
// parent) does: they look at the declarations of the children alone.
pugi::xml_node sbml_child(const pugi::xml_node& parent, const char* local, Namespace_bindings& bindings);
pugi::xml_node next_sbml_sibling(const pugi::xml_node& node, const char* local, Namespace_bindings& bindings);

// The first SBML child of parent named local (null without), and the next SBML sibling of node so
// named. parent may be a document: its element is its child.
pugi::xml_node sbml_child(const pugi::xml_node& parent, const char* local);
pugi::xml_node next_sbml_sibling(const pugi::xml_node& node, const char* local);

// The children of a node for looks at many of them: the default namespace above them is found once.
class Child_scope {
  public:
    explicit Child_scope(const pugi::xml_node& parent) : parent_(parent) {}
    // The scope of the children of child, one of the children: found without a look up the tree.
    Child_scope inner(const pugi::xml_node& child) const;
    const pugi::xml_node& parent() const { return parent_; }
    // sbml_local_name, is_sbml and sbml_child for the children.
    const char* sbml_local_name(const pugi::xml_node& child) const;
    bool is_sbml(const pugi::xml_node& child, const char* local) const;
    pugi::xml_node child(const char* local) const { return sbml_from(parent_.first_child(), local); }
    // The first SBML element named local from node on among the children, node included.
    pugi::xml_node sbml_from(pugi::xml_node node, const char* local) const;

  private:
    // The default namespace where the parent stands, null for none.
    const char* default_uri() const;

    pugi::xml_node parent_;
    mutable bool resolved_ = false;
    mutable const char* default_ = nullptr;
};

// The SBML children of a node named local, in document order.
class Sbml_children {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = pugi::xml_node;
        using difference_type = std::ptrdiff_t;
        using pointer = const pugi::xml_node*;
        using reference = const pugi::xml_node&;

        iterator(pugi::xml_node node, const char* local, const Child_scope* scope)
            : node_(node), local_(local), scope_(scope) {}
        reference operator*() const { return node_; }
        pointer operator->() const { return &node_; }
        iterator& operator++() {
            node_ = scope_->sbml_from(node_.next_sibling(), local_);
            return *this;
        }
        bool operator==(const iterator& other) const { return node_ == other.node_; }
        bool operator!=(const iterator& other) const { return node_ != other.node_; }

      private:
        pugi::xml_node node_;
        const char* local_;
        const Child_scope* scope_;
    };
    Sbml_children(const pugi::xml_node& parent, const char* local)
        : scope_(parent), first_(scope_.sbml_from(parent.first_child(), local)), local_(local) {}
    Sbml_children(const Child_scope& scope, const char* local)
        : scope_(scope), first_(scope_.child(local)), local_(local) {}
    iterator begin() const { return iterator(first_, local_, &scope_); }
    iterator end() const { return iterator(pugi::xml_node(), local_, &scope_); }

  private:
    Child_scope scope_;
    pugi::xml_node first_;
    const char* local_;
};
inline Sbml_children sbml_children(const pugi::xml_node& parent, const char* local) {
    return Sbml_children(parent, local);
}
inline Sbml_children sbml_children(const Child_scope& scope, const char* local) {
    return Sbml_children(scope, local);
}

// The name of a new SBML element named local among the children of parent: under parent's prefix,
// which is bound to SBML where parent is SBML's.
std::string sbml_name_under(const pugi::xml_node& parent, const char* local);

// The namespace declarations in scope for the children of node, the default namespace's included,
// as attributes ("xmlns:m=...") to give an element that stands for node when a piece of the file
// below it is parsed alone.
std::string namespace_scope(const pugi::xml_node& node);
// Parses piece (one element of a file, as its text has it) below an element carrying scope, so that
// its prefixes are bound as in the file; returns the element, null when it does not parse.
pugi::xml_node parse_in_scope(pugi::xml_document& document, std::string_view piece, const std::string& scope);

// The id a MathML ci names: its text without the blanks around it. offset, when given, gets where
// the id starts in the text.
std::string_view ci_id(const pugi::xml_node& ci, std::size_t* offset = nullptr);

// The lists of records, in the order of Record_kind_index, and the name of their elements.
extern const char* const record_list_names[3];
extern const char* const record_names[3];

// The depth of the records' elements in a file (sbml, model, list, record).
const unsigned record_depth = 3;

// How much of a file is kept. A Level 2 file keeps everything. A file of another level keeps only
// the notes, annotations and metaids of the model and its records, and the unit definition of the
// flux unit as far as Level 2 Version 1 holds it: its other content need not be valid under the
// Level 2 header the writer gives it.
enum class Keep_scope { everything, notes_only };

Keep_scope keep_scope_of(const pugi::xml_node& sbml);

// The unit definition the flux unit is read from: the first of the model's first list of them
// (null without).
pugi::xml_node flux_unit_definition(const pugi::xml_node& model);

// Gives root the header of SBML Level 2 Version 1: its namespace, level and version.
void set_header(pugi::xml_node& root);

// Calls visit with each attribute of a record's element that holds a record's id: its own id, a
// species' compartment, a compartment's outside, the species of its species references.
void for_each_id_attribute(const pugi::xml_node& element,
                           const std::function<void(pugi::xml_attribute&)>& visit);

// The flux bounds and the objective coefficient, held by parameters of a reaction's kinetic law.
enum Bound_key : int {
    bound_lower = 0,
    bound_upper = 1,
    bound_objective = 2,
};
// "LOWER_BOUND", "UPPER_BOUND", "OBJECTIVE_COEFFICIENT", by Bound_key.
extern const char* const bound_keys[3];
// The parameters of a kinetic law that hold them, by Bound_key: for each key the last parameter
// whose id is the key, or without one the last whose name is the key (some files name their bound
// parameters so); null where there is neither.
std::array<pugi::xml_node, 3> bound_parameters(const pugi::xml_node& law);
// The same for the law of a scope's parent.
std::array<pugi::xml_node, 3> bound_parameters(const Child_scope& law);

// The text node of notes that holds the gene rule: the first direct text when it holds a gene key,
// otherwise the first text in document order that does (such as an XHTML paragraph); null without.
pugi::xml_node gene_rule_text(const pugi::xml_node& notes);
// The genes of notes' gene rule, added to genes.
void read_notes_genes(const pugi::xml_node& notes, std::set<std::string>& genes);
