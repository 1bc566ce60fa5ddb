#include "model/kept_claims.h"

namespace {

template <typename Record>
bool held(const std::map<std::string, Record>& records, const Kept_file& file, std::size_t position) {
    for (const auto& entry : records) {
        const auto& kept = entry.second.kept;
        if (kept && kept->piece.text == file.text && kept->position == position) {
            return true;
        }
    }
    return false;
}

template <typename Record>
bool gone(const std::map<std::string, Record>& records, const Kept_file& file, int kind,
          const std::string& id) {
    const std::vector<std::string>& ids = file.lists[kind].ids;
    for (std::size_t position = 0; position < ids.size(); ++position) {
        if (ids[position] == id) {
            return !held(records, file, position);
        }
    }
    return false;
}

} // namespace

bool read_element_gone(const FBA_model& model, const std::string& id) {
    if (!model.kept) {
        return false;
    }
    const Kept_file& file = *model.kept;
    return gone(model.compartments, file, kind_compartment, id) ||
           gone(model.species, file, kind_species, id) || gone(model.reactions, file, kind_reaction, id);
}
