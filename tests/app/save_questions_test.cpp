// The questions before a save that drops parts of the file and before an end that would lose
// changes, the failed open's message and the save's warnings, without a window: the user's answers
// come through the window's seams.
#include "app/app_files.h"
#include "app/file_menu.h"
#include "app/run_loop_rules.h"
#include "app/save_questions.h"
#include "app/startup.h"
#include "app/vistrel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";
const std::string level3 = std::string(QM_TEST_DATA) + "/level3_fbc.xml";

struct Question {
    std::string text;
    std::vector<std::string> labels;
};

// A windowless program whose user answers from a script: every question, chooser and message is
// kept in order, and the console of each command.
class Asked : public In_temporary_folder {
  protected:
    Vistrel v;
    std::deque<int> answers;           // taken one per question; -1 (Escape) once none is left
    std::vector<Question> questions;   // as asked
    std::vector<std::string> messages; // as shown
    std::vector<int> choosers;         // the entries whose chooser was opened
    Chooser_choice chosen;             // what the save choosers answer
    Chooser_choice to_open;            // what Open's chooser answers
    std::string console;

    void SetUp() override {
        In_temporary_folder::SetUp();
        v.window.ask = [this](const std::string& text, const std::vector<std::string>& labels) {
            questions.push_back({text, labels});
            if (answers.empty()) {
                return -1;
            }
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        v.window.show_message = [this](const std::string& message) { messages.push_back(message); };
        v.window.choose_file = [this](int entry) {
            choosers.push_back(entry);
            return entry == file_open ? to_open : chosen;
        };
    }

    void entry(int id, const Chooser_choice& choice = Chooser_choice()) {
        testing::internal::CaptureStdout();
        run_file_entry(v, id, choice);
        console = testing::internal::GetCapturedStdout();
    }
    // The entry as the menu runs it: its question, its chooser, then the entry.
    void menu(int id) {
        testing::internal::CaptureStdout();
        Vistrel::on_file_menu(&v, id, nullptr);
        console = testing::internal::GetCapturedStdout();
    }
    // A copy in the test's folder: saves write over the model's own file.
    std::string open_copy(const std::string& source, const std::string& name) {
        write_file(path(name), read_file(source));
        entry(file_open, {Chooser_action::open, path(name)});
        return path(name);
    }
    // The user's report: Purge > Boundary species.
    void purge_boundary() {
        std::string reply;
        Vistrel::on_purge_menu(&v, 0, &reply);
    }
    // Whether Quit, New or Open went on: the program ends, the model is a new one, other.xml is open.
    bool went_on(int id) const {
        return id == file_quit  ? v.window.quit
               : id == file_new ? v.model->is_empty()
                                : v.window.model_file == path("other.xml");
    }
};

const std::string not_saved = "The model has changes that are not saved. Save them before ";
const Question quit_box{not_saved + "quitting?", {"Cancel", "Save", "Quit without saving"}};

// The entries that drop the model, and what each asks while it has unsaved changes.
struct Leaving_entry {
    const char* name;
    int id;
    Question box;
};
const Leaving_entry leaving_entries[] = {
    {"File > Quit", file_quit, quit_box},
    {"File > New", file_new, {not_saved + "starting a new model?", {"Cancel", "Save", "Discard changes"}}},
    {"File > Open", file_open, {not_saved + "opening another model?", {"Cancel", "Save", "Discard changes"}}},
};

bool same(const Question& a, const Question& b) {
    return a.text == b.text && a.labels == b.labels;
}

} // namespace

TEST(SaveQuestions, AnswersAndWhenToAsk) {
    EXPECT_EQ(losses_labels(), (std::vector<std::string>{"Cancel", "Save"}));
    const struct {
        Leaving leaving;
        Question box;
    } boxes[] = {
        {Leaving::quit, leaving_entries[0].box},
        {Leaving::new_model, leaving_entries[1].box},
        {Leaving::open_model, leaving_entries[2].box},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(unsaved_question(b.leaving), b.box.text);
        EXPECT_EQ(unsaved_labels(b.leaving), b.box.labels);
    }
    struct Case {
        int answer;
        bool saves;
        Unsaved_step step;
    };
    // -1 is Escape or the box closed; Enter answers 1.
    const Case cases[] = {{-1, false, Unsaved_step::stay},
                          {0, false, Unsaved_step::stay},
                          {1, true, Unsaved_step::save_then_leave},
                          {2, false, Unsaved_step::leave}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(save_confirmed(c.answer), c.saves);
        EXPECT_EQ(unsaved_step(c.answer), c.step);
    }
    EXPECT_TRUE(save_asks_first("Not kept: fbc:charge", false));
    EXPECT_FALSE(save_asks_first("Not kept: fbc:charge", true));
    EXPECT_FALSE(save_asks_first("", false));
}

// Save and Save as of a Level 3 model ask with what will not be kept; anything but "Save" writes
// nothing. One save confirmed and written, the model asks no more, until another is loaded.
TEST_F(Asked, SavesOfALevel3ModelAskUntilOneIsConfirmedAndWritten) {
    const std::string file = open_copy(level3, "level3.xml");
    ASSERT_EQ(v.window.model_file, file);
    const std::string losses = v.model->save_losses();
    ASSERT_NE(losses.find("fbc:"), std::string::npos) << losses;
    const Question losses_box{losses, {"Cancel", "Save"}};
    const std::string original = read_file(file);

    // Cancel, Escape: nothing written, the name kept.
    for (int answer : {0, -1}) {
        answers = {answer};
        entry(file_save);
        entry(file_save_as, {Chooser_action::save, path("other.xml")});
    }
    ASSERT_EQ(questions.size(), 4u);
    for (const Question& q : questions) {
        EXPECT_TRUE(same(q, losses_box)) << q.text;
    }
    EXPECT_EQ(read_file(file), original);
    EXPECT_FALSE(file_exists(path("other.xml")));
    EXPECT_EQ(v.window.model_file, file);

    // "Save" into a folder that does not exist: not written, so the next save asks again.
    questions.clear();
    answers = {1};
    entry(file_save_as, {Chooser_action::save, path("missing/other.xml")});
    EXPECT_EQ(messages.size(), 1u);
    answers = {1};
    entry(file_save_as, {Chooser_action::save, path("other.xml")});
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_NE(read_file(path("other.xml")).find("level=\"2\""), std::string::npos);
    EXPECT_EQ(v.window.model_file, path("other.xml"));

    // Written once: Save and Save as go on without a question.
    entry(file_save);
    EXPECT_NE(console.find("Saved Model:"), std::string::npos);
    entry(file_save_as, {Chooser_action::save, path("third.xml")});
    EXPECT_TRUE(file_exists(path("third.xml")));
    EXPECT_EQ(questions.size(), 2u);

    // Loaded again: it asks again.
    open_copy(level3, "again.xml");
    answers = {0};
    entry(file_save);
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(read_file(path("again.xml")), original);

    // New forgets it with the model.
    v.window.losses_confirmed = true;
    entry(file_new);
    EXPECT_FALSE(v.window.losses_confirmed);
}

// Nothing to ask: a Level 2 model, and Save while the model has no file name (it writes nothing).
TEST_F(Asked, SavesThatKeepEverythingOrWriteNothingAskNothing) {
    const std::string file = open_copy(example, "example.xml");
    entry(file_save);
    EXPECT_NE(console.find("Saved Model:"), std::string::npos);
    entry(file_save_as, {Chooser_action::save, path("copy.xml")});
    EXPECT_TRUE(file_exists(path("copy.xml")));

    open_copy(level3, "level3.xml");
    v.window.model_file.clear();
    entry(file_save);
    EXPECT_EQ(console, "");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(choosers.empty());
}

// File > Quit, New and Open with changes since the last load or save ask first, Open before its
// chooser; each answer does what it says. One that stays keeps the model, its history and its name.
TEST_F(Asked, LeavingWithChangesAsksFirst) {
    struct Case {
        const char* name;
        std::deque<int> answers;
        const char* file;    // the model's file name, "" for none
        const char* chooser; // what the Save-as chooser answers: a name, "" for Cancel
        bool goes_on;
        bool written;
    };
    const Case cases[] = {
        {"Cancel", {0}, "model.xml", "", false, false},
        {"Escape", {-1}, "model.xml", "", false, false},
        {"without saving", {2}, "model.xml", "", true, false},
        {"Save", {1}, "model.xml", "", true, true},
        {"Enter saves", {1}, "model.xml", "", true, true},
        {"Save that fails", {1}, "missing/model.xml", "", false, false},
        {"Save without a name, a name chosen", {1}, "", "model.xml", true, true},
        {"Save without a name, the chooser cancelled", {1}, "", "", false, false},
    };
    write_file(path("other.xml"), read_file(example));
    to_open = {Chooser_action::open, path("other.xml")};
    for (const Leaving_entry& e : leaving_entries) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ", " + c.name);
            open_copy(example, "model.xml");
            const std::string original = read_file(path("model.xml"));
            purge_boundary();
            ASSERT_TRUE(v.model->has_unsaved_changes());
            const std::string file = *c.file ? path(c.file) : "";
            v.window.model_file = file;
            chosen = *c.chooser ? Chooser_choice{Chooser_action::save, path(c.chooser)} : Chooser_choice();
            questions.clear();
            messages.clear();
            choosers.clear();
            answers = c.answers;
            v.window.quit = false;

            menu(e.id);
            ASSERT_EQ(questions.size(), 1u);
            EXPECT_TRUE(same(questions[0], e.box)) << questions[0].text;
            EXPECT_EQ(went_on(e.id), c.goes_on);
            std::vector<int> expected_choosers;
            if (!*c.file && c.answers.front() == 1) {
                expected_choosers.push_back(file_save_as);
            }
            if (e.id == file_open && c.goes_on) {
                expected_choosers.push_back(file_open);
            }
            EXPECT_EQ(choosers, expected_choosers);
            const std::string now = read_file(path("model.xml"));
            EXPECT_EQ(now != original, c.written);
            if (c.written) {
                EXPECT_EQ(now.find("M_glc_b"), std::string::npos);
            }
            EXPECT_EQ(messages.size(), std::string(c.name) == "Save that fails" ? 1u : 0u);
            if (!c.goes_on) {
                EXPECT_FALSE(v.model->is_empty());
                EXPECT_EQ(v.window.model_file, file);
                EXPECT_EQ(v.model->species.count("M_glc_b"), 0u);
                // The purge is still the step to undo.
                v.run_key_command(static_cast<int>(Key_command::undo));
                EXPECT_EQ(v.model->species.count("M_glc_b"), 1u);
                EXPECT_FALSE(v.model->has_unsaved_changes());
            }
        }
    }
}

// No changes, or changes undone back to the load, or saved: Quit, New and Open go on without a
// question. The entries that keep the model ask nothing of its changes.
TEST_F(Asked, LeavingWithoutChangesAsksNothing) {
    write_file(path("other.xml"), read_file(example));
    to_open = {Chooser_action::open, path("other.xml")};
    const std::function<void()> untouched = [] {};
    const std::function<void()> undone = [this] {
        v.model->remove_species({"M_glc_b"}, true);
        v.rebuild_network();
        v.run_key_command(static_cast<int>(Key_command::undo));
    };
    const std::function<void()> saved = [this] {
        purge_boundary();
        entry(file_save);
    };
    for (const Leaving_entry& e : leaving_entries) {
        for (const auto& before : {untouched, undone, saved}) {
            SCOPED_TRACE(e.name);
            open_copy(example, "model.xml");
            before();
            v.window.quit = false;
            choosers.clear();
            menu(e.id);
            EXPECT_TRUE(went_on(e.id));
            EXPECT_EQ(choosers, e.id == file_open ? std::vector<int>{file_open} : std::vector<int>{});
        }
    }
    open_copy(example, "model.xml");
    purge_boundary();
    for (int id : {file_save_as, file_save_svg, file_save_error_tracing}) {
        menu(id);
    }
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(v.model->has_unsaved_changes());
}

// "Save" of a Level 3 model also asks what the save drops; its "Cancel" keeps the program going.
TEST_F(Asked, QuitSavingALevel3ModelAsksAboutTheLossesToo) {
    for (int losses_answer : {0, 1}) {
        SCOPED_TRACE(losses_answer);
        const std::string file = open_copy(level3, "level3.xml");
        const std::string original = read_file(file);
        v.model->remove_species({"M_b_c"}, true);
        v.rebuild_network();
        questions.clear();
        answers = {1, losses_answer};
        v.window.quit = false;
        menu(file_quit);
        ASSERT_EQ(questions.size(), 2u);
        EXPECT_TRUE(same(questions[0], quit_box));
        EXPECT_EQ(questions[1].text, v.model->save_losses());
        EXPECT_EQ(v.window.quit, losses_answer == 1);
        EXPECT_EQ(read_file(file) == original, losses_answer == 0);
    }
}

// A failed open says why in a box too: the console's line, which is printed once.
TEST_F(Asked, AFailedOpenShowsTheConsoleLineInABox) {
    const std::string file = open_copy(example, "model.xml");
    const int reactions = v.network.reaction_count;
    struct Case {
        const char* name;
        std::string file;
        const char* line;
    };
    const Case cases[] = {
        {"missing file", path("missing.xml"), "FBA_model::load: Could not load file with the given name!"},
        {"malformed", std::string(QM_TEST_DATA) + "/malformed/mismatched_end_tag.xml", nullptr},
        {"no reactions", std::string(QM_TEST_DATA) + "/malformed/no_reactions_list.xml", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        entry(file_open, {Chooser_action::open, c.file});
        ASSERT_EQ(messages.size(), 1u) << console;
        const std::string& message = messages[0];
        if (c.line != nullptr) {
            EXPECT_EQ(message, c.line);
        }
        EXPECT_FALSE(message.empty());
        EXPECT_NE(message[0], '\n');
        EXPECT_NE(message.back(), '\n');
        EXPECT_NE(console.find(message), std::string::npos) << console;
        EXPECT_EQ(console.find(message), console.rfind(message)) << "printed twice: " << console;
        EXPECT_TRUE(v.window.pending_messages.empty());
        // The model that was open stays.
        EXPECT_EQ(v.window.model_file, file);
        EXPECT_EQ(v.network.reaction_count, reactions);
    }
    messages.clear();
    entry(file_open, {Chooser_action::open, file});
    EXPECT_TRUE(messages.empty());
}

// What waits for the window (a failed load at the start, the start's unused arguments) is all
// shown, in the order it was kept, each once; with nobody to show it to it is kept.
TEST_F(Asked, MessagesKeptForTheWindowAreEachShownOnceInOrder) {
    testing::internal::CaptureStdout();
    v.load_model(path("missing.xml"));
    testing::internal::GetCapturedStdout();
    v.tell_later(unused_argument_warning("a.xml"));
    v.tell_later("");
    v.tell_later(unused_argument_warning("b.xml"));
    const std::vector<std::string> kept{"FBA_model::load: Could not load file with the given name!",
                                        unused_argument_warning("a.xml"), unused_argument_warning("b.xml")};
    ASSERT_EQ(v.window.pending_messages, kept);

    const auto shown = v.window.show_message;
    v.window.show_message = nullptr;
    v.show_pending_message();
    EXPECT_EQ(v.window.pending_messages, kept);

    v.window.show_message = shown;
    v.show_pending_message();
    v.show_pending_message();
    EXPECT_EQ(messages, kept);
    EXPECT_TRUE(v.window.pending_messages.empty());
}

// A save that leaves math naming a removed species writes the file and says which elements name it,
// on the console and in one box.
TEST_F(Asked, ASaveLeavingMathNamingARemovedSpeciesSaysSo) {
    const std::string file = open_copy(std::string(QM_TEST_DATA) + "/save_cases/kinetic.xml", "kinetic.xml");
    ASSERT_EQ(v.model->species.count("S1"), 1u);
    testing::internal::CaptureStdout();
    v.model->remove_species({"S1"}, true);
    testing::internal::GetCapturedStdout();
    messages.clear();
    entry(file_save);
    ASSERT_EQ(messages.size(), 1u) << console;
    for (const char* element : {"reaction R_1 names S1", "event E_pulse names S1"}) {
        EXPECT_NE(messages[0].find(element), std::string::npos) << messages[0];
        EXPECT_NE(console.find(std::string("Warning! In FBA_model::save_sbml ") + element), std::string::npos)
            << console;
    }
    EXPECT_EQ(messages[0].find("Could not save"), std::string::npos);
    EXPECT_EQ(read_file(file).find("species id=\"S1\""), std::string::npos);
    EXPECT_FALSE(v.model->has_unsaved_changes());
}

// A purge that leaves a reaction without species or no reaction at all: the save writes it and says
// what SBML does not allow, in the box and on the console.
TEST_F(Asked, ASaveOfWhatSbmlDoesNotAllowSaysSo) {
    const std::string file = open_copy(std::string(QM_TEST_DATA) + "/save_cases/kinetic.xml", "kinetic.xml");
    testing::internal::CaptureStdout();
    v.model->remove_species({"X_ext"}, true);
    testing::internal::GetCapturedStdout();
    messages.clear();
    entry(file_save);
    ASSERT_EQ(messages.size(), 1u) << console;
    const std::string line = "1 reaction has no species, which SBML does not allow: R_4";
    EXPECT_NE(messages[0].find(line), std::string::npos) << messages[0];
    EXPECT_NE(console.find("Warning! In FBA_model::save_sbml " + line + "!"), std::string::npos) << console;
    EXPECT_NE(read_file(file).find("reaction id=\"R_4\""), std::string::npos);
    EXPECT_FALSE(v.model->has_unsaved_changes());
}

// A compartment deleted leaves its species without one: the save writes them and names them, in the
// box and on the console.
TEST_F(Asked, ASaveAfterACompartmentIsDeletedSaysItsSpeciesHaveNone) {
    const std::string file = open_copy(example, "example.xml");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(v.model->remove_compartment("m", true));
    testing::internal::GetCapturedStdout();
    messages.clear();
    entry(file_save);
    ASSERT_EQ(messages.size(), 1u) << console;
    const std::string line =
        "3 species have no compartment, which SBML does not allow: M_accoa_m, M_co2_m, M_pyr_m";
    EXPECT_EQ(messages[0], line);
    EXPECT_NE(console.find("Warning! In FBA_model::save_sbml " + line + "!"), std::string::npos) << console;
    EXPECT_NE(read_file(file).find("<species id=\"M_co2_m\" kegg=\"C00011\" name=\"CO2_CO2\" />"),
              std::string::npos);
    EXPECT_FALSE(v.model->has_unsaved_changes());
}

// What a save tells: a failure's reason whatever the writer said, else the writer's warnings.
TEST(SaveReport, FailureOrWarnings) {
    const std::vector<std::string> warnings{"reaction R_1 names S_3, which is no longer in the model",
                                            "reaction R_2 names S_4, which is no longer in the model"};
    struct Case {
        const char* name;
        int result;
        int error;
        std::vector<std::string> warnings;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"written", save_ok, 0, {}, {}},
        {"written with warnings", save_ok, 0, warnings, warnings},
        {"failed", save_failed, ENOENT, {}, {"Could not save /data/f.xml: No such file or directory"}},
        {"failed, warnings left",
         save_failed,
         EACCES,
         warnings,
         {"Could not save /data/f.xml: Permission denied"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(save_report("/data/f.xml", c.result, c.error, c.warnings), c.told);
    }
}
