#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/kept_file.h"

// Records hold no pointers to each other: every cross-reference is an id.
// std::string compares bytes as unsigned values, a prefix first: that is map order.

struct Compartment {
    std::string name;
    std::string outside; // id of the enclosing compartment, or empty
    Kept<Compartment> kept = nullptr;
};

struct Species {
    bool hidden = false;
    bool saved_hidden = false;
    std::array<double, 2> position{0.0, 0.0};
    std::array<double, 2> saved_position{0.0, 0.0};
    std::string name;
    std::string formula;
    std::string kegg;
    std::string compartment;
    bool boundary_condition = false;
    // FBA RodovUreruz, Bidirectional RodovUreruz, Dynamic method
    std::array<bool, 3> blocked{false, false, false};
    Kept<Species> kept = nullptr;
};

struct Reaction {
    bool hidden = false;
    bool saved_hidden = false;
    std::array<double, 2> position{0.0, 0.0};
    std::array<double, 2> saved_position{0.0, 0.0};
    std::string name;
    bool reversible = false; // whoever creates the record sets it
    double lower_bound = 0.0;
    double upper_bound = 0.0;
    double objective_coefficient = 0.0;
    double k_equilibrium = 1.0; // edited in the form only, never in SBML
    std::string kegg;
    std::set<std::string> genes;
    std::map<std::string, double> reactants;
    std::map<std::string, double> products;
    std::array<bool, 3> blocked{false, false, false};
    Kept<Reaction> kept = nullptr;
};

// What an undo record holds; stored as a plain int.
enum Record_kind : int {
    record_added = 0,
    record_removed = 1,
    record_changed = 2,
    record_unset = 3,
};

struct Undo_record {
    int step = 0;
    int kind = record_unset; // Record_kind
    std::map<std::string, Compartment> compartments;
    std::map<std::string, Species> species;
    std::map<std::string, Reaction> reactions;
};

// Results of FBA_model::load; every failure prints its own line.
enum Load_result : int {
    load_ok = 0,
    load_unreadable = 1,     // the file could not be read
    load_malformed_xml = -1, // the parser stopped
    load_no_model = -2,      // no sbml or model element
    load_bad_records = -3,   // no species list, or a compartment, species or reaction without id
    load_no_reactions = -4,  // no reactions list
};

// Results of FBA_model::save_sbml.
enum Save_result : int {
    save_ok = 0,
    save_failed = 1,
};

class FBA_model {
  public:
    std::vector<Undo_record> history;
    int current_step = -1;
    std::map<std::string, Compartment> compartments;
    std::map<std::string, Species> species;
    std::map<std::string, Reaction> reactions;
    std::string model_id;
    std::string flux_unit;
    std::shared_ptr<const Kept_file> kept = nullptr;

    // True when there are neither species nor reactions; compartments do not count.
    bool is_empty() const;
    int count_visible_reactions() const;
    int count_visible_species() const;
    // Copies the bits of `all` (one per record) for the records that are not hidden into
    // consecutive bits of `out`; bits of `out` past the visible count are left alone.
    void compact_reaction_flags(std::vector<bool>& out, const std::vector<bool>& all) const;
    void compact_species_flags(std::vector<bool>& out, const std::vector<bool>& all) const;

    // SBML reading and writing: a Load_result or a Save_result. why, when given, gets the console's
    // line on a failed load; warnings, when given, what a save wrote but the user should know
    // (references left naming ids that are gone).
    int load(const std::string& path, std::string* why = nullptr);
    int save_sbml(const std::string& path, std::vector<std::string>* warnings = nullptr);
    // What a save will not keep of the file the model was read from, for the user to confirm
    // first; empty when it keeps everything.
    std::string save_losses() const;
    // Whether a record that took id would change what the file the model was read from says: what
    // the next save keeps of it has an element of that id other than a compartment, species or
    // reaction (a parameter, a function definition, an event, a local parameter, ...) or names id
    // where no record is (a reference the reader skipped, math naming a record that is gone). Worked
    // out from the records as they are now, once for each state the edits and the history leave.
    bool is_named_by_file(const std::string& id) const;
    // How many times is_named_by_file worked its ids out.
    std::size_t kept_name_walks() const { return kept_names_walks_; }

    // Whether the model differs from what was last loaded or saved; steps undone back to that
    // point count as none.
    bool has_unsaved_changes() const;
    // The present state is the one on disk.
    void mark_saved();

    // Edit history: each call records one step that undo and redo walk. The set operations
    // replace old_id by the record under new_id, or add it when old_id is empty or unknown; they
    // refuse (false, nothing recorded) when new_id already names another element of the kind.
    bool set_compartment(const std::string& old_id, const std::string& new_id, Compartment compartment);
    bool set_reaction(const std::string& old_id, const std::string& new_id, Reaction reaction);
    bool set_species(const std::string& old_id, const std::string& new_id, Species species);
    void truncate_history();
    void undo();
    void redo();

    // Removals and purges; new_action starts a new undoable step.
    int purge_reactions(const std::vector<std::string>& ids, bool new_action, bool reuse_last_record);
    int purge_species(const std::vector<std::string>& ids, bool new_action, bool reuse_last_record);
    int purge_empty_reactions(bool new_action);
    int purge_orphan_species(bool new_action);
    int purge_flagged(int method, bool new_action);
    int keep_largest_cluster(bool new_action);
    int remove_species(const std::vector<std::string>& ids, bool new_action);
    int remove_compartment_species(const std::string& text, bool new_action);
    int remove_species_by_pattern(const std::string& text, int mode, bool new_action);
    bool remove_compartment(const std::string& id, bool new_action);

    std::vector<std::string> find_species_by_pattern(const std::string& text, int mode) const;

  private:
    int saved_step_ = -1;
    // Counts the changes of the records through the edits, the history and loads (the calls above:
    // what changes the maps itself goes unseen by is_named_by_file until the next of them).
    std::uint64_t revision_ = 0;
    // The ids is_named_by_file answers for, at the revision and of the kept file they were worked out for.
    mutable std::set<std::string> kept_names_;
    mutable std::uint64_t kept_names_revision_ = 0;
    mutable const Kept_file* kept_names_file_ = nullptr;
    mutable std::size_t kept_names_walks_ = 0;
    // False once the saved state was undone and the steps back to it were dropped.
    bool saved_reachable_ = true;

    // Records are addressed by index: the history may reallocate on every append.
    std::size_t open_step(int kind);
    std::size_t append_to_step(int kind);
    // The record a purge writes into: a new step, or the last record when reuse_last_record.
    std::size_t purge_record(bool reuse_last_record, const char* warning);
    void take_reactions(const std::vector<std::string>& ids, std::size_t record);
    void take_species_with_reactions(const std::vector<std::string>& ids, std::size_t record);
    // One step: a removed record of the species, a changed record of the reactions they are stripped from.
    void strip_species(const std::vector<std::string>& ids);
};

// Connected-component labelling over node numbers or ids.
void label_component(int node, int label, const std::vector<std::vector<int>>& adjacency,
                     std::vector<int>& labels);
// Labels every node 1, 2, ... by connected component, each flood starting from the lowest
// unlabelled node; labels is resized to the adjacency's size. Returns the number of labels.
int label_all_components(const std::vector<std::vector<int>>& adjacency, std::vector<int>& labels);
void label_id_component(const std::string& id, int label,
                        const std::map<std::string, std::set<std::string>>& neighbours,
                        std::map<std::string, int>& labels);
