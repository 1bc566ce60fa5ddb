// The questions and messages of the file operations in the real window, answered in the program's
// own message box: the window's close, File > Quit, New and Open with changes, Save of a Level 3
// model, and a failed open named at the start or chosen from the menu.
#include "app/app_files.h"
#include "app/file_menu.h"
#include "app/run_loop_rules.h"
#include "app/save_questions.h"
#include "app/startup.h"
#include "app/vistrel.h"
#include "gui/allegro_events.h"
#include "gui/allegro_fixture.h"
#include "gui/modal_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string example = std::string(QM_SOURCE_DIR) + "/examples/example_network.xml";
const std::string level3 = std::string(QM_TEST_DATA) + "/level3_fbc.xml";

// A button of a message box: the box's labels and the button's index. With a name typed, the
// window is a file chooser instead, and the name is typed there and taken with Enter.
struct Click {
    Click(std::vector<std::string> box_labels, std::size_t index)
        : labels(std::move(box_labels)), button(index) {}
    std::vector<std::string> labels;
    std::size_t button = 0;
    std::string typed;
};

Click chooser_answer(const std::string& name) {
    Click answer({}, 0);
    answer.typed = name;
    return answer;
}

// Answers each box once, on its first frame, with the next of the clicks: the frame in which a
// box takes its answer is still drawn, and must not answer the next box.
void answer_boxes(Modal_driver& driver, std::vector<Click> clicks) {
    auto answered = std::make_shared<std::size_t>(0);
    driver.on_frame = [&driver, answered, clicks](const Window_events& w) {
        const std::size_t opened = static_cast<std::size_t>(driver.windows_opened);
        if (*answered < opened && *answered < clicks.size()) {
            const Click& click = clicks[(*answered)++];
            if (!click.typed.empty()) {
                w.type(click.typed);
                w.enter();
                return;
            }
            const Box_point p = box_button_centre(w, click.labels, click.button);
            w.click(p.x, p.y);
        }
    };
}

const std::vector<std::string> ok_label{"OK"};

class QuestionsWindow : public In_temporary_folder {
  protected:
    std::unique_ptr<Vistrel> v;
    std::unique_ptr<Modal_driver> driver;
    Run_state run;

    void SetUp() override {
        In_temporary_folder::SetUp();
        if (!allegro_harness().ready || allegro_harness().display == nullptr) {
            QM_NO_DISPLAY("no display available");
        }
    }

    void TearDown() override {
        v.reset();
        driver.reset();
        if (allegro_harness().display) {
            al_set_target_backbuffer(allegro_harness().display);
        }
        In_temporary_folder::TearDown();
    }

    // The program started on `file`, told `later` as the start does its unused arguments, its boxes
    // answered by a new driver with `clicks`, its first frame drawn. The timer stops so that the
    // test decides when the queue is empty.
    void start(const std::string& file, std::vector<Click> clicks,
               const std::vector<std::string>& later = {}) {
        v.reset();
        driver = std::make_unique<Modal_driver>();
        answer_boxes(*driver, std::move(clicks));
        testing::internal::CaptureStdout();
        v = std::make_unique<Vistrel>(file, std::set<std::string>{}, 0.9, 0.9);
        testing::internal::GetCapturedStdout();
        for (const std::string& message : later) {
            v->tell_later(message);
        }
        ASSERT_FALSE(v->window.failed);
        al_stop_timer(v->window.timer);
        v->window.modal_observer = driver.get();
        run = Run_state();
        run.shown_file = v->window.model_file;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            al_flush_event_queue(v->window.event_queue);
            v->run_turn(plain_event(ALLEGRO_EVENT_DISPLAY_EXPOSE), run);
        } while (run.first && std::chrono::steady_clock::now() < deadline);
        ASSERT_FALSE(run.first);
    }
    // A copy in the test's folder: saves write over the model's own file.
    std::string start_on_copy(const std::string& source, std::vector<Click> clicks) {
        write_file(path("model.xml"), read_file(source));
        start(path("model.xml"), std::move(clicks));
        return path("model.xml");
    }

    void file_entry(int id) {
        testing::internal::CaptureStdout();
        Vistrel::on_file_menu(v.get(), id, nullptr);
        testing::internal::GetCapturedStdout();
    }
    // The user's report: Purge > Boundary species.
    void purge_boundary() {
        std::string reply;
        Vistrel::on_purge_menu(v.get(), 0, &reply);
    }
    // Closing the window as the user does: false when the program ends.
    bool close_window() {
        testing::internal::CaptureStdout();
        const bool goes_on = v->run_turn(plain_event(ALLEGRO_EVENT_DISPLAY_CLOSE), run);
        testing::internal::GetCapturedStdout();
        return goes_on;
    }
};

} // namespace

// Each answer of the question at the window's close and at File > Quit, in the real box.
TEST_F(QuestionsWindow, QuitWithChangesAsksInTheBox) {
    struct Case {
        const char* name;
        bool changed;
        bool by_close; // else File > Quit
        std::vector<std::size_t> clicks;
        bool ends;
        bool written;
    };
    const Case cases[] = {
        {"close without changes", false, true, {}, true, false},
        {"close, Cancel", true, true, {0}, false, false},
        {"close, Quit without saving", true, true, {2}, true, false},
        {"close, Save", true, true, {1}, true, true},
        {"File > Quit, Cancel", true, false, {0}, false, false},
        {"File > Quit, Quit without saving", true, false, {2}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Click> clicks;
        for (std::size_t i : c.clicks) {
            clicks.push_back({unsaved_labels(Leaving::quit), i});
        }
        if (!c.ends && c.by_close) {
            clicks.push_back({unsaved_labels(Leaving::quit), 2});
        }
        const std::string file = start_on_copy(example, clicks);
        const std::string original = read_file(file);
        if (c.changed) {
            purge_boundary();
        }
        bool ends = false;
        if (c.by_close) {
            ends = !close_window();
        } else {
            file_entry(file_quit);
            ends = v->window.quit;
        }
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(driver->windows_opened, static_cast<int>(c.clicks.size()));
        EXPECT_EQ(read_file(file) != original, c.written);
        EXPECT_EQ(v->model->has_unsaved_changes(), c.changed && !c.written);
        if (!c.ends && c.by_close) {
            // It goes on: a second close asks again, and ends without saving when told so.
            EXPECT_FALSE(close_window());
            EXPECT_EQ(driver->windows_opened, 2);
            EXPECT_EQ(read_file(file), original);
        }
        EXPECT_FALSE(driver->timed_out);
    }
}

// File > New and File > Open with changes ask in the box, Open before its chooser: "Cancel" keeps
// the model, its history and its name and opens no chooser, "Save" writes and goes on, "Discard
// changes" goes on without writing. Without changes they go on at once.
TEST_F(QuestionsWindow, NewAndOpenWithChangesAskInTheBox) {
    const std::vector<std::string>& discard = unsaved_labels(Leaving::new_model);
    ASSERT_EQ(discard, unsaved_labels(Leaving::open_model));
    write_file(path("other.xml"), read_file(example));
    const Click open_other = chooser_answer(path("other.xml"));
    struct Case {
        const char* name;
        int id;
        bool changed;
        std::vector<Click> clicks;
        bool goes_on;
        bool written;
    };
    const Case cases[] = {
        {"New, Cancel", file_new, true, {{discard, 0}}, false, false},
        {"New, Discard changes", file_new, true, {{discard, 2}}, true, false},
        {"New, Save", file_new, true, {{discard, 1}}, true, true},
        {"New without changes", file_new, false, {}, true, false},
        {"Open, Cancel", file_open, true, {{discard, 0}}, false, false},
        {"Open, Discard changes", file_open, true, {{discard, 2}, open_other}, true, false},
        {"Open, Save", file_open, true, {{discard, 1}, open_other}, true, true},
        {"Open without changes", file_open, false, {open_other}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = start_on_copy(example, c.clicks);
        const std::string original = read_file(file);
        if (c.changed) {
            purge_boundary();
        }
        file_entry(c.id);
        EXPECT_EQ(driver->windows_opened, static_cast<int>(c.clicks.size()));
        const bool goes_on =
            c.id == file_new ? v->model->is_empty() : v->window.model_file == path("other.xml");
        EXPECT_EQ(goes_on, c.goes_on);
        EXPECT_EQ(read_file(file) != original, c.written);
        if (!c.goes_on) {
            EXPECT_EQ(v->window.model_file, file);
            EXPECT_TRUE(v->model->has_unsaved_changes());
            v->run_key_command(static_cast<int>(Key_command::undo));
            EXPECT_FALSE(v->model->has_unsaved_changes());
        }
        EXPECT_FALSE(driver->timed_out);
    }
}

// Save of a Level 3 model asks in the box: "Cancel" writes nothing, "Save" writes, and after
// that Save asks no more.
TEST_F(QuestionsWindow, SaveOfALevel3ModelAsksInTheBox) {
    const std::string file = start_on_copy(level3, {{losses_labels(), 0}, {losses_labels(), 1}});
    const std::string original = read_file(file);

    file_entry(file_save);
    EXPECT_EQ(driver->windows_opened, 1);
    EXPECT_EQ(read_file(file), original);

    file_entry(file_save);
    EXPECT_EQ(driver->windows_opened, 2);
    EXPECT_NE(read_file(file).find("level=\"2\""), std::string::npos);

    write_file(file, "written over");
    file_entry(file_save);
    EXPECT_EQ(driver->windows_opened, 2);
    EXPECT_NE(read_file(file).find("level=\"2\""), std::string::npos);
    EXPECT_FALSE(driver->timed_out);
}

// A model named at the start that cannot be read says why in a box over the first frame, and each
// argument the start could not use in a box after it; the program goes on with an empty model.
TEST_F(QuestionsWindow, AFailedLoadAtTheStartShowsItsBoxOnceTheWindowIsUp) {
    for (const std::vector<std::string>& later :
         {std::vector<std::string>{}, {unused_argument_warning("a.xml"), unused_argument_warning("b.xml")}}) {
        SCOPED_TRACE(later.size());
        start(path("missing.xml"), {{ok_label, 0}, {ok_label, 0}, {ok_label, 0}}, later);
        EXPECT_EQ(driver->windows_opened, 1 + static_cast<int>(later.size()));
        EXPECT_TRUE(v->window.pending_messages.empty());
        EXPECT_TRUE(v->model->is_empty());
        EXPECT_FALSE(close_window());
        EXPECT_FALSE(driver->timed_out);
    }
}

// File > Open of a file that cannot be read: after the loading job, a box over the window; the
// model that was open stays.
TEST_F(QuestionsWindow, AFailedOpenFromTheMenuShowsItsBox) {
    const std::string file = start_on_copy(example, {{ok_label, 0}});
    const int reactions = v->network.reaction_count;
    EXPECT_EQ(driver->windows_opened, 0);
    testing::internal::CaptureStdout();
    run_file_entry(*v, file_open,
                   {Chooser_action::open, std::string(QM_TEST_DATA) + "/malformed/no_reactions_list.xml"});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(driver->windows_opened, 1);
    EXPECT_EQ(v->window.model_file, file);
    EXPECT_EQ(v->network.reaction_count, reactions);
    EXPECT_FALSE(driver->timed_out);
}
