/*
 * Drives an FBA_model through seeded random sequences of recording edits, removals, undos and
 * redos, and after each action compares the model with the snapshot kept for its current step.
 * Generator wraps one mt19937 and draws ids, records and id lists from the model's present maps,
 * so a seed replays a run only while the draws happen in the same order. record_something performs
 * one recording operation and tells run_sequence how the history moved, and run_sequence uses that
 * to keep its snapshot list in line with current_step. references_hold and history_holds check
 * cross-references and step numbering. Two tests run forty seeds each, the second also moving view
 * state outside the history.
 */
#include "history_helpers.h"

#include <gtest/gtest.h>

#include <random>

// Seeded random sequences of every recording operation, undo and redo on a small model. Snapshots
// of the model after each step must come back exactly under undo and redo.

namespace {

// starting_model uses the first four ids, leaving x1 for fresh until removals free others.
const std::vector<std::string> compartment_pool{"b", "c", "e", "p", "x1"};
const std::vector<std::string> compartment_names{"Boundary", "boundary", "Cytosol", "Extracellular",
                                                 "Periplasm"};
// The starting model holds the first ten ids, leaving four for adds and renames; the mix of
// suffixed and bare ids is what the pattern strings below are matched against.
const std::vector<std::string> species_pool{"A_c", "B_c", "C_e", "D_e", "E_b", "F_c", "G",
                                            "H_b", "I_e", "J",   "K_c", "L_e", "M_b", "N"};
// The starting model holds R1 to R9, leaving R10 and the three EX ids free.
const std::vector<std::string> reaction_pool{"R1", "R2", "R3",  "R4",   "R5",   "R6",  "R7",
                                             "R8", "R9", "R10", "EX_A", "EX_B", "EX_C"};
// Patterns for remove_species_by_pattern; zz occurs in no pooled species id, and the empty string
// is passed as it stands.
const std::vector<std::string> patterns{"_b", "_c", "_e", "_", "A", "zz", ""};

// Every random draw in a run goes through this one engine, so the same seed gives the same actions
// only while calls happen in the same order.
class Generator {
  public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    // Uniform over 0 to n-1; n must be at least 1, which is why existing and fresh test for empty
    // before drawing.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }
    // items must not be empty, since below would then get 0.
    template <typename T> const T& pick(const std::vector<T>& items) {
        return items[below(static_cast<int>(items.size()))];
    }

    template <typename Map> std::vector<std::string> keys(const Map& map) {
        std::vector<std::string> out;
        for (const auto& entry : map) {
            out.push_back(entry.first);
        }
        return out;
    }

    // A key of the map, or empty when it has none.
    template <typename Map> std::string existing(const Map& map) {
        if (map.empty()) {
            return "";
        }
        auto it = map.begin();
        // Walks a random number of entries from begin, so each of four keys has a one-in-four
        // chance.
        std::advance(it, below(static_cast<int>(map.size())));
        return it->first;
    }

    // A pool id the map does not hold, or empty when all are taken.
    template <typename Map> std::string fresh(const Map& map, const std::vector<std::string>& pool) {
        std::vector<std::string> free_ids;
        for (const std::string& id : pool) {
            if (map.count(id) == 0) {
                free_ids.push_back(id);
            }
        }
        return free_ids.empty() ? "" : pick(free_ids);
    }

    // Some model ids, an unknown one and a repeat, in random order.
    template <typename Map> std::vector<std::string> some_ids(const Map& map) {
        std::vector<std::string> ids;
        for (const auto& entry : map) {
            // Each key is taken with probability 0.2, so the list is often empty, which the purge
            // and remove calls must also accept.
            if (chance(0.2)) {
                ids.push_back(entry.first);
            }
        }
        if (chance(0.2)) {
            ids.push_back("unknown");
        }
        if (!ids.empty() && chance(0.2)) {
            // The repeat copies whichever id was pushed first, which can be unknown itself.
            ids.push_back(ids.front());
        }
        // Shuffling with the same engine keeps the order reproducible per seed.
        std::shuffle(ids.begin(), ids.end(), rng_);
        return ids;
    }

    // Sets both the live and the saved view fields of a species or reaction record, so undo and
    // redo have view state to bring back.
    template <typename Record> void random_view(Record& r) {
        r.hidden = chance(0.2);
        r.saved_hidden = chance(0.2);
        r.position = {double(below(100)), double(below(100))};
        r.saved_position = {double(below(100)), double(below(100))};
        r.blocked = {chance(0.3), chance(0.3), chance(0.3)};
    }

    // The drawn outside is dropped when it equals the old or the new id, so a compartment never
    // names itself as outside: editing c in place and drawing c leaves outside empty. With no
    // compartments existing returns empty and outside stays empty as well.
    Compartment compartment(const FBA_model& m, const std::string& old_id, const std::string& new_id) {
        Compartment c;
        c.name = pick(compartment_names);
        const std::string outside = existing(m.compartments);
        if (chance(0.5) && outside != old_id && outside != new_id) {
            c.outside = outside;
        }
        return c;
    }

    // The compartment is an existing id or, one time in five, empty, so a new species never points
    // at a missing compartment.
    Species species(const FBA_model& m) {
        Species s;
        random_view(s);
        s.name = "s" + std::to_string(below(5));
        s.formula = chance(0.5) ? "C6H12O6" : "";
        s.kegg = chance(0.3) ? "C00031" : "";
        s.compartment = chance(0.8) ? existing(m.compartments) : "";
        s.boundary_condition = chance(0.3);
        return s;
    }

    // The lower bound follows reversibility, -1000 when reversible and 0 otherwise, with the upper
    // bound always 1000.
    Reaction reaction(const FBA_model& m) {
        Reaction r;
        random_view(r);
        r.name = "r" + std::to_string(below(5));
        r.reversible = chance(0.5);
        r.lower_bound = r.reversible ? -1000.0 : 0.0;
        r.upper_bound = 1000.0;
        r.objective_coefficient = chance(0.1) ? 1.0 : 0.0;
        r.k_equilibrium = chance(0.5) ? 1.0 : 2.5;
        for (const char* gene : {"b0001", "b0002", "b0003"}) {
            if (chance(0.3)) {
                r.genes.insert(gene);
            }
        }
        const double coefficients[] = {1.0, 2.0, 0.5};
        // Each side gets zero to three draws of existing species; emplace ignores a species
        // already on that side, so three draws can yield fewer terms, and a model with no species
        // gives empty sides.
        for (auto* side : {&r.reactants, &r.products}) {
            const int n = below(4);
            for (int i = 0; i < n && !m.species.empty(); ++i) {
                side->emplace(existing(m.species), coefficients[below(3)]);
            }
        }
        return r;
    }

    std::mt19937& engine() { return rng_; }

  private:
    std::mt19937 rng_;
};

// Built in the order compartments, species, reactions, so species draw from the compartments and
// reactions from the ten species; passing the same id as old and new keeps a compartment from
// being drawn as its own outside.
FBA_model starting_model(Generator& g) {
    FBA_model m;
    for (std::size_t i = 0; i < 4; ++i) {
        m.compartments[compartment_pool[i]] = g.compartment(m, compartment_pool[i], compartment_pool[i]);
    }
    for (std::size_t i = 0; i < 10; ++i) {
        m.species[species_pool[i]] = g.species(m);
    }
    for (std::size_t i = 0; i < 9; ++i) {
        m.reactions[reaction_pool[i]] = g.reaction(m);
    }
    return m;
}

// Total reactant and product entries over all reactions; a species rename must leave this
// unchanged, since terms move to the new id rather than vanish.
std::size_t stoichiometry_terms(const FBA_model& m) {
    std::size_t n = 0;
    for (const auto& entry : m.reactions) {
        n += entry.second.reactants.size() + entry.second.products.size();
    }
    return n;
}

// Species with a non-empty compartment; a compartment edit or rename must keep this, since species
// follow the compartment to its new id.
std::size_t species_in_compartments(const FBA_model& m) {
    std::size_t n = 0;
    for (const auto& entry : m.species) {
        n += entry.second.compartment.empty() ? 0 : 1;
    }
    return n;
}

// What record_something did to the history: step for an operation that records at most one new
// step, reuse for one that added to the current step, untouched for one that left the history
// alone.
enum class Ran { step, reuse, untouched };

// Runs one recording operation with new_action set: it drops the redo tail and records at most
// one step, or with reuse_last_record adds to the current step, or (an unknown method) does nothing.
Ran record_something(FBA_model& m, Generator& g) {
    // Edits often enough (adds while the model is small) that removals keep finding things.
    const int choice = g.below(26);
    // Adds are favoured at 0.9 while species and reactions together number fewer than 18; the
    // starting model has 19, so runs begin at 0.3 and turn to adding once removals shrink it.
    const bool add = g.chance(m.species.size() + m.reactions.size() < 18 ? 0.9 : 0.3);
    // Maps the 26 choices to cases: 0 and 1 to compartments, 2 to 8 to reactions, 9 to 15 to
    // species, and 16 upward to case choice minus 13, so 16 runs purge_reactions and 25 runs
    // remove_compartment.
    switch (choice < 2 ? 0 : choice < 9 ? 1 : choice < 16 ? 2 : choice - 13) {
    case 0: {
        // An add uses old id "" or zz, which names no compartment, so both kinds of missing old id
        // are covered; an edit picks an existing compartment, or empty when there is none.
        std::string old_id = !add ? g.existing(m.compartments) : g.pick(std::vector<std::string>{"", "zz"});
        // Half the time an existing old id is kept, giving an edit in place; otherwise a free pool
        // id makes it a rename or an add.
        std::string new_id = m.compartments.count(old_id) && g.chance(0.5)
                                 ? old_id
                                 : g.fresh(m.compartments, compartment_pool);
        // With no free id the action must still be a recording operation, so it purges empty
        // reactions instead.
        if (new_id.empty()) {
            m.purge_empty_reactions(true);
            break;
        }
        // A rename replaces the old entry and an add grows the map: with four compartments,
        // renaming c to x1 gives 4 - 1 + 1 = 4, and adding under zz gives 4 - 0 + 1 = 5.
        const std::size_t count = m.compartments.size() - m.compartments.count(old_id);
        // Species placed in a compartment before the edit; the count must not change, because
        // species of a renamed compartment move with it.
        const std::size_t placed = species_in_compartments(m);
        const Compartment record = g.compartment(m, old_id, new_id);
        EXPECT_TRUE(m.set_compartment(old_id, new_id, record));
        EXPECT_TRUE(same_all(m.compartments.at(new_id), record));
        EXPECT_EQ(m.compartments.size(), count + 1);
        EXPECT_EQ(species_in_compartments(m), placed);
        break;
    }
    case 1: {
        // An add passes an empty old id.
        std::string old_id = !add ? g.existing(m.reactions) : "";
        std::string new_id =
            m.reactions.count(old_id) && g.chance(0.5) ? old_id : g.fresh(m.reactions, reaction_pool);
        if (new_id.empty()) {
            m.purge_empty_reactions(true);
            break;
        }
        const std::size_t count = m.reactions.size() - m.reactions.count(old_id);
        const Reaction record = g.reaction(m);
        EXPECT_TRUE(m.set_reaction(old_id, new_id, record));
        EXPECT_TRUE(same_all(m.reactions.at(new_id), record));
        EXPECT_EQ(m.reactions.size(), count + 1);
        break;
    }
    case 2: {
        // An add passes unknown as old id, which no pooled species uses.
        std::string old_id = !add ? g.existing(m.species) : "unknown";
        std::string new_id =
            m.species.count(old_id) && g.chance(0.5) ? old_id : g.fresh(m.species, species_pool);
        if (new_id.empty()) {
            m.purge_empty_reactions(true);
            break;
        }
        const std::size_t count = m.species.size() - m.species.count(old_id);
        const std::size_t terms = stoichiometry_terms(m);
        const Species record = g.species(m);
        EXPECT_TRUE(m.set_species(old_id, new_id, record));
        EXPECT_TRUE(same_all(m.species.at(new_id), record));
        EXPECT_EQ(m.species.size(), count + 1);
        // A rename moves every reaction entry, also when the id stays the same.
        EXPECT_EQ(stoichiometry_terms(m), terms);
        break;
    }
    case 3:
        // The ids from some_ids may include unknown and a repeat, and may be empty.
        m.purge_reactions(g.some_ids(m.reactions), true, false);
        break;
    case 4:
        m.purge_species(g.some_ids(m.species), true, false);
        break;
    case 5:
        m.purge_empty_reactions(true);
        break;
    case 6:
        m.purge_orphan_species(true);
        break;
    case 7: {
        // Drawn from -1 to 3; per the comment above the function only 0 to 2 are known methods, so
        // -1 and 3 must leave the history alone, which run_sequence checks through current_step.
        const int method = g.below(5) - 1;
        m.purge_flagged(method, true);
        if (method < 0 || method > 2) {
            return Ran::untouched;
        }
        break;
    }
    case 8:
        m.keep_largest_cluster(true);
        break;
    case 9:
        m.remove_species(g.some_ids(m.species), true);
        break;
    case 10: {
        std::string text = g.chance(0.5) ? g.existing(m.compartments) : g.pick(compartment_names);
        // The text is a compartment id or one of the pool names, and one time in ten nowhere,
        // which matches neither.
        m.remove_compartment_species(g.chance(0.1) ? "nowhere" : text, true);
        break;
    }
    case 11:
        // The second argument is drawn from 0 to 2.
        m.remove_species_by_pattern(g.pick(patterns), g.below(3), true);
        break;
    case 12:
        // existing returns empty when no compartments remain, so the call can also get an empty
        // id.
        m.remove_compartment(g.chance(0.9) ? g.existing(m.compartments) : "nowhere", true);
        break;
    default: {
        // Adding to the last record is sound only for a removed record of the current step.
        m.truncate_history();
        if (m.history.empty() || m.history.back().kind != 1) {
            m.purge_orphan_species(true);
            return Ran::step;
        }
        if (g.chance(0.5)) {
            m.purge_reactions(g.some_ids(m.reactions), true, true);
        } else {
            m.purge_species(g.some_ids(m.species), true, true);
        }
        return Ran::reuse;
    }
    }
    return Ran::step;
}

// Changes the view state of one random species and one random reaction directly in the maps,
// behind the history's back; run_sequence then compares snapshots without view state.
void move_things(FBA_model& m, Generator& g) {
    const std::string s = g.existing(m.species);
    if (!s.empty()) {
        g.random_view(m.species[s]);
    }
    const std::string r = g.existing(m.reactions);
    if (!r.empty()) {
        g.random_view(m.reactions[r]);
    }
}

::testing::AssertionResult references_hold(const FBA_model& m) {
    // Three kinds of reference must resolve after every action: each stoichiometry term to a
    // species, each non-empty species compartment and each non-empty outside to a compartment.
    // Empty strings count as no reference.
    for (const auto& r : m.reactions) {
        for (const auto* side : {&r.second.reactants, &r.second.products}) {
            for (const auto& term : *side) {
                if (m.species.count(term.first) == 0) {
                    return ::testing::AssertionFailure()
                           << r.first << " names missing species " << term.first;
                }
            }
        }
    }
    for (const auto& s : m.species) {
        if (!s.second.compartment.empty() && m.compartments.count(s.second.compartment) == 0) {
            return ::testing::AssertionFailure() << s.first << " in missing compartment";
        }
    }
    for (const auto& c : m.compartments) {
        if (!c.second.outside.empty() && m.compartments.count(c.second.outside) == 0) {
            return ::testing::AssertionFailure() << c.first << " inside missing compartment";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult history_holds(const FBA_model& m, std::size_t snapshots) {
    // An empty history counts as last step -1, so current_step must then be -1 too.
    const int last_step = m.history.empty() ? -1 : m.history.back().step;
    if (m.current_step < -1 || m.current_step > last_step) {
        return ::testing::AssertionFailure()
               << "current_step " << m.current_step << " outside [-1, " << last_step << "]";
    }
    // One snapshot per step plus the starting one, so n snapshots mean last step n - 2; three
    // snapshots require steps 0 and 1 in the history.
    if (last_step != static_cast<int>(snapshots) - 2) {
        return ::testing::AssertionFailure()
               << "last step " << last_step << " for " << snapshots << " snapshots";
    }
    // Step numbers may repeat, since one operation can write several records, but from record to
    // record they may only stay or rise by one.
    for (std::size_t i = 1; i < m.history.size(); ++i) {
        if (m.history[i].step < m.history[i - 1].step || m.history[i].step > m.history[i - 1].step + 1) {
            return ::testing::AssertionFailure() << "steps out of order at record " << i;
        }
    }
    if (!m.history.empty() && m.history.front().step != 0) {
        return ::testing::AssertionFailure() << "first step is " << m.history.front().step;
    }
    return ::testing::AssertionSuccess();
}

// Releases the capture also when an assertion leaves early.
class Captured_stdout {
  public:
    // gtest allows one stdout capture at a time, so a capture left open by an early return would
    // break the next CaptureStdout.
    Captured_stdout() { testing::internal::CaptureStdout(); }
    ~Captured_stdout() {
        if (!taken_) {
            testing::internal::GetCapturedStdout();
        }
    }
    // Ends the capture and marks it taken so the destructor does not end it again.
    std::string take() {
        taken_ = true;
        return testing::internal::GetCapturedStdout();
    }

  private:
    bool taken_ = false;
};

// with_view: nothing moves elements behind the history's back, so view state comes back too.
void run_sequence(unsigned seed, bool move_elements) {
    // Names the seed in every failure message of this run.
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bool with_view = !move_elements;
    Generator g(seed);
    FBA_model m = starting_model(g);
    // snaps[0] is the model before any step; snaps[k] is the model after step k - 1.
    std::vector<Model_maps> snaps{snapshot(m)};
    std::size_t at = 0; // index of the snapshot the model must match: current_step + 1

    // An ASSERT inside the lambda returns only from the lambda, so the loop checks HasFatalFailure
    // after each action to stop.
    auto check = [&](int action) {
        SCOPED_TRACE("action " + std::to_string(action));
        ASSERT_EQ(m.current_step, static_cast<int>(at) - 1);
        ASSERT_TRUE(history_holds(m, snaps.size()));
        ASSERT_TRUE(same_model(snaps[at], m, with_view)) << describe_model(m);
        ASSERT_TRUE(references_hold(m));
    };

    // Sound sequences never miss a changed element nor reuse an id: nothing is printed.
    Captured_stdout printed;
    for (int action = 0; action < 300; ++action) {
        if (move_elements && g.chance(0.3)) {
            move_things(m, g);
        }
        const int roll = g.below(20);
        // Out of 20 rolls, 3 undo, 2 redo, 2 undo several steps, and the other 13 record
        // something.
        if (roll < 3) {
            m.undo();
            // Undo at step -1 does nothing, so at stays at 0 instead of wrapping below it.
            at = at > 0 ? at - 1 : 0;
        } else if (roll < 5) {
            m.redo();
            // Redo at the last step does nothing, so at stops at the last snapshot.
            at = std::min(at + 1, snaps.size() - 1);
        } else if (roll < 7) {
            // Undo a few steps, each matching its snapshot, then sometimes redo them all.
            const int k = g.below(5);
            // k runs from 0 to 4 and stops early at the start of the history.
            for (int i = 0; i < k && at > 0; ++i) {
                m.undo();
                --at;
                check(action);
            }
            if (g.chance(0.5)) {
                while (at + 1 < snaps.size()) {
                    m.redo();
                    ++at;
                    check(action);
                }
            }
        } else {
            const int step_before = m.current_step;
            const Ran ran = record_something(m, g);
            if (ran != Ran::untouched) {
                // Every recording operation drops the redo tail, also when it records nothing.
                snaps.resize(at + 1);
            }
            if (ran == Ran::untouched) {
                ASSERT_EQ(m.current_step, step_before);
            } else if (m.current_step == step_before + 1) {
                snaps.push_back(snapshot(m));
                ++at;
            } else {
                // Otherwise the operation found nothing to change and recorded no step, so the
                // model must still match snaps[at].
                ASSERT_EQ(m.current_step, step_before);
                if (ran == Ran::reuse) {
                    snaps[at] = snapshot(m);
                }
            }
        }
        check(action);
        // Stops the run at the first fatal failure so the trace points at the action that broke.
        if (::testing::Test::HasFatalFailure()) {
            break;
        }
    }

    // Undoing k steps gives snapshot n-k; redoing all gives the last.
    while (at > 0 && !::testing::Test::HasFatalFailure()) {
        m.undo();
        --at;
        check(-1);
    }
    // One more undo at the start must change nothing.
    m.undo();
    check(-1);
    while (at + 1 < snaps.size() && !::testing::Test::HasFatalFailure()) {
        m.redo();
        ++at;
        check(-2);
    }
    // One more redo at the end must change nothing.
    m.redo();
    check(-2);
    // Any warning printed during the run means an operation or undo missed an element, so the
    // capture must be empty.
    EXPECT_EQ(printed.take(), "");
}

TEST(EditHistoryProperty, RandomSequencesUndoAndRedoToSnapshots) {
    // Forty seeds with view state compared too; the loop returns at the first seed with a fatal
    // failure so later seeds do not pile on messages.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        run_sequence(seed, false);
        if (HasFatalFailure()) {
            return;
        }
    }
}

TEST(EditHistoryProperty, DataComesBackWhileElementsAreMoved) {
    // These seeds move elements between actions, so only model data is compared.
    for (unsigned seed = 101; seed <= 140; ++seed) {
        run_sequence(seed, true);
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
