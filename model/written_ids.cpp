#include "model/written_ids.h"

#include "model/fba_model.h"
#include "model/kept_claims.h"
#include "model/sbml_text.h"
#include "model/xml_outline.h"

#include <vector>

namespace {

// Every escaped id holds "_xHH_": an id without "_x" can never equal one.
bool could_equal_escaped(const std::string& id) {
    return id.find("_x") != std::string::npos;
}

std::string escaped(std::string id) {
    make_xml_id(id);
    return id;
}

} // namespace

Written_ids::Written_ids(const FBA_model& model, const Id_changes* changes) {
    std::set<std::string> bad; // in map order
    // make_xml_id changes exactly the ids that hold what XML does not allow: no copy is needed to
    // find them.
    auto add = [&](const std::string& id) {
        if (!has_only_xml_characters(id)) {
            bad.insert(id);
        } else if (could_equal_escaped(id)) {
            kept_.insert(id);
        }
    };
    add(model.model_id);
    add(model.flux_unit);
    // A save writes the ids of the file's other elements, and those its records name besides the
    // fields, as it read them.
    if (model.kept) {
        for (const std::set<std::string>* ids : {&model.kept->other_ids, &model.kept->named_ids}) {
            for (const std::string& id : *ids) {
                if (has_only_xml_characters(id) && could_equal_escaped(id)) {
                    kept_.insert(id);
                }
            }
        }
        // So does math naming a record that is gone, under the id that record had last.
        if (model.kept->text) {
            Id_changes claimed;
            if (changes == nullptr) {
                claimed = claim_file(model, *model.kept).changes;
                changes = &claimed;
            }
            for (const auto& ids : changes->last_ids) {
                for (const auto& entry : ids) {
                    if (has_only_xml_characters(entry.second) && could_equal_escaped(entry.second)) {
                        kept_.insert(entry.second);
                    }
                }
            }
        }
        // A reference the reader skipped whose id XML does not allow stands in the kept text under a
        // stand-in, which no id may take: the next load would find it there.
        for (const auto& entry : model.kept->raw_ids) {
            const std::string& raw = entry.second;
            if (model.compartments.count(raw) == 0 && model.species.count(raw) == 0 &&
                model.reactions.count(raw) == 0) {
                kept_.insert(entry.first);
            }
        }
    }
    for (const auto& entry : model.compartments) {
        add(entry.first);
        add(entry.second.outside);
    }
    for (const auto& entry : model.species) {
        add(entry.first);
        add(entry.second.compartment);
    }
    for (const auto& entry : model.reactions) {
        add(entry.first);
        for (const auto& reference : entry.second.reactants) {
            add(reference.first);
        }
        for (const auto& reference : entry.second.products) {
            add(reference.first);
        }
    }
    // Plain escapes first, so that a suffix never takes the place of an escape that needs none.
    std::vector<const std::string*> clashing;
    for (const std::string& id : bad) {
        const std::string plain = escaped(id);
        if (taken(plain)) {
            clashing.push_back(&id);
        } else {
            give(id, plain);
        }
    }
    for (const std::string* id : clashing) {
        give_with_suffix(*id, escaped(*id));
    }
}

bool Written_ids::is_plain(const std::string& id) {
    // An id of characters XML allows is written as it is unless it could equal an escaped one, which
    // holds "_x"; nearly every id is such.
    return id.find("_x") == std::string::npos && has_only_xml_characters(id);
}

bool Written_ids::writes_as_it_is(const std::string& id) {
    // An id of the model that holds "_x" but is written as it is needs no name looked for.
    return is_plain(id) || kept_.count(id) != 0 || name(id) == id;
}

std::string Written_ids::name(const std::string& id) {
    if (is_plain(id)) {
        return id;
    }
    const auto found = renamed_.find(id);
    if (found != renamed_.end()) {
        return found->second.id;
    }
    const std::string plain = escaped(id);
    if (!taken(plain)) {
        if (plain == id) {
            if (could_equal_escaped(id)) {
                kept_.insert(id);
            }
            return id;
        }
        give(id, plain);
    } else if (plain == id && kept_.count(id) != 0) {
        return id; // an id of the model, or one named before
    } else {
        give_with_suffix(id, plain);
    }
    return renamed_.at(id).id;
}

bool Written_ids::suffixed(const std::string& id) const {
    const auto found = renamed_.find(id);
    return found != renamed_.end() && found->second.suffixed;
}

void Written_ids::give(const std::string& id, const std::string& plain) {
    renamed_[id] = {plain, false};
    given_.insert(plain);
}

void Written_ids::give_with_suffix(const std::string& id, const std::string& plain) {
    // "_" and digits keep an SBML id one.
    for (unsigned long number = 2;; ++number) {
        std::string written = plain + "_" + std::to_string(number);
        if (!taken(written)) {
            renamed_[id] = {written, true};
            given_.insert(std::move(written));
            return;
        }
    }
}

bool Written_ids::taken(const std::string& written) const {
    return kept_.count(written) != 0 || given_.count(written) != 0;
}
