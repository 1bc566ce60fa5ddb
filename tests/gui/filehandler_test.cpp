/*
 * Drives Filehandler, the chooser's dialog, straight through handle with input codes over a
 * Memory_file_system. The fixture fills /home/user out of order with files, a directory, a
 * tab-named file and a non-regular entry. open builds a dialog that writes its outcome to result
 * and path. click sends a move, press and release at one point, and click_item aims at the listing
 * row of entry k. Tests cover listing order and colours, layout, clicks, Tab completion, Enter and
 * Cancel, errors printed to stdout and wrapping.
 */
#include "gui/allegro_fixture.h"
#include "gui/filehandler.h"
#include "gui/font.h"
#include "gui/memory_file_system.h"
#include "gui/wrapped_rows.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class Chooser_dialog : public Window_test {
  protected:
    Memory_file_system fs;
    // Start at values no test expects, so any write by the dialog shows; opening sets result to 0.
    int result = -5;
    std::string path = "unset";

    void SetUp() override {
        Window_test::SetUp();
        // Added out of order: the listing sorts.
        fs.add("/home/user/notes.txt", File_kind::regular);
        fs.add("/home/user/sub", File_kind::directory);
        fs.add("/home/user/a.xml", File_kind::regular);
        // A file named by a single tab, which the listing leaves out of its entries.
        fs.add("/home/user/\t", File_kind::regular);
        fs.add("/home/user/B.XML", File_kind::regular);
        fs.add("/home/user/Model.sbml", File_kind::regular);
        fs.add("/home/user/sub/inside.xml", File_kind::regular);
        fs.add("/home/user/sub/pipe", File_kind::other);
    }

    std::unique_ptr<Filehandler> open(int mode = 0) {
        return std::make_unique<Filehandler>(display, mode, &result, &path, fs);
    }

    static void key(Filehandler& dialog, int character) {
        dialog.handle(dialog.display, input_key_char, 0, 0, 0, make_key(character, 'n'));
    }

    static void click(Filehandler& dialog, double x, double y) {
        dialog.handle(dialog.display, input_mouse_moved, x, y, 0, key_none);
        dialog.handle(dialog.display, input_left_down, x, y, 0, key_none);
        dialog.handle(dialog.display, input_left_up, x, y, 0, key_none);
    }

    // Separators take no height in a clickable listing: item k is row k.
    static void click_item(Filehandler& dialog, int k) {
        const Text<Filehandler>& content = *dialog.listing->content;
        // Aims at the middle of row k below the body's top.
        click(dialog, 100, content.body_top() + (k + 0.5) * content.row_height());
    }
};

// "$t" opens the title line, and each entry carries a "${r;g;b}" prefix: red for ".." and
// directories, green for loadable names, black otherwise. A "\t" line separates entries.
// Upper-case B.XML sorts first in byte order and is not loadable.
TEST_F(Chooser_dialog, ListsDotDotThenDirectoriesThenFilesInByteOrderWithTheirColours) {
    auto dialog = open();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dialog->current_dir, "/home/user");
    const std::vector<std::string> expected_entries{"..", "sub", "B.XML", "Model.sbml", "a.xml", "notes.txt"};
    EXPECT_EQ(dialog->entries, expected_entries);
    const std::vector<std::string> expected_lines{
        "$t/home/user", "${200;0;0}..",         "\t", "${200;0;0}sub",   "\t", "${0;0;0}B.XML",
        "\t",           "${0;200;0}Model.sbml", "\t", "${0;200;0}a.xml", "\t", "${0;0;0}notes.txt"};
    EXPECT_EQ(dialog->listing->content->text, expected_lines);
    EXPECT_EQ(dialog->listing->content->items.size(), expected_entries.size());
    EXPECT_EQ(dialog->children.back(), dialog->listing);
}

TEST_F(Chooser_dialog, ButtonsSitInTheBottomBarWithTheirLabels) {
    auto opener = open(0);
    EXPECT_EQ(opener->action_button->label, "Open file");
    EXPECT_EQ(opener->action_button->id, 1);
    auto saver = open(1);
    EXPECT_EQ(saver->action_button->label, "Save file as");
    EXPECT_EQ(saver->action_button->id, 2);
    const double h = saver->action_button->needed_height();
    EXPECT_DOUBLE_EQ(saver->action_button->x2, harness_width - 0.31 * h);
    EXPECT_DOUBLE_EQ(saver->action_button->y2, harness_height - 0.31 * h);
    EXPECT_DOUBLE_EQ(saver->cancel_button->x2, saver->action_button->x1 - 0.31 * h);
    EXPECT_DOUBLE_EQ(saver->listing_bottom, harness_height - 1.62 * h);
    EXPECT_DOUBLE_EQ(saver->listing_top, saver->name_input->y2);
}

// Entry 5, notes.txt, changes nothing. Entry 1 enters sub and retitles the listing, entry 0 goes
// back up, and entry 4, a.xml, reports result 2 with the full path.
TEST_F(Chooser_dialog, ClicksEnterDirectoriesAndPickOnlyLoadableFiles) {
    auto dialog = open();
    click_item(*dialog, 5); // notes.txt cannot be loaded
    EXPECT_EQ(result, 0);
    click_item(*dialog, 1); // sub
    EXPECT_EQ(dialog->current_dir, "/home/user/sub");
    EXPECT_EQ(dialog->listing->content->text.front(), "$t/home/user/sub");
    click_item(*dialog, 0); // ..
    EXPECT_EQ(dialog->current_dir, "/home/user");
    click_item(*dialog, 4); // a.xml
    EXPECT_EQ(result, 2);
    EXPECT_EQ(path, "/home/user/a.xml");
}

// on_entry is called directly with indexes -1 and 99 and with entries whose kind changed after
// listing; each is expected to leave result and path as they were.
TEST_F(Chooser_dialog, StaleOrOutOfRangeItemsDoNothing) {
    auto dialog = open();
    std::vector<std::string> items;
    bool replace = false;
    Filehandler::on_entry(dialog.get(), 0, &items, -1, &replace);
    Filehandler::on_entry(dialog.get(), 0, &items, 99, &replace);
    // A directory that became a file since it was listed.
    fs.kinds["/home/user/sub"] = File_kind::regular;
    Filehandler::on_entry(dialog.get(), 0, &items, 1, &replace);
    // A file that vanished.
    fs.kinds.erase("/home/user/a.xml");
    Filehandler::on_entry(dialog.get(), 0, &items, 4, &replace);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(path, "unset");
}

TEST_F(Chooser_dialog, AnUnreadableDirectoryShowsWhatWasReadUnsortedAndNotLoadable) {
    // Three entries are read before iteration fails. The listing then keeps them in read order
    // after ".." and marks both its files unloadable.
    fs.fail_after["/home/user"] = 3; // notes.txt, sub, a.xml
    testing::internal::CaptureStdout();
    auto dialog = open();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\nERROR: directory_iterator::operator++: Permission denied: \"/home/user\"\n");
    EXPECT_EQ(dialog->entries, (std::vector<std::string>{"..", "sub", "notes.txt", "a.xml"}));
    EXPECT_EQ(dialog->loadable, (std::vector<bool>{false, false}));
    EXPECT_EQ(dialog->listing->content->text.front(), "$t/home/user");
}

TEST_F(Chooser_dialog, AMissingDirectoryKeepsTheTitleAndShowsOnlyDotDot) {
    auto dialog = open();
    testing::internal::CaptureStdout();
    dialog->list_directory("/nowhere");
    const std::string out = testing::internal::GetCapturedStdout();
    // A missing directory is reported on stdout, the dialog keeps its directory and title, and
    // only ".." is listed.
    EXPECT_EQ(out, "\nERROR: canonical: No such file or directory: \"/nowhere\"\n");
    EXPECT_EQ(dialog->current_dir, "/home/user");
    EXPECT_EQ(dialog->entries, (std::vector<std::string>{".."}));
    EXPECT_EQ(dialog->listing->content->text, (std::vector<std::string>{"$t/home/user", "${200;0;0}.."}));
}

TEST_F(Chooser_dialog, AVanishedWorkingDirectoryIsReportedNotThrown) {
    // A vanished working directory is printed as an error instead of escaping as an exception, and
    // the listing falls back to "..".
    fs.cwd_gone = true;
    testing::internal::CaptureStdout();
    auto dialog = open();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\nERROR: current_path"), std::string::npos);
    EXPECT_EQ(dialog->entries, (std::vector<std::string>{".."}));
}

TEST_F(Chooser_dialog, TabCompletesTheTypedName) {
    fs.add("/home/user/model_a.xml", File_kind::regular);
    fs.add("/home/user/model_b.xml", File_kind::regular);
    fs.add("/data/abc.xml", File_kind::regular);
    fs.add("/home/user/caf\xC3\xA9.xml", File_kind::regular);
    fs.add("/home/user/caf\xC3\xA8.xml", File_kind::regular);
    struct Case {
        const char* typed;
        const char* completed;
    };
    const Case cases[] = {
        {"mo", "model_"},              // longest common prefix of two
        {"model_a", "model_a.xml"},    // a unique candidate in full
        {"zz", "zz"},                  // none: unchanged
        {"sub/ins", "sub/inside.xml"}, // inside a relative directory, keeping it in front
        {"sub/p", "sub/pipe"},         // entries of any kind
        {"/data/ab", "/data/abc.xml"}, // an absolute name stands on its own
        {"caf", "caf"},                // "café.xml" and "cafè.xml" differ inside the accented letter
        {"caf\xC3\xA9", "caf\xC3\xA9.xml"},
        {"", ""},
    };
    auto dialog = open();
    // The first event makes the input ask for its value, which empties it.
    dialog->handle(display, input_mouse_moved, 0, 0, 0, key_none);
    for (const Case& c : cases) {
        dialog->name_input->text = c.typed;
        key(*dialog, '\t');
        EXPECT_EQ(dialog->name_input->text, c.completed) << c.typed;
    }
    EXPECT_EQ(result, 0);

    // A relative name in a missing directory prints the canonical error and leaves the text as
    // typed.
    testing::internal::CaptureStdout();
    dialog->name_input->text = "nodir/x";
    key(*dialog, '\t');
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\nERROR: canonical: No such file or directory: \"/home/user/nodir\"\n");
    EXPECT_EQ(dialog->name_input->text, "nodir/x");

    // Relative names count from the listed directory, not the working one.
    dialog->list_directory("/data");
    dialog->name_input->text = "a";
    key(*dialog, '\t');
    EXPECT_EQ(dialog->name_input->text, "abc.xml");
}

// Enter reports the text as typed, relative or even empty, with result 2; the Cancel button gives
// result 1.
TEST_F(Chooser_dialog, EnterReportsTheTypedNameAndCancelCancels) {
    auto dialog = open();
    for (char c : std::string("new.xml"))
        key(*dialog, c);
    key(*dialog, '\r');
    EXPECT_EQ(result, 2);
    EXPECT_EQ(path, "new.xml");

    auto empty = open();
    key(*empty, '\r');
    EXPECT_EQ(result, 2);
    EXPECT_EQ(path, "");

    auto cancelled = open();
    const Button<Filehandler>& b = *cancelled->cancel_button;
    click(*cancelled, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    EXPECT_EQ(result, 1);
}

TEST_F(Chooser_dialog, AnAccentedNameWrapsWithItsWholeTail) {
    std::string name;
    // Ninety two-byte characters plus a long tail force the name over several rows.
    for (int i = 0; i < 90; ++i)
        name += "\xC3\xA9";
    name += "_model_with_a_long_accented_name.xml";
    fs.add("/home/user/accents/" + name, File_kind::regular);
    auto dialog = open();
    dialog->list_directory("/home/user/accents");
    const Text<Filehandler>& content = *dialog->listing->content;
    // The entries: "..", a separator, the name's rows.
    const std::vector<std::string>& body = content.body_lines;
    ASSERT_EQ(body[1], "\t");
    const std::vector<std::string> rows(body.begin() + 2, body.end());
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows.back().substr(rows.back().size() - 4), ".xml");
    // The width left after the indent and the margin on each side, which is what whole_rows checks
    // the rows against.
    const double available = (content.x2 - content.x1) - 2.0 * content.indent - 2.0 * content.margin_x;
    EXPECT_TRUE(whole_rows(rows, name, content.font, available));
}

// The bottom bar is grey near the window's lower-left corner, and the band just inside the
// listing's top is green.
TEST_F(Chooser_dialog, DrawsTheBottomBarAndTheListing) {
    auto dialog = open();
    dialog->draw();
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 10, harness_height - 10), Rgb{127, 127, 127}));
    const Text<Filehandler>& content = *dialog->listing->content;
    // The title band of the listing.
    EXPECT_TRUE(rgb_near(back_buffer_pixel(display, 500, static_cast<int>(content.y1 + 2)), Rgb{0, 127, 0}));
}

} // namespace
