/*
 * Tests Input_list, a table with one row of cells per entry and an add/remove button bar under the
 * rows. Column_owner stands in for the code that owns every column and records each request the
 * cells send. The fixture builds a three-column table at (50, 60) with 200-wide columns, so every
 * band is 43 high. The tests cover layout, the requests made when rows are added, removed or
 * replaced, focus handling, refusal of bad layouts and the drawing order.
 */
#include "gui/allegro_fixture.h"
#include "gui/input_list.h"
#include "gui/text_request.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Owner of every column: records each request as kind and id.
struct Column_owner {
    // Kind and id of one recorded request; operator== lets EXPECT_EQ compare whole vectors of
    // calls.
    struct Call {
        Text_request_kind kind;
        int id;
        bool operator==(const Call& o) const { return kind == o.kind && id == o.id; }
    };
    std::vector<Call> text_calls;
    std::vector<Call> list_calls;

    // Decodes the request from the cell's id and text, records the decoded kind and id, and
    // answers every validation with reply_valid through io so no cell ever counts as invalid.
    static void on_text(Column_owner* owner, int id, std::string* io) {
        Text_request r = decode_text_request(id, *io);
        owner->text_calls.push_back({r.kind, r.id});
        if (r.kind == Text_request_kind::validate)
            *io = reply_valid;
    }
    // Records the decoded kind but the id exactly as passed, unlike on_text, which records the
    // decoded id; the bool pointer is ignored.
    static void on_list(Column_owner* owner, int id, std::vector<std::string>* items, int item, bool*) {
        owner->list_calls.push_back({decode_text_request(id, *items, item).kind, id});
    }
};

using Kind = Text_request_kind;
using Column = Input_descriptor<Column_owner>;
using Table = Input_list<Column_owner>;

// Font size 20 gives a 23-pixel line; with the margin of 10 above and below, that makes the
// 43-pixel band every layout check uses.
Input_style form_style() {
    Input_style s;
    s.frame_width = 3.0;
    s.frame_radius = 10.0;
    s.box_border = 3.0;
    s.box_radius = 10.0;
    s.margin = 10.0;
    s.font_size = 20.0;
    s.frame_fill = al_map_rgb(127, 127, 127);
    s.frame_fill_editing = al_map_rgb(100, 100, 100);
    s.frame_colour = al_map_rgb(160, 160, 160);
    s.frame_colour_editing = al_map_rgb(160, 160, 160);
    s.box_fill = al_map_rgb(255, 255, 255);
    s.label_colour = al_map_rgb(220, 220, 220);
    s.label_colour_editing = al_map_rgb(255, 255, 255);
    s.text_colour = al_map_rgb(0, 0, 0);
    s.caret_colour = al_map_rgb(15, 15, 15);
    return s;
}

class Input_list_widget : public Window_test {
  protected:
    Column_owner owner;
    // Outer focus index and press kind, written by handle through pointers; -1 means no widget
    // holds the focus.
    int focus = -1;
    int kind = 0;

    // Columns: text "Species", list "Compartment", text "Coefficient"; 200 wide each, at (50, 60).
    std::unique_ptr<Table> make_table(int columns = 3) {
        std::vector<Column> all = {Column(&Column_owner::on_text, &owner, "Species", 7),
                                   Column(&Column_owner::on_list, &owner, "Compartment", 8, 100, 150),
                                   Column(&Column_owner::on_text, &owner, "Coefficient", 9)};
        // Fewer columns cut the list from the end; more are filled with copies of the "Species"
        // column.
        all.resize(columns, all[0]);
        std::vector<double> widths(columns, 200.0);
        // The last argument becomes the suffix of the button labels, "Add reactant" and "Remove
        // reactant".
        return std::make_unique<Table>(50, 60, widths, "arial.ttf", all, form_style(), "reactant");
    }

    // A full click at the button's centre: press, then release, passing own index 0 and no key.
    void click(Table& t, const Table::List_button& b) {
        double x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        t.handle(display, input_left_down, x, y, 0, &focus, &kind, 0, key_none);
        t.handle(display, input_left_up, x, y, 0, &focus, &kind, 0, key_none);
    }
};

} // namespace

TEST_F(Input_list_widget, ButtonBarSpansTheColumns) {
    auto t = make_table();
    // Right edge: 50 + 3 × 200 = 650.
    EXPECT_DOUBLE_EQ(t->x2, 650);
    EXPECT_DOUBLE_EQ(t->y2, 60 + 43); // one auto-sized button: 23-pixel line and two margins
    // The two buttons split the 600-pixel width, meeting at 50 + 300 = 350.
    EXPECT_DOUBLE_EQ(t->add_button->x2, 350);
    EXPECT_DOUBLE_EQ(t->remove_button->x1, 350);
    EXPECT_EQ(t->add_button->label, "Add reactant");
    EXPECT_EQ(t->remove_button->label, "Remove reactant");
}

TEST_F(Input_list_widget, CellsCarryTheirRowNumber) {
    auto t = make_table();
    t->set_rows(2);
    std::vector<int> ids;
    for (auto& cell : t->cells)
        ids.push_back(cell->id);
    // Cell ids are row numbers counted from 1, repeated once per column.
    EXPECT_EQ(ids, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    // cells[4] is row 2, column 2, so its left edge is 50 + 200 = 250.
    EXPECT_DOUBLE_EQ(t->cells[4]->x1, 250);
    EXPECT_DOUBLE_EQ(t->cells[3]->y1, 60 + 43);
    EXPECT_DOUBLE_EQ(t->y2, 60 + 3 * 43);
    EXPECT_DOUBLE_EQ(t->add_button->y1, 60 + 2 * 43);
}

TEST_F(Input_list_widget, AddTellsNobodyAndTheNewCellsMissTheRelease) {
    auto t = make_table();
    t->set_rows(1);
    t->fetch();
    owner.text_calls.clear();
    owner.list_calls.clear();
    // The click appends row 2, whose cells were not yet present for the release, so they stay
    // unfetched.
    click(*t, *t->add_button);
    ASSERT_EQ(t->cells.size(), 6u);
    EXPECT_EQ(t->cells[5]->id, 2);
    // The old row's cells had their first event (and asked); the new ones have not.
    EXPECT_TRUE(t->cells[0]->fetched);
    EXPECT_FALSE(t->cells[3]->fetched);
    EXPECT_FALSE(t->cells[5]->fetched);
    // Every request recorded after the clear comes from row 1, so adding a row sends nothing about
    // it.
    for (const auto& c : owner.text_calls)
        EXPECT_EQ(c.id, 1);
    for (const auto& c : owner.list_calls)
        EXPECT_EQ(c.id, 1);
    // Neither the outer nor the inner focus is left set by clicking the add button.
    EXPECT_EQ(focus, -1);
    EXPECT_EQ(t->inner_focus, -1);
}

TEST_F(Input_list_widget, RemoveTellsEachColumnOnce) {
    auto t = make_table();
    t->set_rows(2);
    owner.text_calls.clear();
    owner.list_calls.clear();
    // Remove drops the last row, leaving the three cells of row 1 and one band less of height.
    click(*t, *t->remove_button);
    EXPECT_EQ(t->cells.size(), 3u);
    EXPECT_DOUBLE_EQ(t->y2, 60 + 2 * 43);
    EXPECT_DOUBLE_EQ(t->remove_button->y1, 60 + 43);
    std::vector<Column_owner::Call> removed_text, removed_list;
    for (const auto& c : owner.text_calls)
        if (c.kind == Kind::remove)
            removed_text.push_back(c);
    for (const auto& c : owner.list_calls)
        if (c.kind == Kind::remove)
            removed_list.push_back(c);
    // Both text columns and the list column each get a single remove request for row 2.
    EXPECT_EQ(removed_text, (std::vector<Column_owner::Call>{{Kind::remove, 2}, {Kind::remove, 2}}));
    EXPECT_EQ(removed_list, (std::vector<Column_owner::Call>{{Kind::remove, 2}}));
}

TEST_F(Input_list_widget, RemoveOnAnEmptyTableDoesNothing) {
    auto t = make_table();
    // With no rows, remove leaves the layout unchanged and sends no request.
    click(*t, *t->remove_button);
    EXPECT_TRUE(t->cells.empty());
    EXPECT_DOUBLE_EQ(t->y2, 60 + 43);
    EXPECT_TRUE(owner.text_calls.empty());
    EXPECT_TRUE(owner.list_calls.empty());
}

TEST_F(Input_list_widget, SetRowsZeroIsSilent) {
    auto t = make_table();
    t->set_rows(3);
    click(*t, *t->remove_button); // gives the cells their first event too
    owner.text_calls.clear();
    owner.list_calls.clear();
    // Unlike the remove button, set_rows(0) drops the rows without sending any request.
    t->set_rows(0);
    EXPECT_TRUE(t->cells.empty());
    EXPECT_TRUE(owner.text_calls.empty());
    EXPECT_TRUE(owner.list_calls.empty());
    EXPECT_DOUBLE_EQ(t->y2, 60 + 43);
    // With no rows the button bar moves back up to the table's top.
    EXPECT_DOUBLE_EQ(t->add_button->y1, 60);
    EXPECT_DOUBLE_EQ(t->remove_button->y2, 60 + 43);
}

TEST_F(Input_list_widget, ReplacedCellsLoseTheFocus) {
    auto t = make_table();
    t->set_rows(1);
    const auto& cell = *t->cells[0];
    double x = cell.box_x1 + 5, y = (cell.box_y1 + cell.box_y2) / 2;
    // A press just inside the first cell's box sets the outer focus to the index passed (4) and
    // the inner focus to 2.
    t->handle(display, input_left_down, x, y, 0, &focus, &kind, 4, key_none);
    EXPECT_EQ(t->inner_focus, 2);
    EXPECT_EQ(focus, 4);
    // Replacing the cells clears the inner focus, and the next event then gives the outer focus
    // back as -1.
    t->set_rows(0);
    EXPECT_EQ(t->inner_focus, -1);
    t->handle(display, input_mouse_moved, x, y, 0, &focus, &kind, 4, key_none);
    EXPECT_EQ(focus, -1);
    // Drawing must still work after the focused cell is gone.
    t->draw(display);
}

TEST_F(Input_list_widget, RefusesTablesItCannotLayOut) {
    // Cases: no columns and no widths, no columns with two widths, and three columns with only two
    // widths.
    struct Case {
        int columns;
        std::size_t widths;
    } cases[] = {{0, 0}, {0, 2}, {3, 2}};
    for (const Case& c : cases) {
        std::vector<Column> all(c.columns, Column(&Column_owner::on_text, &owner, "Species", 7));
        testing::internal::CaptureStdout();
        Table t(50, 60, std::vector<double>(c.widths, 100.0), "arial.ttf", all, form_style(), "gene");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "\nError: Input list \"gene\" needs at least one column and a width for each (" +
                           std::to_string(c.columns) + " columns, " + std::to_string(c.widths) +
                           " widths)!\n\n");
        // A refused table keeps only its 43-high button bar; set_rows and the add button create no
        // cells, and draw still runs.
        t.set_rows(2);
        click(t, *t.add_button);
        EXPECT_TRUE(t.cells.empty());
        EXPECT_DOUBLE_EQ(t.y2 - t.y1, 43);
        t.draw(display);
    }
}

TEST_F(Input_list_widget, FocusedCellDrawsLast) {
    // Two rows of a list column: the first row's open drop-down covers the second row.
    std::vector<Column> list = {Column(&Column_owner::on_list, &owner, "C", 8, 100, 150)};
    // A single 300-wide list column with two rows, so the rows sit one band apart.
    Table lt(50, 60, {300.0}, "arial.ttf", list, form_style(), "c");
    lt.set_rows(2);
    // Items are separated by "\t" entries; the list is long enough for the drop-down to show a
    // scroll bar.
    lt.cells[0]->drop_down->set_text({"${0;0;0}cytosol", "\t", "${0;0;0}periplasm", "\t", "${0;0;0}other"});
    lt.cells[0]->list_open = true;
    // Same inner focus value a press in the first cell produced in the focus test above.
    lt.inner_focus = 2;
    lt.draw(display);
    const auto& dd = *lt.cells[0]->drop_down;
    // Right of the row texts, left of the drop-down's scroll bar, over the second row's frame.
    int x = static_cast<int>(dd.x2 - 40);
    int y = static_cast<int>(lt.cells[1]->y1 + 25);
    ASSERT_LT(dd.y1, y);
    ASSERT_GT(dd.y2, y);
    // White here means the first row's drop-down was painted over the second row's frame, so the
    // focused cell is drawn after the others.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, x, y), Rgb{255, 255, 255}));
}
