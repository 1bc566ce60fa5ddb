#pragma once

#include "analysis/check_results.h"
#include "app/edit_forms.h"
#include "app/search.h"
#include "app/window_state.h"
#include "model/fba_model.h"
#include "view/canvas_bitmaps.h"
#include "view/drawing_settings.h"
#include "view/element_info.h"
#include "view/hover_label.h"
#include "view/neighbour_views.h"
#include "view/network_index.h"
#include "view/selection.h"
#include "view/shown_status.h"
#include "view/view_state.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Main_layout;
class Shape_batch;
class Svg_document;
struct Drawing_frame;
struct Run_state;

// The one main object: owns the model and the named parts that the subsystems fill. Its
// member functions are thin adapters over the free functions of analysis/ and view/.
class Vistrel {
  public:
    // Member defaults and an empty model; opens no window.
    Vistrel();
    ~Vistrel();
    Vistrel(const Vistrel&) = delete;
    Vistrel& operator=(const Vistrel&) = delete;

    // Window shell: the main window and its run loop, the view onto the layout plane.
    // Loads `file` (when not empty) before the window opens; window.failed tells whether it opened.
    Vistrel(std::string file, const std::set<std::string>& options, double width_fraction,
            double height_fraction);
    Window_state window;
    // Returns 0 when the window is closed or File > Quit was chosen.
    int run();
    // One turn of the loop for an event taken from its queue; false when the window was closed.
    bool run_turn(const ALLEGRO_EVENT& event, Run_state& run);
    // One result of the widgets: zoom, pan, selection, hover, split bar. Returns 0.
    int apply_canvas_action(int code);
    // On true `element` is what lies under the mouse; on false it is left unchanged.
    bool find_element_at(int& element);
    // The canvas child's rectangle; window.canvas when there is no layout.
    Canvas_rect canvas_rect() const;
    // Sets the title a load left, on the main thread and only when the window exists.
    void apply_pending_title();
    // A key that acts on the model (a Key_command: deletes, undo, redo). An open edit form keeps its
    // element by id and closes only when that element leaves the model.
    void run_key_command(int command);

  private:
    // Constructor steps after the load: the window and its objects, the widgets, the caches.
    // Stops at the first set-up failure with window.failed set.
    bool open_window();
    void build_layout();
    // Run loop steps.
    void on_display_resize();
    void draw_frame(Run_state& run);

  public:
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

    // Edit and add forms: the edit buffers, the table rows and the element being edited.
    Edit_forms forms;

    // Neighbour views, pathway trees, the information pane's lines, highlights and hover labels.
    Neighbour_views views;
    Highlight_style highlight;
    Hover_style hover_style;

    // Clears the search result, the selection and the hover and replaces the model by an empty
    // one; rebuilds nothing. Returns 0.
    int reset_model();

    // Network index: renumbers the visible records, refills the blocked sets from the records'
    // flags and shows the chosen reaction status. An edit form whose element has left the model
    // closes here, or at the end of the long job that rebuilt. A selection of `renamed` follows it.
    void rebuild_network(const Renamed_element& renamed = Renamed_element());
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

    // Network drawing, SVG export and display settings. `bitmaps` stay null without a window.
    View_state view;
    Drawing_settings drawing;
    Canvas_bitmaps bitmaps;
    // One edge, full size for mode 1, else into the half-size pass of Low resolution.
    void draw_edge(Shape_batch& batch, ALLEGRO_COLOR colour, int mode, const Drawing_frame& frame, int from,
                   int to) const;
    void draw_edge_svg(Svg_document& document, ALLEGRO_COLOR colour, int mode, const Drawing_frame& frame,
                       int from, int to) const;
    // Makes `document` a new width x height picture of what the canvas shows.
    void render_svg(std::unique_ptr<Svg_document>& document, double width, double height) const;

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
    // The quit flag and the model file name are window.quit and window.model_file.
    Search_list search;
    // Each save that fails tells the user through report_save_lines, naming the file and why, and one
    // that works tells the writer's warnings the same way. It asks nothing (save_model_asking does).
    // 0 saved (the name becomes the model file), 1 the writer failed; 0 without writing for no model.
    int save_model(std::string file_name);
    // The picture at the canvas's size on screen. Returns 0.
    int save_svg(std::string file_name);
    // The FBA pass's error-tracing report.
    void save_error_tracing(std::string file_name);
    // The six CSV lists of blocked modules, in the working directory.
    void save_blocked_modules();
    // Prints each line on its own and puts all of them before the user in one message box
    // (window.show_message). Nothing for no lines.
    void report_save_lines(const std::vector<std::string>& lines);

    // The user's dialogs: the seams of `window` when set, else the program's own over the main window.
    // The answer of a message box with these buttons (index 0 the rightmost); -1 without a window.
    int ask(const std::string& question, const std::vector<std::string>& labels);
    // The file name asked for by a "File" entry's chooser; cancel without a window.
    Chooser_choice choose_file(int entry);
    // A message in a box with "OK"; nothing without a window.
    void tell(const std::string& message);
    // Keeps the message for show_pending_message, after those kept before it; nothing for an empty one.
    void tell_later(const std::string& message);
    // Tells each of window.pending_messages, in its own box, once there is a window to show them over.
    void show_pending_message();
};
