#pragma once

#include <map>
#include <set>
#include <string>

class FBA_model;
struct Id_changes;

// The ids a save writes for the ids of a model, shared by the SBML writer and the reports that name
// the model's elements. SBML ids share one name space, so every id the writer puts into a file counts
// (the model's, the unit definition's, the compartments', species' and reactions' and every reference
// to them). An id XML allows is written as it is; in any other each bad byte becomes "_xHH_"
// (`make_xml_id`), and where that gives an id the file already has, "_2", "_3", ... follows it.
// Ids are named in map order, so the same model always gets the same names.
class Written_ids {
  public:
    Written_ids() = default; // for a model without ids
    // changes: what became of the ids of the model's kept file, where the caller has worked it out.
    explicit Written_ids(const FBA_model& model, const Id_changes* changes = nullptr);

    // The written id of id. An id the model does not hold (of results that outlived an edit) is given
    // one here that no other id has.
    std::string name(const std::string& id);
    // Whether id is written as it is (name(id) == id, without the copy).
    bool writes_as_it_is(const std::string& id);
    // True when the written id of id has a number after it.
    bool suffixed(const std::string& id) const;

  private:
    static bool is_plain(const std::string& id);
    struct Written {
        std::string id;
        bool suffixed = false;
    };
    void give(const std::string& id, const std::string& plain);
    void give_with_suffix(const std::string& id, const std::string& plain);
    bool taken(const std::string& written) const;

    std::map<std::string, Written> renamed_; // the ids not written as they are
    // The ids written as they are that an escaped id could equal: those holding "_x".
    std::set<std::string> kept_;
    std::set<std::string> given_; // the written ids of renamed_
};
