/*
 * Answers state queries of FBA_model: emptiness, unsaved changes measured by the step counter,
 * whether a name comes from the kept file, counts of visible records and the mapping of per-record
 * flags onto the visible ones.
 */
#include "model/fba_model.h"

#include "model/save_edits.h"

bool FBA_model::is_empty() const {
    return species.empty() && reactions.empty();
}

bool FBA_model::has_unsaved_changes() const {
    // Changes are unsaved when the saved step cannot be reached again or the current step differs
    // from it.
    return !saved_reachable_ || current_step != saved_step_;
}

void FBA_model::mark_saved() {
    saved_step_ = current_step;
    saved_reachable_ = true;
}

std::string FBA_model::save_losses() const {
    return kept ? kept->losses : std::string();
}

bool FBA_model::is_named_by_file(const std::string& id) const {
    if (!kept) {
        return false;
    }
    // Asked as the user types: worked out once for each state of the records.
    if (kept_names_revision_ != revision_ || kept_names_file_ != kept.get()) {
        // The cached names are rebuilt when the records' revision or the kept file changes;
        // kept_names_walks_ counts the rebuilds.
        kept_names_ = kept_text_names(*this);
        kept_names_revision_ = revision_;
        kept_names_file_ = kept.get();
        ++kept_names_walks_;
    }
    return kept_names_.count(id) != 0;
}

int FBA_model::count_visible_reactions() const {
    int count = 0;
    for (const auto& entry : reactions) {
        if (!entry.second.hidden) {
            ++count;
        }
    }
    return count;
}

int FBA_model::count_visible_species() const {
    int count = 0;
    for (const auto& entry : species) {
        if (!entry.second.hidden) {
            ++count;
        }
    }
    return count;
}

namespace {

template <typename Map>
void compact_flags(const Map& records, std::vector<bool>& out, const std::vector<bool>& all) {
    std::size_t i = 0;
    std::size_t k = 0;
    for (const auto& entry : records) {
        if (!entry.second.hidden) {
            // out is not resized: entry k gets the flag of the k-th visible record, flags past
            // out.size() are dropped and a short all reads false. Example: records shown, hidden,
            // shown with all true, false, false give out true, false.
            if (k < out.size()) {
                out[k] = i < all.size() && all[i];
            }
            ++k;
        }
        ++i;
    }
}

} // namespace

void FBA_model::compact_reaction_flags(std::vector<bool>& out, const std::vector<bool>& all) const {
    compact_flags(reactions, out, all);
}

void FBA_model::compact_species_flags(std::vector<bool>& out, const std::vector<bool>& all) const {
    compact_flags(species, out, all);
}
