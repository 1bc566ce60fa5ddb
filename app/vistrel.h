#pragma once

#include "analysis/check_results.h"
#include "app/search.h"
#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/selection.h"
#include "view/shown_status.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Main_layout;

// The one main object: owns the model and the named parts that the subsystems fill. Its
// member functions are thin adapters over the free functions of analysis/ and view/.
class Vistrel {
  public:
    // Member defaults and an empty model; opens no window.
    Vistrel();
    ~Vistrel();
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

    // Main window widgets: null when windowless.
    std::unique_ptr<Main_layout> layout;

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

    // Long jobs and the view's entry points used across the shell.
    // Runs a long job: behind the loading animation when the window exists, else directly.
    int run_job(const std::function<int()>& job);
    int load_model(std::string file_name);
    int layout_graph();
    void draw_network(double x1, double y1, double x2, double y2);
    void show_element_info(int element, bool update);
    void update_hover(bool hover);
    // Tab over the canvas: flips the ancestry direction in the Node ancestry view.
    void on_tab_over_canvas();
    void delete_selected();

    // Menu bar, search field and form callbacks.
    static void on_file_menu(Vistrel* owner, int id, std::string* reply);
    static void on_edit_menu(Vistrel* owner, int id, std::string* reply);
    static void toggle_blocked_module_view(Vistrel* owner, int id, std::string* reply);
    static void open_form(Vistrel* owner, int id, std::string* reply);
    static void on_purge_menu(Vistrel* owner, int id, std::string* reply);
    static void set_neighbour_view(Vistrel* owner, int id, std::string* reply);
    static void on_graphics_mode(Vistrel* owner, int id, std::string* reply);
    static void on_compartments(Vistrel* owner, int id, std::string* reply);
    static void on_colour_input(Vistrel* owner, int id, std::string* reply);
    static void on_search(Vistrel* owner, int id, std::vector<std::string>* items, int item, bool* replace);
    static void apply_edit(Vistrel* owner, int id, std::string* reply);
    static void on_species_field(Vistrel* owner, int id, std::string* text);
    static void on_species_compartment(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                                       bool* replace);
    static void on_boundary_condition(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                                      bool* replace);
    static void on_reaction_field(Vistrel* owner, int id, std::string* text);
    static void on_reversible(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                              bool* replace);
    static void on_reactant_list(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                                 bool* replace);
    static void on_reactant_stoichiometry(Vistrel* owner, int id, std::string* text);
    static void on_product_list(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                                bool* replace);
    static void on_product_stoichiometry(Vistrel* owner, int id, std::string* text);
    static void on_gene_field(Vistrel* owner, int id, std::string* text);
    static void on_compartment_field(Vistrel* owner, int id, std::string* text);
    static void on_outside_compartment(Vistrel* owner, int id, std::vector<std::string>* items, int item,
                                       bool* replace);

    // File menu, exports and search.
    bool quit = false;      // File > Quit: the run loop ends after the current turn
    std::string model_file; // empty for none; a New forgets it
    Search_list search;
    // 0 saved (the name becomes the model file), 1 the writer failed; 0 without writing for no model.
    int save_model(std::string file_name);
    // The picture at the canvas's size on screen. Returns 0.
    int save_svg(std::string file_name);
    // The FBA pass's error-tracing report; a failure prints an error line.
    void save_error_tracing(std::string file_name);
    // The six CSV lists of blocked modules, in the working directory.
    void save_blocked_modules();
};
