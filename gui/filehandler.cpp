/*
 * Holds the file chooser's content. The constructor builds the action and Cancel buttons in a bar
 * along the bottom and a full-width name input on top, then lists the current directory into a
 * Text_view between them. Reading and markup go through read_listing and listing_lines, and the
 * dialog keeps the listing's names so that a clicked item index maps back to a path. The three
 * static callbacks end the dialog by writing *path and *result (1 cancelled, 2 chosen) for the
 * caller to poll; errors are only printed.
 */
#include "gui/filehandler.h"

#include "gui/palette.h"
#include "gui/rich_text.h"
#include "gui/text_request.h"

#include <boost/filesystem/path.hpp>

#include <allegro5/allegro_primitives.h>

#include <cstdio>

namespace {

// Prints only non-empty texts, so callers pass their error string whether or not anything failed.
void report(const std::string& error) {
    if (!error.empty())
        std::printf("\nERROR: %s\n", error.c_str());
}

} // namespace

Filehandler::Filehandler(ALLEGRO_DISPLAY* display, int mode, int* result, std::string* path,
                         const File_system& file_system)
    : mode(mode), result(result), path(path), display(display), file_system(&file_system) {
    *result = 0;
    fill_colour = to_colour(palette::control_fill);
    fill_hover_colour = to_colour(palette::control_fill_active);
    border_colour = to_colour(palette::control_border);
    border_hover_colour = to_colour(palette::control_border);
    label_hover_colour = to_colour(palette::control_label_active);
    label_colour = to_colour(palette::control_label);
    text_colour = to_colour(palette::box_text);
    caret_colour = to_colour(palette::caret);
    box_colour = to_colour(palette::box);
    dir_colour = to_colour(palette::listing_dir);
    file_colour = to_colour(palette::listing_file);
    loadable_colour = to_colour(palette::listing_loadable);

    // Without a display both sizes are 0, and every widget is placed against a zero-sized window.
    const double w = display ? al_get_display_width(display) : 0.0;
    const double h = display ? al_get_display_height(display) : 0.0;
    display_width = w;

    action_button = new Button<Filehandler>(
        0.0, 0.0, font_size, font_file,
        Item_descriptor<Filehandler>(button_push, &Filehandler::on_button, this,
                                     mode == 0 ? "Open file" : "Save file as", mode == 0 ? 1 : 2),
        button_border, button_margin, button_radius, fill_colour, fill_hover_colour, border_colour,
        border_hover_colour, label_colour, label_hover_colour);
    const double bh = action_button->needed_height();
    // Buttons are built at the origin and then moved: with a button height of 40 the gap is 12.4,
    // so the action button's right and bottom edges land 12.4 inside the window's corner.
    const double gap = 0.31 * bh;
    action_button->move(w - gap - action_button->x2, h - gap - action_button->y2);
    // 1.62 is one button height plus two 0.31 gaps, so the bar leaves the same gap above the
    // buttons as below them (h - 64.8 for a height of 40).
    listing_bottom = h - 1.62 * bh;

    cancel_button = new Button<Filehandler>(
        0.0, 0.0, font_size, font_file,
        Item_descriptor<Filehandler>(button_push, &Filehandler::on_button, this, "Cancel", -1), button_border,
        button_margin, button_radius, fill_colour, fill_hover_colour, border_colour, border_hover_colour,
        label_colour, label_hover_colour);
    // Uses the action button's already moved x1, so Cancel ends one gap to its left.
    cancel_button->move(action_button->x1 - gap - cancel_button->x2, h - gap - cancel_button->y2);

    Input_style style;
    style.frame_width = frame_width;
    style.frame_radius = 0.0;
    style.box_border = frame_width;
    style.box_radius = input_radius;
    style.margin = input_margin;
    style.font_size = font_size;
    style.frame_fill = fill_colour;
    style.frame_fill_editing = fill_hover_colour;
    style.frame_colour = border_colour;
    style.frame_colour_editing = border_colour;
    style.box_fill = box_colour;
    style.label_colour = label_colour;
    style.label_colour_editing = label_hover_colour;
    style.text_colour = text_colour;
    style.caret_colour = caret_colour;
    name_input = new Text_input<Filehandler>(
        0.0, 0.0, w, font_file, Input_descriptor<Filehandler>(&Filehandler::on_name, this, "Name:", 1), style,
        false, true);
    listing_top = name_input->y2;

    // list_directory appends the listing as the fourth child; the destructor deletes every child,
    // the listing included.
    children = {action_button, cancel_button, name_input};
    std::string error;
    // On failure current_dir stays empty, and the first listing is attempted with an empty
    // directory.
    if (!file_system.current_directory(&current_dir, &error))
        report(error);
    list_directory(current_dir);
}

Filehandler::~Filehandler() {
    for (Area* child : children)
        delete child;
}

void Filehandler::list_directory(const std::string& dir) {
    // current_dir is the fallback, so a directory that cannot be read leaves the dialog where it
    // was, showing whatever was gathered.
    Directory_listing read = read_listing(*file_system, dir, current_dir);
    report(read.error);
    current_dir = read.dir;
    dirs = std::move(read.dirs);
    files = std::move(read.files);
    loadable = std::move(read.loadable);
    entries = std::move(read.entries);
    // listing_lines needs only the directory and the three lists; the members keep the originals,
    // which on_entry uses to map items.
    Directory_listing shown;
    shown.dir = current_dir;
    shown.dirs = dirs;
    shown.files = files;
    shown.loadable = loadable;
    std::vector<std::string> lines =
        listing_lines(shown, colour_code(dir_colour), colour_code(file_colour), colour_code(loadable_colour));
    // The Text_view is created on the first listing and only refilled afterwards, so children
    // holds it exactly once.
    if (!listing) {
        listing = new Text_view<Filehandler>(0.0, listing_top, display_width, listing_bottom, true,
                                             std::move(lines), listing_margin_y, listing_margin_x,
                                             border_colour, -1.0, &Filehandler::on_entry, this, 0);
        children.push_back(listing);
    } else {
        listing->set_text(std::move(lines));
    }
}

void Filehandler::draw() {
    if (!target_back_buffer(display))
        return;
    const double w = al_get_display_width(display), h = al_get_display_height(display);
    // The bar is painted before the children so that the buttons draw over it.
    al_draw_filled_rectangle(0.0, listing_bottom, w, h, fill_colour);
    al_draw_rectangle(0.0, listing_bottom, w, h, border_colour, frame_width);
    for (Area* child : children)
        child->draw(display);
}

int Filehandler::handle(ALLEGRO_DISPLAY* display, int code, double x, double y, double dz, int key) {
    if (code == input_mouse_left)
        return handle_unused;
    // Return with no child focused acts as the action button: id -2 is not -1, so on_button takes
    // the name input's text. The event still goes on to the children.
    if (focus == -1 && code == input_key_char && key == make_key('\r', 'n'))
        on_button(this, -2, nullptr);
    return dispatch_to_children(children, false, display, code, x, y, dz, &focus, &press_kind, key);
}

void Filehandler::on_entry(Filehandler* dialog, int, std::vector<std::string>*, int item, bool*) {
    // The listing may have changed under the click: a partial listing, or a directory that
    // became a file.
    if (item < 0 || item >= static_cast<int>(dialog->entries.size()))
        return;
    // Entries are names relative to current_dir; the kind is asked afresh rather than taken from
    // the listing.
    const std::string full =
        (boost::filesystem::path(dialog->current_dir) / dialog->entries[static_cast<std::size_t>(item)])
            .string();
    const File_kind kind = dialog->file_system->kind(full);
    if (kind == File_kind::none)
        return;
    // Directories, ".." included, are reopened through list_directory, which makes the joined path
    // canonical.
    if (kind == File_kind::directory) {
        dialog->list_directory(full);
        return;
    }
    // Items are "..", then dirs, then files, so the file index drops the dirs and the one "..":
    // with 3 dirs, item 5 is file 1.
    const int file = item - static_cast<int>(dialog->dirs.size()) - 1;
    // A file that is not loadable, or an index that falls outside the files (such as a former
    // directory), chooses nothing.
    if (file < 0 || file >= static_cast<int>(dialog->loadable.size()) || !dialog->loadable[file])
        return;
    *dialog->path = full;
    *dialog->result = 2;
}

void Filehandler::on_button(Filehandler* dialog, int id, std::string*) {
    // Cancel carries id -1; any other id (the action button's 1 or 2, or Return's -2) takes the
    // typed name as it stands, even an empty one.
    if (id == -1) {
        *dialog->result = 1;
        return;
    }
    *dialog->path = dialog->name_input->text;
    *dialog->result = 2;
}

void Filehandler::on_name(Filehandler* dialog, int id, std::string* io) {
    // The query and the validation request stay unanswered: the field starts empty and neutral.
    const Text_request request = decode_text_request(id, *io);
    // Only the name input (id 1) is answered, and only when it has text, so empty commits and
    // completions do nothing.
    if (request.id != 1 || request.text.empty())
        return;
    // The committed text becomes the path as typed, without being joined to current_dir.
    if (request.kind == Text_request_kind::commit) {
        *dialog->path = request.text;
        *dialog->result = 2;
    } else if (request.kind == Text_request_kind::complete) {
        std::string completed, error;
        // *io changes only when there is a candidate; the error is printed in either case, and
        // report prints nothing when it is empty.
        if (complete_name(*dialog->file_system, request.text, dialog->current_dir, &completed, &error))
            *io = completed;
        report(error);
    }
}
