#pragma once

#include "analysis/check_results.h"
#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/selection.h"
#include "view/shown_status.h"

#include <memory>
#include <set>
#include <string>

// The one main object: owns the model and the named parts that the subsystems fill. Its
// member functions are thin adapters over the free functions of analysis/ and view/.
class Vistrel {
  public:
    // Member defaults and an empty model; opens no window.
    Vistrel();
    Vistrel(const Vistrel&) = delete;
    Vistrel& operator=(const Vistrel&) = delete;

    std::unique_ptr<FBA_model> model; // never null after construction
    std::set<std::string> options;
    bool print_times = false;
    bool redraw = false;

    Network_index network; // the visible network of the last rebuild
    Selection selection;
    Shown_status shown;
    Check_results check; // in check numbering: every record, hidden ones included
    Error_trace trace;   // of the last FBA pass

    // Clears the search result, the selection and the hover and replaces the model by an empty
    // one; rebuilds nothing. Returns 0.
    int reset_model();

    // Network index: renumbers the visible records, refills the blocked sets from the records'
    // flags and shows the chosen reaction status.
    void rebuild_network();
    void node_index_by_name(int& index) const;
    // Menu callback: shows the results of method `status` (0 none) and asks for a redraw.
    static void on_reaction_status(Vistrel* owner, int status, std::string* reply);
    void build_compartment_outlines();

    // Consistency check; shows the chosen reaction status afterwards without asking for a redraw.
    void check_consistency(bool all_methods);
};
