#pragma once

#include "gui/area.h"
#include "gui/button.h"
#include "gui/file_listing.h"
#include "gui/file_system.h"
#include "gui/text_input.h"
#include "gui/text_view.h"

#include <allegro5/allegro.h>

#include <string>
#include <vector>

// The file chooser's content: a "Name:" input, a clickable listing of a directory and a bar with
// "Cancel" and the action button. It reports through the caller's result (0 running, 1 cancelled,
// 2 a path chosen) and path; the window and its event loop are run_file_chooser's.
class Filehandler {
  public:
    int mode = 0; // 0 open, 1 save
    int* result = nullptr;
    std::string* path = nullptr;
    ALLEGRO_DISPLAY* display = nullptr;
    std::string font_file = "arial.ttf";
    double font_size = 20.0;
    double button_border = 3.0;
    double button_margin = 10.0;
    double button_radius = 10.0;
    double frame_width = 3.0;
    double input_margin = 10.0;
    double input_radius = 10.0;
    double listing_margin_y = 3.0, listing_margin_x = 3.0;
    double listing_bottom = 0.0;
    double listing_top = 0.0;
    double display_width = 0.0;
    std::string current_dir;
    std::vector<std::string> files, dirs;
    std::vector<bool> loadable;
    std::vector<std::string> entries;
    ALLEGRO_COLOR fill_colour, fill_hover_colour, border_colour, border_hover_colour;
    ALLEGRO_COLOR label_hover_colour, label_colour, text_colour, caret_colour, box_colour;
    ALLEGRO_COLOR dir_colour, file_colour, loadable_colour;
    std::vector<Area*> children; // action button, cancel button, name input, listing
    Text_view<Filehandler>* listing = nullptr;
    Button<Filehandler>* cancel_button = nullptr;
    Button<Filehandler>* action_button = nullptr;
    Text_input<Filehandler>* name_input = nullptr;
    int focus = -1;
    int press_kind = 0;

    // Sets *result to 0 and lists the process's current directory.
    Filehandler(ALLEGRO_DISPLAY* display, int mode, int* result, std::string* path,
                const File_system& file_system = disk_file_system());
    ~Filehandler();
    Filehandler(const Filehandler&) = delete;
    Filehandler& operator=(const Filehandler&) = delete;

    void list_directory(const std::string& dir);
    // The caller clears the display before and flips it after.
    void draw();
    int handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int key);

    static void on_entry(Filehandler* dialog, int id, std::vector<std::string>* items, int item,
                         bool* replace);
    static void on_button(Filehandler* dialog, int id, std::string* reply);
    static void on_name(Filehandler* dialog, int id, std::string* io);

  private:
    const File_system* file_system = nullptr;
};
