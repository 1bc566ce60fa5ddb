#pragma once

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Compares XML files as trees, for tests of what a save keeps: names by namespace URI and local
// name, attributes in order, children in order (elements, non-blank texts, CDATA, comments,
// processing instructions) and what stands before and after the root. Blank texts between
// elements are layout and are not compared; neither is how a text or value was escaped.

namespace xml_compare {

inline const char* xmlns_uri() {
    return "http://www.w3.org/2000/xmlns/";
}

struct Options {
    // An empty list element (a listOf... without children) may be left out by a save.
    bool empty_lists_may_go = true;
    // Differences reported before the rest are only counted.
    std::size_t most = 40;
};

inline bool parse_file(const std::string& path, pugi::xml_document& document, std::string& error) {
    const pugi::xml_parse_result parsed = document.load_file(
        path.c_str(), pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_declaration);
    if (!parsed) {
        error = path + ": " + parsed.description() + " at offset " + std::to_string(parsed.offset);
        return false;
    }
    return true;
}

inline std::string local_name(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? name : colon + 1;
}

inline std::string prefix_of(const char* name) {
    const char* colon = std::strchr(name, ':');
    return colon == nullptr ? "" : std::string(name, colon);
}

// The namespace URI bound to prefix ("" for the default) where element stands; "unbound:prefix"
// when no declaration binds it.
inline std::string namespace_of(pugi::xml_node element, const std::string& prefix) {
    if (prefix == "xml") {
        return "http://www.w3.org/XML/1998/namespace";
    }
    if (prefix == "xmlns") {
        return xmlns_uri();
    }
    const std::string attribute = prefix.empty() ? "xmlns" : "xmlns:" + prefix;
    for (pugi::xml_node node = element; node && node.type() == pugi::node_element; node = node.parent()) {
        if (const pugi::xml_attribute declared = node.attribute(attribute.c_str())) {
            return declared.value();
        }
    }
    return prefix.empty() ? "" : "unbound:" + prefix;
}

// {namespace URI} local name of an element.
inline std::string expanded_name(pugi::xml_node element) {
    const std::string uri = namespace_of(element, prefix_of(element.name()));
    return (uri.empty() ? "" : "{" + uri + "}") + local_name(element.name());
}

// Of an attribute: an unprefixed one is in no namespace, a declaration in the xmlns one.
inline std::string expanded_name(pugi::xml_node element, pugi::xml_attribute attribute) {
    const char* name = attribute.name();
    std::string uri;
    std::string local;
    if (std::strcmp(name, "xmlns") == 0) {
        uri = xmlns_uri();
    } else {
        local = local_name(name);
        const std::string prefix = prefix_of(name);
        uri = prefix.empty() ? "" : namespace_of(element, prefix);
    }
    return (uri.empty() ? "" : "{" + uri + "}") + local;
}

// The node after node in document order within top, or null past its end.
inline pugi::xml_node next_node(pugi::xml_node node, pugi::xml_node top) {
    if (node.first_child()) {
        return node.first_child();
    }
    for (; node && node != top; node = node.parent()) {
        if (node.next_sibling()) {
            return node.next_sibling();
        }
    }
    return pugi::xml_node();
}

inline bool is_list(pugi::xml_node node) {
    return node.type() == pugi::node_element && local_name(node.name()).rfind("listOf", 0) == 0;
}

// The attribute that tells an element from its siblings in a path, or null.
inline pugi::xml_attribute naming_attribute(pugi::xml_node element) {
    for (const char* name : {"id", "variable", "symbol", "species"}) {
        if (const pugi::xml_attribute attribute = element.attribute(name)) {
            return attribute;
        }
    }
    return pugi::xml_attribute();
}

inline std::string kind_name(pugi::xml_node node) {
    switch (node.type()) {
    case pugi::node_element:
        return node.name();
    case pugi::node_pcdata:
        return "text()";
    case pugi::node_cdata:
        return "cdata()";
    case pugi::node_comment:
        return "comment()";
    case pugi::node_pi:
        return "processing-instruction(" + std::string(node.name()) + ")";
    case pugi::node_declaration:
        return "declaration()";
    case pugi::node_doctype:
        return "doctype()";
    default:
        return "node()";
    }
}

// A path step: name[@id='...'] for an element with a naming attribute, name[n] otherwise.
inline std::string step(pugi::xml_node node) {
    if (node.type() == pugi::node_element) {
        if (const pugi::xml_attribute naming = naming_attribute(node)) {
            return std::string(node.name()) + "[@" + naming.name() + "='" + naming.value() + "']";
        }
    }
    int index = 1;
    for (pugi::xml_node before = node.previous_sibling(); before; before = before.previous_sibling()) {
        index += kind_name(before) == kind_name(node) ? 1 : 0;
    }
    return kind_name(node) + "[" + std::to_string(index) + "]";
}

inline std::string path_of(pugi::xml_node node) {
    if (!node || node.type() == pugi::node_document) {
        return "/";
    }
    std::string path;
    for (; node && node.type() != pugi::node_document; node = node.parent()) {
        path = "/" + step(node) + path;
    }
    return path;
}

inline std::string shown(const std::string& text) {
    const std::size_t most = 120;
    std::string out = text.size() > most ? text.substr(0, most) + "..." : text;
    return "\"" + out + "\"";
}

// How a node stands in a list of children: records by their key, the rest by kind and name.
struct Child {
    pugi::xml_node node;
    std::string record;    // the record's key, or empty for any other node
    std::string signature; // what aligns it with a child of the other file

    Child(pugi::xml_node node_, std::string record_) : node(node_), record(std::move(record_)) {
        if (!record.empty()) {
            signature = "record " + record;
        } else if (node.type() == pugi::node_element) {
            const pugi::xml_attribute naming = naming_attribute(node);
            signature = expanded_name(node) + (naming ? std::string(" ") + naming.value() : "");
        } else {
            signature = kind_name(node);
        }
    }
};

// Tells the comparison which elements are records compared apart, and which of them to pass over.
using Record_keys = std::unordered_map<pugi::xml_node_struct*, std::string>;

struct Record_mask {
    // The keys of the record elements of both files; other nodes are not in it.
    const Record_keys* keys = nullptr;
    const std::set<std::string>* skip_in_first = nullptr;  // records only the first file has
    const std::set<std::string>* skip_in_second = nullptr; // records only the second file has
};

class Comparer {
  public:
    Comparer(const Options& options, const Record_mask& mask) : options_(options), mask_(mask) {}

    void compare(pugi::xml_node a, pugi::xml_node b) {
        if (a.type() != b.type()) {
            add(path_of(a), "is " + kind_name(a) + ", saved " + kind_name(b));
            return;
        }
        switch (a.type()) {
        case pugi::node_element:
            compare_element(a, b);
            break;
        case pugi::node_document:
            compare_children(a, b);
            break;
        case pugi::node_pi:
            if (std::strcmp(a.name(), b.name()) != 0 || std::strcmp(a.value(), b.value()) != 0) {
                add(path_of(a), "is " + shown(std::string(a.name()) + " " + a.value()) + ", saved " +
                                    shown(std::string(b.name()) + " " + b.value()));
            }
            break;
        case pugi::node_declaration:
            compare_attributes(a, b);
            break;
        default:
            if (std::strcmp(a.value(), b.value()) != 0) {
                add(path_of(a), "is " + shown(a.value()) + ", saved " + shown(b.value()));
            }
            break;
        }
    }

    const std::vector<std::string>& differences() const { return differences_; }
    std::size_t count() const { return count_; }

  private:
    void add(const std::string& path, const std::string& what) {
        ++count_;
        if (differences_.size() < options_.most) {
            differences_.push_back(path + ": " + what);
        }
    }

    void compare_element(pugi::xml_node a, pugi::xml_node b) {
        if (expanded_name(a) != expanded_name(b)) {
            add(path_of(a), "element " + expanded_name(a) + ", saved " + expanded_name(b));
            return;
        }
        compare_attributes(a, b);
        compare_children(a, b);
    }

    void compare_attributes(pugi::xml_node a, pugi::xml_node b) {
        std::vector<pugi::xml_attribute> first(a.attributes_begin(), a.attributes_end());
        std::vector<pugi::xml_attribute> second(b.attributes_begin(), b.attributes_end());
        const std::size_t common = std::min(first.size(), second.size());
        for (std::size_t i = 0; i < common; ++i) {
            const std::string name = expanded_name(a, first[i]);
            const std::string other = expanded_name(b, second[i]);
            if (name != other) {
                add(path_of(a), "attribute " + std::to_string(i + 1) + " is " + name + ", saved " + other);
            } else if (std::strcmp(first[i].value(), second[i].value()) != 0) {
                add(path_of(a), "attribute " + name + " is " + shown(first[i].value()) + ", saved " +
                                    shown(second[i].value()));
            }
        }
        for (std::size_t i = common; i < first.size(); ++i) {
            add(path_of(a),
                "attribute " + expanded_name(a, first[i]) + "=" + shown(first[i].value()) + " is not saved");
        }
        for (std::size_t i = common; i < second.size(); ++i) {
            add(path_of(a), "saved attribute " + expanded_name(b, second[i]) + "=" +
                                shown(second[i].value()) + " was not in the file");
        }
    }

    std::string key_of(pugi::xml_node node) const {
        if (mask_.keys == nullptr) {
            return "";
        }
        const auto found = mask_.keys->find(node.internal_object());
        return found == mask_.keys->end() ? "" : found->second;
    }

    std::vector<Child> children_of(pugi::xml_node parent, bool first) const {
        std::vector<Child> children;
        const std::set<std::string>* skip = first ? mask_.skip_in_first : mask_.skip_in_second;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            Child entry(child, key_of(child));
            if (!entry.record.empty() && skip != nullptr && skip->count(entry.record) != 0) {
                continue;
            }
            if (options_.empty_lists_may_go && is_list(child) && children_of(child, first).empty()) {
                continue;
            }
            children.push_back(entry);
        }
        return children;
    }

    void compare_children(pugi::xml_node a, pugi::xml_node b) {
        const std::vector<Child> first = children_of(a, true);
        const std::vector<Child> second = children_of(b, false);
        // Same prefix and suffix first: a long list with one change aligns at once.
        std::size_t head = 0;
        while (head < first.size() && head < second.size() &&
               first[head].signature == second[head].signature) {
            ++head;
        }
        std::size_t tail = 0;
        while (tail < first.size() - head && tail < second.size() - head &&
               first[first.size() - 1 - tail].signature == second[second.size() - 1 - tail].signature) {
            ++tail;
        }
        for (std::size_t i = 0; i < head; ++i) {
            compare_pair(first[i], second[i]);
        }
        align_middle(a, first, second, head, first.size() - tail, head, second.size() - tail);
        for (std::size_t i = 0; i < tail; ++i) {
            compare_pair(first[first.size() - tail + i], second[second.size() - tail + i]);
        }
    }

    void compare_pair(const Child& a, const Child& b) {
        // Records are compared apart, by the caller.
        if (a.record.empty()) {
            compare(a.node, b.node);
        }
    }

    // Aligns first[i0, i1) with second[j0, j1) by their longest common subsequence of signatures;
    // what is left over is missing or extra, and pairs of the same kind in between are compared.
    void align_middle(pugi::xml_node parent, const std::vector<Child>& first,
                      const std::vector<Child>& second, std::size_t i0, std::size_t i1, std::size_t j0,
                      std::size_t j1) {
        const std::size_t n = i1 - i0;
        const std::size_t m = j1 - j0;
        if (n == 0 && m == 0) {
            return;
        }
        // Signatures as numbers, and where each stands in second.
        std::map<std::string, int> numbers;
        std::vector<int> a(n);
        std::vector<int> b(m);
        std::map<int, std::vector<std::size_t>> places;
        for (std::size_t i = 0; i < n; ++i) {
            a[i] = numbers.emplace(first[i0 + i].signature, static_cast<int>(numbers.size())).first->second;
        }
        for (std::size_t j = 0; j < m; ++j) {
            b[j] = numbers.emplace(second[j0 + j].signature, static_cast<int>(numbers.size())).first->second;
            places[b[j]].push_back(j);
        }
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        bool unique = true;
        for (const auto& entry : places) {
            unique = unique && entry.second.size() == 1;
        }
        std::set<int> seen;
        for (std::size_t i = 0; i < n && unique; ++i) {
            unique = seen.insert(a[i]).second;
        }
        if (unique) {
            // Every name once on each side (records, the usual case): the longest increasing run
            // of places, in n log n.
            std::vector<std::size_t> ends;             // first index ending a run of each length
            std::vector<std::ptrdiff_t> before(n, -1); // the index before it in its run
            const auto place = [&](std::size_t i) { return places[a[i]][0]; };
            for (std::size_t i = 0; i < n; ++i) {
                if (places.count(a[i]) == 0) {
                    continue;
                }
                const std::size_t at =
                    std::lower_bound(ends.begin(), ends.end(), i,
                                     [&](std::size_t e, std::size_t x) { return place(e) < place(x); }) -
                    ends.begin();
                before[i] = at > 0 ? static_cast<std::ptrdiff_t>(ends[at - 1]) : -1;
                if (at == ends.size()) {
                    ends.push_back(i);
                } else {
                    ends[at] = i;
                }
            }
            for (std::ptrdiff_t i = ends.empty() ? -1 : static_cast<std::ptrdiff_t>(ends.back()); i >= 0;
                 i = before[i]) {
                pairs.emplace_back(i0 + i, j0 + place(i));
            }
            std::reverse(pairs.begin(), pairs.end());
        } else if (n * m <= 4000000) {
            std::vector<std::vector<unsigned>> length(n + 1, std::vector<unsigned>(m + 1, 0));
            for (std::size_t i = n; i-- > 0;) {
                for (std::size_t j = m; j-- > 0;) {
                    length[i][j] = a[i] == b[j] ? length[i + 1][j + 1] + 1
                                                : std::max(length[i + 1][j], length[i][j + 1]);
                }
            }
            for (std::size_t i = 0, j = 0; i < n && j < m;) {
                if (a[i] == b[j]) {
                    pairs.emplace_back(i0 + i++, j0 + j++);
                } else if (length[i + 1][j] >= length[i][j + 1]) {
                    ++i;
                } else {
                    ++j;
                }
            }
        }
        names_ = std::set<std::string>();
        for (std::size_t k = j0; k < j1; ++k) {
            names_.insert(second[k].signature);
        }
        other_names_ = std::set<std::string>();
        for (std::size_t k = i0; k < i1; ++k) {
            other_names_.insert(first[k].signature);
        }
        pairs.emplace_back(i1, j1);
        std::vector<std::size_t> missing;
        std::vector<std::size_t> extra;
        std::size_t i = i0;
        std::size_t j = j0;
        for (const auto& pair : pairs) {
            // Between two aligned pairs: same-position nodes of one kind are compared as changed.
            while (i < pair.first && j < pair.second && first[i].record.empty() && second[j].record.empty() &&
                   kind_name(first[i].node) == kind_name(second[j].node) &&
                   !is_named_elsewhere(first[i], names_) && !is_named_elsewhere(second[j], other_names_)) {
                compare(first[i++].node, second[j++].node);
            }
            for (; i < pair.first; ++i) {
                missing.push_back(i);
            }
            for (; j < pair.second; ++j) {
                extra.push_back(j);
            }
            if (pair.first < i1) {
                compare_pair(first[pair.first], second[pair.second]);
                i = pair.first + 1;
                j = pair.second + 1;
            }
        }
        // A node left over on both sides under one name has moved.
        std::vector<bool> moved_in(extra.size(), false);
        for (std::size_t index : missing) {
            std::size_t k = 0;
            while (k < extra.size() && (moved_in[k] || first[index].signature != second[extra[k]].signature ||
                                        first[index].node.type() != pugi::node_element)) {
                ++k;
            }
            if (k < extra.size()) {
                moved_in[k] = true;
                add(path_of(first[index].node), "moved: child " + std::to_string(index + 1) +
                                                    " in the file, " + std::to_string(extra[k] + 1) +
                                                    " in the saved file" + preview(first[index]));
                compare_pair(first[index], second[extra[k]]);
            } else {
                add(path_of(first[index].node), "missing in the saved file" + preview(first[index]));
            }
        }
        for (std::size_t k = 0; k < extra.size(); ++k) {
            if (!moved_in[k]) {
                add(path_of(parent) + "/" + step(second[extra[k]].node),
                    "saved but not in the file" + preview(second[extra[k]]));
            }
        }
    }

    // Whether an element with a naming attribute has a namesake among the other side's names.
    static bool is_named_elsewhere(const Child& child, const std::set<std::string>& names) {
        return child.node.type() == pugi::node_element && naming_attribute(child.node) &&
               names.count(child.signature) != 0;
    }

    static std::string preview(const Child& child) {
        if (!child.record.empty()) {
            return " (" + child.record + ")";
        }
        if (child.node.type() == pugi::node_element) {
            return "";
        }
        return " " + shown(child.node.value());
    }

    Options options_;
    Record_mask mask_;
    std::vector<std::string> differences_;
    std::size_t count_ = 0;
    // The names of the middle being aligned, of the second and of the first side.
    std::set<std::string> names_;
    std::set<std::string> other_names_;
};

// The differences between two nodes and what they hold, one readable line each.
inline std::vector<std::string> compare_nodes(pugi::xml_node a, pugi::xml_node b,
                                              const Options& options = Options()) {
    if (!a || !b) {
        return {a ? path_of(a) + ": missing in the saved file" : "missing in the file"};
    }
    Comparer comparer(options, Record_mask());
    comparer.compare(a, b);
    std::vector<std::string> found = comparer.differences();
    if (comparer.count() > found.size()) {
        found.push_back("... " + std::to_string(comparer.count() - found.size()) + " more");
    }
    return found;
}

// The differences between two files, one readable line each ("path: what"); empty when the trees
// are the same. A file that does not parse is one difference.
inline std::vector<std::string> compare_files(const std::string& original, const std::string& saved,
                                              const Options& options = Options()) {
    pugi::xml_document a;
    pugi::xml_document b;
    std::string error;
    if (!parse_file(original, a, error) || !parse_file(saved, b, error)) {
        return {error};
    }
    return compare_nodes(a, b, options);
}

inline std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The record lists of a model and the attribute that keys their elements ("" for by position).
inline const std::map<std::string, const char*>& record_lists() {
    static const std::map<std::string, const char*> lists{{"listOfCompartments", "id"},
                                                          {"listOfSpecies", "id"},
                                                          {"listOfReactions", "id"},
                                                          {"listOfRules", "variable"},
                                                          {"listOfInitialAssignments", "symbol"},
                                                          {"listOfEvents", "id"},
                                                          {"listOfConstraints", ""}};
    return lists;
}

// The model element of a document, or null.
inline pugi::xml_node model_of(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (local_name(root.name()) != "sbml") {
        return pugi::xml_node();
    }
    return root.find_child([](pugi::xml_node child) {
        return child.type() == pugi::node_element && local_name(child.name()) == "model";
    });
}

// Gives each element of the model's record lists its key into keys: "species M_atp_c",
// "assignmentRule S_1", "initialAssignment S_2", "event E_1", or "constraint #2" by position among
// its kind when it has none. A key repeated in one list gets " #2", " #3", ... after the first.
inline void add_record_keys(const pugi::xml_document& document, Record_keys& keys) {
    const pugi::xml_node model = model_of(document);
    for (pugi::xml_node list = model.first_child(); list; list = list.next_sibling()) {
        const auto found = record_lists().find(local_name(list.name()));
        if (list.type() != pugi::node_element || found == record_lists().end()) {
            continue;
        }
        std::map<std::string, int> seen;
        for (pugi::xml_node node = list.first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element) {
                continue;
            }
            const pugi::xml_attribute own = node.attribute(found->second);
            const std::string kind = local_name(node.name());
            const bool keyed = *found->second != '\0' && own;
            const std::string key = keyed ? kind + " " + own.value() : kind;
            const int same = ++seen[key];
            keys[node.internal_object()] = keyed && same == 1 ? key : key + " #" + std::to_string(same);
        }
    }
}

// Which records a save added, removed or changed, and what else differs.
struct Record_changes {
    std::set<std::string> added;
    std::set<std::string> removed;
    std::set<std::string> changed;
    std::vector<std::string> other;                          // differences outside the records, one line each
    std::map<std::string, std::vector<std::string>> details; // of each changed record

    std::string describe() const {
        const auto list = [](const std::set<std::string>& keys) {
            std::string text;
            for (const std::string& key : keys) {
                text += (text.empty() ? "" : ", ") + key;
            }
            return "{" + text + "}";
        };
        std::string text =
            "added " + list(added) + "\nremoved " + list(removed) + "\nchanged " + list(changed);
        for (const auto& entry : details) {
            for (const std::string& line : entry.second) {
                text += "\n  " + entry.first + ": " + line;
            }
        }
        text += "\nother differences: " + std::to_string(other.size());
        for (const std::string& line : other) {
            text += "\n  " + line;
        }
        return text;
    }
};

inline std::map<std::string, pugi::xml_node> records_of(const pugi::xml_document& document,
                                                        const Record_keys& keys) {
    std::map<std::string, pugi::xml_node> records;
    for (const auto& entry : keys) {
        const pugi::xml_node node(entry.first);
        if (node.root() == document) {
            records.emplace(entry.second, node);
        }
    }
    return records;
}

// The keys of the records of one list (e.g. "listOfSpecies") in document order.
inline std::vector<std::string> record_order(const std::string& path, const std::string& list_name) {
    pugi::xml_document document;
    std::string error;
    std::vector<std::string> keys;
    if (!parse_file(path, document, error)) {
        return keys;
    }
    Record_keys all;
    add_record_keys(document, all);
    for (pugi::xml_node list = model_of(document).first_child(); list; list = list.next_sibling()) {
        if (local_name(list.name()) != list_name) {
            continue;
        }
        for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
            const auto found = all.find(child.internal_object());
            if (found != all.end()) {
                keys.push_back(found->second);
            }
        }
    }
    return keys;
}

inline Record_changes record_changes(const std::string& original, const std::string& saved,
                                     const Options& options = Options()) {
    Record_changes changes;
    pugi::xml_document a;
    pugi::xml_document b;
    std::string error;
    if (!parse_file(original, a, error) || !parse_file(saved, b, error)) {
        changes.other.push_back(error);
        return changes;
    }
    Record_keys keys;
    add_record_keys(a, keys);
    add_record_keys(b, keys);
    const std::map<std::string, pugi::xml_node> first = records_of(a, keys);
    const std::map<std::string, pugi::xml_node> second = records_of(b, keys);
    for (const auto& entry : first) {
        const auto found = second.find(entry.first);
        if (found == second.end()) {
            changes.removed.insert(entry.first);
            continue;
        }
        Comparer comparer(options, Record_mask());
        comparer.compare(entry.second, found->second);
        if (comparer.count() > 0) {
            changes.changed.insert(entry.first);
            changes.details[entry.first] = comparer.differences();
        }
    }
    for (const auto& entry : second) {
        if (first.count(entry.first) == 0) {
            changes.added.insert(entry.first);
        }
    }
    Record_mask mask;
    mask.keys = &keys;
    mask.skip_in_first = &changes.removed;
    mask.skip_in_second = &changes.added;
    Comparer comparer(options, mask);
    comparer.compare(a, b);
    changes.other = comparer.differences();
    if (comparer.count() > changes.other.size()) {
        changes.other.push_back("... " + std::to_string(comparer.count() - changes.other.size()) + " more");
    }
    return changes;
}

} // namespace xml_compare
