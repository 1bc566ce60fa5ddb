#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Runs one job on a thread of its own. The worker writes the done flag and the owner reads it, both
// under one mutex; the owner only ever tries the lock, so a slow job never blocks it.
class Job_thread {
  public:
    explicit Job_thread(std::function<void()> job);
    Job_thread(const Job_thread&) = delete;
    Job_thread& operator=(const Job_thread&) = delete;
    // Joins the worker.
    ~Job_thread();

    // One try-lock: true once the job has returned or thrown; false while it runs or the lock is busy.
    bool try_done();
    void join();
    // Valid after join: the job ended with an exception (reported on standard error).
    bool threw() const { return threw_; }

  private:
    static void body(Job_thread* self, const std::function<void()>& job);

    std::mutex mutex_;
    bool done_ = false;
    bool threw_ = false;
    std::function<void()> job_;
    std::thread thread_; // last: starts once the flag and the mutex exist
};

// A grey trail of 101 dots that wanders inside a circle, tail first, the head the largest.
class Random_walk_trail {
  public:
    ALLEGRO_COLOR colour;
    double dot_fraction = 0.12;
    double length_factor = 5.0;
    double speed = 2.3;
    int last_index = 100;
    double heading_spread = 0.1; // radians, standard deviation per step
    int steps_per_frame = 0;
    double spacing = 0.0;
    double dot_size = 0.0; // radius of the head
    std::vector<std::pair<double, double>> dots;
    double rate = 0.0;
    double centre_x = 0.0;
    double centre_y = 0.0;
    double radius = 0.0;
    std::mt19937 generator;

    Random_walk_trail(double centre_x, double centre_y, double radius, double rate);

    // The steps of one frame; the head stays within radius - dot size of the centre.
    void step();
    void draw() const;
    void step_and_draw();

  private:
    void one_step();
};

// Covers the display with the last frame, a disc, "Please wait" and the trail while the job runs on a
// worker thread. All of it happens in the constructor, which returns once the worker has been joined.
// Without a display, a timer or an event queue it only waits for the job.
class Loading_animation {
  public:
    ALLEGRO_COLOR disc_colour;
    ALLEGRO_COLOR ring_colour;
    ALLEGRO_COLOR text_colour;
    double ring_fraction = 0.05;
    double animation_rate = 50.0;
    std::string font_file = "arial.ttf";
    double font_fraction = 0.3;
    int frames_drawn = 0;

    Loading_animation(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* backdrop, double radius, double centre_x,
                      double centre_y, std::function<void()> job);
    Loading_animation(const Loading_animation&) = delete;
    Loading_animation& operator=(const Loading_animation&) = delete;
};
