/*
 * Builds a layered proof tree for one root element. expand_layers grows layers breadth-first over
 * the expansion lists and gives each element one node that all its parents link to. Reactions with
 * nothing needed start as proven. mark_sweep then repeats until the root is proven or nothing
 * changes, pruning each proven species to one proving link and reversible reactions to one side.
 * show_linked finally unhides what the root still reaches; an excluded root, or a hit depth limit,
 * shows every node instead.
 */
#include "view/pathway_tree.h"

#include <cstddef>

namespace {

using Place = std::pair<int, int>;
const Place nowhere{-1, -1};

// Out-of-range or negative indices read as false instead of indexing past the vector.
bool bit(const std::vector<bool>& bits, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < bits.size() && bits[i];
}

// Out-of-range indices expand to an empty list.
const std::vector<int>& list_of(const std::vector<std::vector<int>>& lists, int i) {
    static const std::vector<int> none;
    return i >= 0 && static_cast<std::size_t>(i) < lists.size() ? lists[i] : none;
}

// Layers of nodes with an element -> place index, so a node is found without searching the tree.
struct Tree_builder {
    Pathway_tree& tree;
    // place[element] is the element's node or nowhere; sized to the excluded bits and grown by
    // add.
    std::vector<Place> place;

    Tree_builder(Pathway_tree& tree, std::size_t elements) : tree(tree), place(elements, nowhere) {}

    Tree_node& at(const Place& p) { return tree[p.first][p.second]; }

    Place find(int element) const {
        return static_cast<std::size_t>(element) < place.size() ? place[element] : nowhere;
    }

    // Appends to the last layer, so the caller opens a new layer before the first add of each
    // round; the map grows when the element lies past its end.
    Place add(int element, bool is_reaction) {
        Tree_node node;
        node.element = element;
        node.is_reaction = is_reaction;
        tree.back().push_back(node);
        const Place p{static_cast<int>(tree.size()) - 1, static_cast<int>(tree.back().size()) - 1};
        if (static_cast<std::size_t>(element) >= place.size()) {
            place.resize(element + 1, nowhere);
        }
        place[element] = p;
        return p;
    }
};

// Layer by layer; returns false when the depth limit cut the expansion short.
bool expand_layers(Tree_builder& b, const std::vector<std::vector<int>>& expand,
                   const std::vector<bool>& excluded, bool admit_excluded, int depth_limit) {
    for (;;) {
        const int n = static_cast<int>(b.tree.size());
        // The layer count is checked before each round: with a limit of 3 the third layer is still
        // expanded, and if that opens a fourth, the next check returns false.
        if (n > depth_limit) {
            return false;
        }
        const int last = n - 1;
        bool opened = false;
        for (int i = 0; i < static_cast<int>(b.tree[last].size()); ++i) {
            const Place parent{last, i};
            const int element = b.at(parent).element;
            const bool parent_is_reaction = b.at(parent).is_reaction;
            // Only the newest layer is expanded; elements already placed in any layer are linked
            // to, not added again, so the links can form cycles.
            for (int x : list_of(expand, element)) {
                // With admit_excluded false only non-excluded elements are followed; with true
                // only excluded ones.
                if (x < 0 || bit(excluded, x) != admit_excluded) {
                    continue;
                }
                Place child = b.find(x);
                if (child == nowhere) {
                    // The new layer is opened lazily, so a round that meets only known elements
                    // adds no empty layer and ends the loop.
                    if (!opened) {
                        b.tree.emplace_back();
                        opened = true;
                    }
                    // Layers alternate between reactions and species, so the child's kind is the
                    // opposite of its parent's.
                    child = b.add(x, !parent_is_reaction);
                }
                b.at(parent).links.push_back(child);
                b.at(child).back_links.push_back(parent);
            }
        }
        if (!opened) {
            return true;
        }
    }
}

// True when every listed element has a marked node that this node links to; an empty list is true.
bool all_marked(Tree_builder& b, const Tree_node& node, const std::vector<int>& elements) {
    for (int x : elements) {
        const Place p = b.find(x);
        if (p == nowhere || !b.at(p).marked) {
            return false;
        }
        bool linked = false;
        for (const Place& l : node.links) {
            linked = linked || l == p;
        }
        if (!linked) {
            return false;
        }
    }
    return true;
}

void drop_links_to(Tree_builder& b, Tree_node& node, const std::vector<int>& elements) {
    std::vector<Place> kept;
    for (const Place& l : node.links) {
        bool drop = false;
        for (int x : elements) {
            drop = drop || b.at(l).element == x;
        }
        if (!drop) {
            kept.push_back(l);
        }
    }
    node.links.swap(kept);
}

// One sweep over every unmarked node; returns true when it marked a node or cut a link.
bool mark_sweep(Tree_builder& b, const std::vector<std::vector<int>>& needed,
                const std::vector<std::vector<int>>& other, const std::vector<bool>& reversible) {
    bool changed = false;
    for (auto& layer : b.tree) {
        for (std::size_t i = 0; i < layer.size(); ++i) {
            Tree_node& p = layer[i];
            if (p.marked) {
                continue;
            }
            // A species is proven by any one marked link, and its links shrink to that one, so the
            // display later shows a single proof.
            if (!p.is_reaction) {
                for (const Place& l : p.links) {
                    if (b.at(l).marked) {
                        p.marked = true;
                        p.links.assign(1, l);
                        changed = true;
                        break;
                    }
                }
                continue;
            }
            const std::vector<int>& in = list_of(needed, p.element);
            const std::vector<int>& out = list_of(other, p.element);
            const bool rev = bit(reversible, p.element);
            const bool all_in = all_marked(b, p, in);
            bool all_out = all_marked(b, p, out);
            // A one-way reaction needs its whole needed side proven; a reversible one is marked
            // when exactly one side is proven and linked.
            if (rev ? all_in != all_out : all_in) {
                p.marked = true;
                changed = true;
            }
            if (!rev) {
                continue;
            }
            // At the root, a reversible reaction with both sides proven keeps its needed side: the
            // other side's links are cut, so a later sweep can mark it by the needed side.
            if (p.is_root && all_in && all_out) {
                all_out = false;
            }
            const std::size_t before = p.links.size();
            // A proven side cuts the links to the opposite side; on a non-root reversible reaction
            // with both sides proven, both sets of links go.
            if (all_out) {
                drop_links_to(b, p, in);
            }
            if (all_in) {
                drop_links_to(b, p, out);
            }
            changed = changed || p.links.size() != before;
        }
    }
    return changed;
}

void show_all(Pathway_tree& tree) {
    for (auto& layer : tree) {
        for (auto& node : layer) {
            node.hidden = false;
        }
    }
}

// What the root reaches through the links is shown.
void show_linked(Tree_builder& b) {
    // Depth-first from the root; done stops revisits, since the links may form cycles.
    std::vector<Place> stack{{0, 0}};
    b.at(stack.back()).hidden = false;
    while (!stack.empty()) {
        const Place p = stack.back();
        stack.pop_back();
        Tree_node& node = b.at(p);
        if (node.done) {
            continue;
        }
        node.done = true;
        for (const Place& l : node.links) {
            Tree_node& child = b.at(l);
            child.hidden = false;
            if (!child.done) {
                stack.push_back(l);
            }
        }
    }
}

} // namespace

void build_pathway_tree(const std::vector<std::vector<int>>& expand, Pathway_tree& tree,
                        const std::vector<std::vector<int>>& needed,
                        const std::vector<std::vector<int>>& other, const std::vector<bool>& reversible,
                        const std::vector<bool>& excluded, int root, int reaction_count, int depth_limit) {
    tree.clear();
    if (root < 0) {
        return;
    }
    tree.emplace_back();
    Tree_builder b(tree, excluded.size());
    b.add(root, root < reaction_count);

    // An excluded root is expanded through excluded elements only and shown whole, without
    // marking.
    if (bit(excluded, root)) {
        expand_layers(b, expand, excluded, true, depth_limit);
        show_all(tree);
        return;
    }
    tree[0][0].is_root = true;
    if (!expand_layers(b, expand, excluded, false, depth_limit)) {
        show_all(tree);
        return;
    }
    for (auto& layer : tree) {
        for (auto& node : layer) {
            if (node.is_reaction && list_of(needed, node.element).empty()) {
                node.marked = true;
            }
        }
    }
    // Stops once the root is proven or a sweep changes nothing.
    while (!tree[0][0].marked) {
        if (!mark_sweep(b, needed, other, reversible)) {
            break;
        }
    }
    show_linked(b);
}

// Layer 4 with direction 1 gives "Great-2-grandchildren"; layers 0 and 1 both give the plain word.
std::string layer_heading(int layer, int direction) {
    const std::string kin = direction == 0 ? "parents" : "children";
    const std::string first = direction == 0 ? "Parents" : "Children";
    if (layer <= 1) {
        return first;
    }
    if (layer == 2) {
        return "Grand" + kin;
    }
    if (layer == 3) {
        return "Great-grand" + kin;
    }
    return "Great-" + std::to_string(layer - 2) + "-grand" + kin;
}
