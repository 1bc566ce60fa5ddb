/*
 * Tests the File menu by calling run_file_entry straight on a Vistrel, with a Chooser_choice
 * giving the answer the chooser would have given. told_by collects what a save puts before the
 * user by setting the window's show_message callback and capturing stdout. named_saves lets each
 * failure case run once per save kind. Permission cases run in a child from exit_status_of, which
 * becomes user 65534 when started as root and writes what it was told into files that the parent
 * then reads back.
 */
#include "analysis/network_builder.h"
#include "app/app_files.h"
#include "app/file_menu.h"
#include "app/vistrel.h"
#include "tests/model/file_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// run captures stdout around a single entry and stores it in output, so each call replaces the
// text of the call before.
class FileMenu : public In_temporary_folder {
  protected:
    void run(Vistrel& v, int entry, Chooser_choice choice = Chooser_choice()) {
        testing::internal::CaptureStdout();
        run_file_entry(v, entry, choice);
        output = testing::internal::GetCapturedStdout();
    }
    std::string output;
};

// What a save put before the user: the message boxes, and the console.
struct Told {
    std::vector<std::string> boxes;
    std::string console;
};

// The callback holds told by reference, so show_message is set back to nullptr before returning; a
// box shown later would otherwise write into a dead local.
Told told_by(Vistrel& v, const std::function<void()>& save) {
    Told told;
    v.window.show_message = [&told](const std::string& message) { told.boxes.push_back(message); };
    testing::internal::CaptureStdout();
    save();
    told.console = testing::internal::GetCapturedStdout();
    v.window.show_message = nullptr;
    return told;
}

// The saves that ask for a file name (Save takes the model's own), as the File menu runs them.
struct Named_save {
    const char* name;
    void (*save)(Vistrel& v, const std::string& file);
};
// "Save" takes its name from model_file, so its entry sets that first and passes an empty
// Chooser_choice; the other three pass the name as a save choice.
const Named_save named_saves[] = {
    {"Save",
     [](Vistrel& v, const std::string& file) {
         v.window.model_file = file;
         run_file_entry(v, file_save, Chooser_choice());
     }},
    {"Save as",
     [](Vistrel& v, const std::string& file) {
         run_file_entry(v, file_save_as, {Chooser_action::save, file});
     }},
    {"Save as SVG",
     [](Vistrel& v, const std::string& file) {
         run_file_entry(v, file_save_svg, {Chooser_action::save, file});
     }},
    {"Save error tracing",
     [](Vistrel& v, const std::string& file) {
         run_file_entry(v, file_save_error_tracing, {Chooser_action::save, file});
     }},
};

// These are the six lists file_save_blocked_modules writes into the working folder, in the order
// their failures are expected in the box and on the console.
const std::vector<std::string> csv_names = {"FBA_blocked_reactions.csv",     "FBA_blocked_species.csv",
                                            "BIDIR_blocked_reactions.csv",   "BIDIR_blocked_species.csv",
                                            "DYNAMIC_blocked_reactions.csv", "DYNAMIC_blocked_species.csv"};

// Valid SBML when saved: a save of anything less says so.
void small_model(Vistrel& v) {
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.model->compartments["c"].name = "cytosol";
    v.model->species["A"].compartment = "c";
    v.model->species["B"].compartment = "c";
    // The network is rebuilt after the model is edited so that the two agree before any save.
    v.rebuild_network();
}

// The console as the user sees it for these box texts: each line on its own.
std::string console_of(const std::vector<std::string>& lines) {
    // Each line is wrapped in its own newlines: {"a", "b"} gives "\na\n\nb\n".
    std::string text;
    for (const std::string& line : lines) {
        text += "\n" + line + "\n";
    }
    return text;
}

} // namespace

TEST_F(FileMenu, FailedSavesSayWhyInABoxAndOnTheConsole) {
    write_file(path("plain.txt"), "plain\n");
    struct Fault {
        const char* name;
        std::string file;
        const char* reason;
    };
    // Three paths that cannot be opened for writing; the last is the test folder itself. Each
    // reason is the system's message for that error.
    const Fault faults[] = {
        {"missing folder", path("missing/out.xml"), "No such file or directory"},
        {"under a regular file", path("plain.txt/out.xml"), "Not a directory"},
        {"folder at the name", folder, "Is a directory"},
    };
    for (const Named_save& kind : named_saves) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(kind.name) + ", " + fault.name);
            Vistrel v;
            small_model(v);
            v.window.model_file = path("earlier.xml");
            const Told told = told_by(v, [&] { kind.save(v, fault.file); });
            const std::string line = "Could not save " + fault.file + ": " + fault.reason;
            EXPECT_EQ(told.boxes, std::vector<std::string>{line});
            EXPECT_EQ(told.console, console_of({line}));
            // Only Save as is checked here, because Save has already set model_file to the failing
            // name itself.
            if (std::string(kind.name) == "Save as") {
                EXPECT_EQ(v.window.model_file, path("earlier.xml")); // so the title keeps it too
            }
        }
    }
    // After every failure the regular file is unchanged and no missing folder was created.
    EXPECT_EQ(read_file(path("plain.txt")), "plain\n");
    EXPECT_FALSE(file_exists(path("missing")));
}

// The lists go to the working folder: gone, every file fails, and one box tells of all six. A folder
// that is gone has no full path, so the names are told as they are.
TEST_F(FileMenu, FailedBlockedModuleListsAreToldInOneBox) {
    // A folder is made, entered and removed, so the working folder no longer exists and every
    // relative name fails with "No such file or directory".
    ASSERT_EQ(mkdir(path("gone").c_str(), 0755), 0);
    ASSERT_EQ(chdir(path("gone").c_str()), 0);
    ASSERT_EQ(rmdir(path("gone").c_str()), 0);
    Vistrel v;
    small_model(v);
    const Told told = told_by(v, [&] { run_file_entry(v, file_save_blocked_modules, Chooser_choice()); });
    // Going back before the checks keeps the later tests of this process out of the removed
    // folder.
    ASSERT_EQ(chdir(folder.c_str()), 0);
    std::vector<std::string> lines;
    for (const std::string& name : csv_names) {
        lines.push_back("Could not save " + name + ": No such file or directory");
    }
    std::string box;
    for (const std::string& line : lines) {
        // The box joins the lines with "\n" and has no trailing newline, unlike console_of.
        box += (box.empty() ? "" : "\n") + line;
    }
    EXPECT_EQ(told.boxes, std::vector<std::string>{box});
    EXPECT_EQ(told.console, console_of(lines));
}

// Read-only files stop no root: the saves run as nobody, in a child that leaves what it was told in
// files of the folder. The old files stay as they were.
TEST_F(FileMenu, SavesOntoReadOnlyFilesSayWhy) {
    // Opened to everyone so that the child, running as nobody, can write its .boxes and .console
    // files here.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    const int kinds = static_cast<int>(sizeof(named_saves) / sizeof(named_saves[0]));
    for (int i = 0; i < kinds; ++i) {
        write_file(path("locked" + std::to_string(i)), "old\n");
        ASSERT_EQ(chmod(path("locked" + std::to_string(i)).c_str(), 0444), 0);
    }
    write_file(path(csv_names[0]), "old\n");
    ASSERT_EQ(chmod(path(csv_names[0]).c_str(), 0444), 0);

    const int status = exit_status_of([&] {
        // Root ignores file modes, so a root child first drops to group and user 65534. The group
        // goes first, since after setuid the group can no longer be changed. 99 marks a failed
        // switch.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 99;
        }
        // Every box is followed by "|": one box "x" is kept as "x|", and no box is kept as "".
        const auto keep = [&](const std::string& name, const Told& told) {
            std::string boxes;
            for (const std::string& box : told.boxes) {
                boxes += box + "|";
            }
            write_file(path(name + ".boxes"), boxes);
            write_file(path(name + ".console"), told.console);
        };
        for (int i = 0; i < kinds; ++i) {
            Vistrel v;
            small_model(v);
            keep("told" + std::to_string(i),
                 told_by(v, [&] { named_saves[i].save(v, path("locked" + std::to_string(i))); }));
        }
        Vistrel v;
        small_model(v);
        keep("told_csv", told_by(v, [&] { run_file_entry(v, file_save_blocked_modules, Chooser_choice()); }));
        return 0;
    });
    // Only a child that returned 0 ran all the saves.
    ASSERT_EQ(status, 0) << "the child could not become nobody";
    for (int i = 0; i < kinds; ++i) {
        SCOPED_TRACE(named_saves[i].name);
        const std::string file = path("locked" + std::to_string(i));
        const std::string line = "Could not save " + file + ": Permission denied";
        EXPECT_EQ(read_file(path("told" + std::to_string(i) + ".boxes")), line + "|");
        EXPECT_EQ(read_file(path("told" + std::to_string(i) + ".console")), console_of({line}));
        EXPECT_EQ(read_file(file), "old\n");
    }
    // Only the read-only list fails; the other five are written.
    const std::string line = "Could not save " + path(csv_names[0]) + ": Permission denied";
    EXPECT_EQ(read_file(path("told_csv.boxes")), line + "|");
    EXPECT_EQ(read_file(path("told_csv.console")), console_of({line}));
    EXPECT_EQ(read_file(path(csv_names[0])), "old\n");
    // The last list exists, so the lists after the read-only one were still written.
    EXPECT_TRUE(file_exists(path(csv_names[5])));
}

// Every save names the file it tried by its full path, also when given a name relative to the
// working folder; here a folder nobody may write to, the saves running as nobody as above.
TEST_F(FileMenu, FailedSavesNameTheFullPath) {
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    // Mode 0555: nobody may create files in it, yet it can still be entered.
    ASSERT_EQ(mkdir(path("locked").c_str(), 0555), 0);
    const int kinds = static_cast<int>(sizeof(named_saves) / sizeof(named_saves[0]));
    const int status = exit_status_of([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            return 99;
        }
        // The saves below are handed relative names, which now resolve inside locked; 98 marks a
        // failed chdir.
        if (chdir(path("locked").c_str()) != 0) {
            return 98;
        }
        const auto keep = [&](const std::string& name, const Told& told) {
            std::string boxes;
            for (const std::string& box : told.boxes) {
                boxes += box + "|";
            }
            // Only the boxes are kept, written by full path because the working folder is locked.
            write_file(path(name), boxes);
        };
        for (int i = 0; i < kinds; ++i) {
            Vistrel v;
            small_model(v);
            keep("told" + std::to_string(i),
                 told_by(v, [&] { named_saves[i].save(v, "out" + std::to_string(i)); }));
        }
        Vistrel v;
        small_model(v);
        keep("told_csv", told_by(v, [&] { run_file_entry(v, file_save_blocked_modules, Chooser_choice()); }));
        return 0;
    });
    ASSERT_EQ(status, 0) << "the child could not become nobody or enter the folder";
    for (int i = 0; i < kinds; ++i) {
        SCOPED_TRACE(named_saves[i].name);
        // The save was handed "out0" and so on, but the box names the full path under locked.
        EXPECT_EQ(read_file(path("told" + std::to_string(i))),
                  "Could not save " + path("locked/out" + std::to_string(i)) + ": Permission denied|");
    }
    std::string box;
    for (const std::string& name : csv_names) {
        box +=
            (box.empty() ? "" : "\n") + ("Could not save " + path("locked/" + name) + ": Permission denied");
    }
    EXPECT_EQ(read_file(path("told_csv")), box + "|");
    // Nothing was created in locked, not even an empty file.
    EXPECT_TRUE(std::filesystem::is_empty(path("locked")));
}

TEST_F(FileMenu, SavesThatWorkShowNoBox) {
    for (const Named_save& kind : named_saves) {
        SCOPED_TRACE(kind.name);
        Vistrel v;
        small_model(v);
        const std::string file = path(std::string(kind.name) + ".out");
        const Told told = told_by(v, [&] { kind.save(v, file); });
        EXPECT_TRUE(told.boxes.empty());
        EXPECT_EQ(told.console.find("Could not save"), std::string::npos);
        EXPECT_TRUE(file_exists(file));
    }
    Vistrel v;
    small_model(v);
    const Told told = told_by(v, [&] { run_file_entry(v, file_save_blocked_modules, Chooser_choice()); });
    EXPECT_TRUE(told.boxes.empty());
    // Lists that are all written print nothing to the console.
    EXPECT_EQ(told.console, "");
    for (const std::string& name : csv_names) {
        EXPECT_TRUE(file_exists(path(name))) << name;
    }
}

TEST_F(FileMenu, SaveAsNamesTheFileOnlyWhenWritten) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("model.xml")});
    EXPECT_EQ(v.window.model_file, path("model.xml"));
    EXPECT_NE(read_file(path("model.xml")).find("R1"), std::string::npos);

    run(v, file_save_as, {Chooser_action::save, path("missing/model.xml")});
    EXPECT_EQ(v.window.model_file, path("model.xml"));
    // A direct save into the missing folder returns 1, the same failure the menu entry met.
    EXPECT_EQ(v.save_model(path("missing/model.xml")), 1);

    // A cancelled chooser saves nothing.
    run(v, file_save_as, {Chooser_action::cancel, path("other.xml")});
    // A cancel ignores the name carried in the choice.
    EXPECT_FALSE(file_exists(path("other.xml")));
}

TEST_F(FileMenu, NewForgetsTheFileSoSaveCannotOverwriteIt) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("model.xml")});
    const std::string saved = read_file(path("model.xml"));

    // New empties the model, forgets the name and asks for a redraw. The Save after it finds no
    // name and leaves model.xml as it was.
    run(v, file_new);
    EXPECT_TRUE(v.model->is_empty());
    EXPECT_TRUE(v.window.model_file.empty());
    EXPECT_TRUE(v.redraw);
    run(v, file_save);
    EXPECT_EQ(read_file(path("model.xml")), saved);
}

TEST_F(FileMenu, OpenSwapsInOnlyAReadableModel) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("one.xml")});
    add_reaction(*v.model, "R2", {{"B", 1.0}}, {});
    v.rebuild_network();

    // The XML is cut short, so the read fails, and the model with R2, its network of two reactions
    // and the name all stay.
    write_file(path("broken.xml"), "<sbml><model><listOfSpecies><species id='X'/>");
    run(v, file_open, {Chooser_action::open, path("broken.xml")});
    EXPECT_EQ(v.model->reactions.count("R2"), 1u);
    EXPECT_EQ(v.network.reaction_count, 2);
    EXPECT_EQ(v.window.model_file, path("one.xml"));

    // Reopening the saved file drops R2, which was added after that save, and rebuilds the network
    // with one reaction.
    run(v, file_open, {Chooser_action::open, path("one.xml")});
    EXPECT_EQ(v.model->reactions.count("R2"), 0u);
    EXPECT_EQ(v.network.reaction_count, 1);
    EXPECT_EQ(v.window.model_file, path("one.xml"));
    EXPECT_NE(output.find("Opened Model:"), std::string::npos);
}

TEST_F(FileMenu, OpenRefusesAModelLargerThanMemory) {
    if (!make_file_larger_than_memory(path("big.xml"))) {
        GTEST_SKIP() << "the file system makes no sparse file larger than this machine's memory";
    }
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    run(v, file_save_as, {Chooser_action::save, path("one.xml")});
    v.rebuild_network();
    // The pointer and the node count are kept to show that the refused open swapped in no model,
    // not even an equal one.
    const FBA_model* before = v.model.get();
    const int nodes = v.network.node_count;

    run(v, file_open, {Chooser_action::open, path("big.xml")});
    // The output is only the reader's line, so no "Opened Model:" was printed either.
    EXPECT_EQ(output, "\n\n FBA_model::load: Could not load file with the given name!\n\n");
    EXPECT_EQ(v.model.get(), before);
    EXPECT_EQ(v.model->reactions.count("R1"), 1u);
    EXPECT_EQ(v.network.node_count, nodes);
    EXPECT_EQ(v.window.model_file, path("one.xml"));
}

TEST_F(FileMenu, SaveWritesUnderTheCurrentName) {
    Vistrel v;
    add_reaction(*v.model, "R1", {{"A", 1.0}}, {{"B", 1.0}});
    v.window.model_file = path("current.xml");
    run(v, file_save);
    EXPECT_NE(read_file(path("current.xml")).find("R1"), std::string::npos);
}

TEST_F(FileMenu, QuitSetsTheFlagAndUnknownEntriesDoNothing) {
    Vistrel v;
    // 99 is no entry of the menu and leaves quit unset.
    run(v, 99);
    EXPECT_FALSE(v.window.quit);
    run(v, file_quit);
    EXPECT_TRUE(v.window.quit);
    // Without a window the menu's own callback asks no chooser and changes nothing.
    Vistrel w;
    w.window.model_file = "kept.xml";
    // With no window the callback opens no chooser, so the name stays; with no Vistrel it returns
    // without touching anything.
    Vistrel::on_file_menu(&w, file_save_as, nullptr);
    Vistrel::on_file_menu(nullptr, file_quit, nullptr);
    EXPECT_EQ(w.window.model_file, "kept.xml");
}

TEST(FileMenuTitles, ChooserTitles) {
    EXPECT_STREQ(file_chooser_title(file_open), "Open model");
    EXPECT_STREQ(file_chooser_title(file_save_as), "Save model as");
    EXPECT_STREQ(file_chooser_title(file_save_svg), "Save SVG as");
    EXPECT_STREQ(file_chooser_title(file_save_error_tracing), "Save error tracing as");
    // Save writes under the model's own name, so it has no chooser title.
    EXPECT_EQ(file_chooser_title(file_save), nullptr);
}
