/*
 * Tests Job_thread, which runs a job on its own thread and reports completion through try_done and
 * any exception through threw. It also tests Loading_animation, whose constructor returns only
 * once its job has returned, counting in frames_drawn the frames it drew meanwhile.
 * Random_walk_trail is checked for its starting line of dots, its step and its bounds.
 */
#include "app/loading_animation.h"
#include "gui/allegro_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Polls like the animation does, without ever waiting for the lock.
bool done_within(Job_thread& worker, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (worker.try_done()) {
            return true;
        }
        // Sleeps between polls; returns false once the limit passes without the job done.
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

} // namespace

TEST(JobThread, DoneOnlyAfterTheJobHasReturned) {
    // The job blocks on this shared future, so it cannot finish until the test releases it.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> finished{false};
    Job_thread worker([&] {
        released.wait();
        finished = true;
    });
    // While blocked, try_done must stay false for the whole 30 ms.
    EXPECT_FALSE(done_within(worker, 30ms));
    release.set_value();
    EXPECT_TRUE(done_within(worker, 60s));
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_FALSE(worker.threw());
}

TEST(JobThread, AJobThatThrowsStillSetsTheDoneFlag) {
    // A throwing job writes its message to stderr, checked below.
    testing::internal::CaptureStderr();
    Job_thread worker([] { throw std::runtime_error("out of memory"); });
    EXPECT_TRUE(done_within(worker, 60s));
    worker.join();
    EXPECT_TRUE(worker.threw());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("out of memory"), std::string::npos);
}

TEST(JobThread, DestructorJoinsAnUnfinishedJob) {
    std::atomic<bool> finished{false};
    {
        // Leaving the block runs the destructor, which waits for the 20 ms job, so finished is
        // true afterwards.
        Job_thread worker([&] {
            std::this_thread::sleep_for(20ms);
            finished = true;
        });
    }
    EXPECT_TRUE(finished);
}

TEST(LoadingAnimation, WithoutADisplayItOnlyWaitsForTheJob) {
    std::atomic<bool> finished{false};
    // With no display and no backdrop nothing is drawn, but the constructor still waits for the
    // job.
    Loading_animation animation(nullptr, nullptr, 100.0, 50.0, 50.0, [&] {
        std::this_thread::sleep_for(30ms);
        finished = true;
    });
    EXPECT_TRUE(finished);
    EXPECT_EQ(animation.frames_drawn, 0);
}

TEST(LoadingAnimation, ThrowingJobEndsTheAnimation) {
    testing::internal::CaptureStderr();
    // An exception of a non-standard type also ends the wait without a frame drawn.
    Loading_animation animation(nullptr, nullptr, 100.0, 50.0, 50.0, [] { throw 7; });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(animation.frames_drawn, 0);
}

class LoadingAnimationWindow : public Window_test {};

TEST_F(LoadingAnimationWindow, AnimatesUntilTheJobReturnsThenJoins) {
    ALLEGRO_BITMAP* backdrop = al_create_bitmap(harness_width, harness_height);
    ASSERT_NE(backdrop, nullptr);
    std::atomic<bool> finished{false};
    const auto start = std::chrono::steady_clock::now();
    // The constructor blocks here for at least the job's 1000 ms.
    Loading_animation animation(display, backdrop, 100.0, harness_width / 2.0, harness_height / 2.0, [&] {
        std::this_thread::sleep_for(1000ms);
        finished = true;
    });
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(finished);
    EXPECT_GE(took, 1000ms);
    // Frames come only with the ticks of its 50 Hz timer: at most one a tick, however long a loaded
    // machine let the job sleep.
    EXPECT_GE(animation.frames_drawn, 1);
    // Example: after 1.0 s, at most 50 ticks plus 2 frames of slack.
    EXPECT_LE(animation.frames_drawn, took.count() * 50.0 + 2.0);
    al_destroy_bitmap(backdrop);
}

TEST_F(LoadingAnimationWindow, AQuickJobEndsWithinATick) {
    const auto start = std::chrono::steady_clock::now();
    Loading_animation animation(display, nullptr, 100.0, 100.0, 100.0, [] {});
    // It ends with the job, not after some wait of its own; a loaded machine may be slow to get there.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // A job that returns at once leaves room for at most two frames.
    EXPECT_LE(animation.frames_drawn, 2);
}

TEST(RandomWalkTrail, StartsAsAHorizontalLineThroughTheCentre) {
    // Radius 100 gives a trail radius of 95.
    const Random_walk_trail trail(200.0, 150.0, 95.0, 50.0);
    // 11.4 is 0.12 of the trail radius 95, and the spacing is a tenth of that.
    EXPECT_NEAR(trail.dot_size, 11.4, 1e-9);
    EXPECT_NEAR(trail.spacing, 1.14, 1e-9);
    EXPECT_EQ(trail.steps_per_frame, 4);
    // 101 dots 1.14 apart span 114, putting the ends 57 either side of the centre.
    ASSERT_EQ(trail.dots.size(), 101u);
    EXPECT_NEAR(trail.dots.front().first, 200.0 - 57.0, 1e-9);
    EXPECT_NEAR(trail.dots.back().first, 200.0 + 57.0, 1e-9);
    for (const auto& dot : trail.dots) {
        EXPECT_EQ(dot.second, 150.0);
    }
}

TEST(RandomWalkTrail, FirstHeadsRightAndStaysInsideItsCircle) {
    Random_walk_trail trail(0.0, 0.0, 95.0, 50.0);
    const double head_x = trail.dots.back().first;
    trail.step();
    // Four steps of 1.14 with heading changes of about 0.1: still going right.
    EXPECT_GT(trail.dots.back().first, head_x + 3.0);
    for (int frame = 0; frame < 2000; ++frame) {
        trail.step();
        const auto& head = trail.dots.back();
        // The head keeps one dot size inside the circle: 95 - 11.4 = 83.6.
        ASSERT_LE(std::hypot(head.first, head.second), 95.0 - 11.4 + 1e-9) << frame;
    }
    // Neighbouring dots stay one spacing apart.
    for (std::size_t j = 1; j < trail.dots.size(); ++j) {
        EXPECT_NEAR(std::hypot(trail.dots[j].first - trail.dots[j - 1].first,
                               trail.dots[j].second - trail.dots[j - 1].second),
                    1.14, 1e-6);
    }
}

TEST(RandomWalkTrail, ADegenerateRadiusNeitherHangsNorMoves) {
    for (double radius : {0.0, -5.0}) {
        // A zero or negative radius leaves the dots unchanged by a step, and the step returns.
        Random_walk_trail trail(10.0, 10.0, radius, 50.0);
        const auto before = trail.dots;
        trail.step();
        EXPECT_EQ(trail.dots, before);
    }
}
