#include "app/edit_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(FormNumbers, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"12abc", true, 12.0}, {"  -3.5e2x", true, -350.0}, {"0x10", true, 16.0},    {"abc", false, 7.0},
        {"1e999", false, 7.0}, {"-1e999", false, 7.0},      {"inf", true, HUGE_VAL}, {".5", true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 7.0;
        EXPECT_EQ(read_form_number(c.text, value), c.valid);
        EXPECT_EQ(value, c.value);
    }
}

// Underflow reports ERANGE as overflow does, but a subnormal is a value the field can hold; a
// non-zero number that would become zero is refused like one too large.
TEST(FormNumbers, SubnormalsAreReadOverflowAndUnderflowToZeroRefused) {
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"1e-310", true, 1e-310},
        {"1e-320", true, 1e-320},
        {"-1e-320", true, -1e-320},
        {"4.9e-324", true, tiny},
        {"3e-324", true, tiny}, // rounds up to the smallest subnormal
        {"0x1p-1074", true, tiny},
        {"2.2250738585072014e-308", true, std::numeric_limits<double>::min()},
        {"1.7976931348623157e308", true, std::numeric_limits<double>::max()},
        {"0e-400", true, 0.0},
        {"1e999", false, 7.0},
        {"-1e999", false, 7.0},
        {"1e-400", false, 7.0},
        {"-1e-400", false, 7.0},
        {"2e-324", false, 7.0}, // below half the smallest subnormal: zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 7.0;
        EXPECT_EQ(read_form_number(c.text, value), c.valid);
        EXPECT_EQ(value, c.value);
    }
    // The fields and the stoichiometry cells take it the same way.
    double field = 2.5;
    EXPECT_TRUE(accept_form_number("1e-310", false, field));
    EXPECT_EQ(field, 1e-310);
    EXPECT_FALSE(accept_form_number("1e-400", true, field));
    EXPECT_EQ(field, 1e-310);
}

TEST(FormNumbers, ShownValueKeepsItsExactValue) {
    double value = 1e-7;
    EXPECT_EQ(form_number_text(value), "0.000000");
    EXPECT_TRUE(accept_form_number("0.000000", true, value));
    EXPECT_EQ(value, 1e-7);
    EXPECT_TRUE(accept_form_number("0.0", true, value)); // typed anew: taken as typed
    EXPECT_EQ(value, 0.0);

    value = 2.5;
    EXPECT_TRUE(accept_form_number("", true, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(accept_form_number("", false, value));
    EXPECT_FALSE(accept_form_number("x1", true, value));
    EXPECT_EQ(value, 2.5);
}

TEST(FormLists, EntriesAreSeparatedByTabLines) {
    EXPECT_TRUE(list_lines({}).empty());
    EXPECT_EQ(list_lines({"a"}), (std::vector<std::string>{"a"}));
    EXPECT_EQ(list_lines({"a", "b", "c"}), (std::vector<std::string>{"a", "\t", "b", "\t", "c"}));
}

TEST(FormIds, EmptyAndTakenIdsAreRefused) {
    EXPECT_FALSE(form_id_acceptable("", false, true, ""));
    EXPECT_TRUE(form_id_acceptable("new", false, false, ""));
    EXPECT_FALSE(form_id_acceptable("A", true, false, "A"));
    EXPECT_TRUE(form_id_acceptable("A", true, true, "A"));
    EXPECT_FALSE(form_id_acceptable("B", true, true, "A"));
}

// Ids a save cannot write are refused unless an edit keeps its element's own id as it was.
TEST(FormIds, IdsThatAreNotSbmlIdsAreRefusedButAnOwnIdIsKept) {
    struct Case {
        const char* id;
        bool editing;
        const char* edited_id;
        bool acceptable;
    };
    const Case cases[] = {
        {"a b", false, "", false},    {"1x", false, "", false}, {"x-y", false, "", false},
        {"x.y", false, "", false},    {"_x1", false, "", true}, {"X_2", false, "", true},
        {"1x", true, "A", false},     {"1x", true, "1x", true}, {"a b", true, "a b", true},
        {"a b", false, "a b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " editing " + c.edited_id);
        EXPECT_EQ(form_id_acceptable(c.id, false, c.editing, c.edited_id), c.acceptable);
    }
}

// The ids of a file's parameters, function definitions, events and species references are taken too.
TEST(FormIds, IdsOfTheFilesOtherElementsAreTaken) {
    FBA_model m;
    testing::internal::CaptureStdout();
    const int loaded = m.load(std::string(QM_TEST_DATA) + "/form_ids.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    for (const char* id : {"f_twice", "p_rate", "ev_pulse", "ref_a", "form_ids", "c", "A", "2B", "R1"}) {
        EXPECT_TRUE(id_taken(m, id)) << id;
    }
    for (const char* id : {"x", "f_twice2", "t"}) {
        EXPECT_FALSE(id_taken(m, id)) << id;
    }
}

// Ids the file names where no record of the model is: a record under one would be named there.
TEST(FormIds, IdsTheKeptFileNamesWithoutARecordAreTaken) {
    struct Case {
        const char* fixture;
        const char* removed; // a species removed first, or null
        const char* id;
        bool taken;
    };
    const Case cases[] = {
        {"undefined_ids.xml", nullptr, "M_gone", true},
        {"undefined_ids.xml", nullptr, "periplasm", true},
        {"undefined_ids.xml", nullptr, "M_other", false},
        {"reused_ids.xml", nullptr, "kr", true},
        {"reused_ids.xml", "B", "B", true},
        {"reused_ids.xml", "U", "U", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.id);
        FBA_model m;
        testing::internal::CaptureStdout();
        const int loaded = m.load(std::string(QM_TEST_DATA) + "/save_cases/" + c.fixture);
        if (c.removed != nullptr) {
            m.remove_species({c.removed}, true);
        }
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(loaded, 0);
        EXPECT_EQ(id_taken(m, c.id), c.taken);
    }
}

// Ids the next save no longer names are free again: purging A takes R1, the one reaction naming it,
// with R1's local parameter k; the same ids are taken again once the purge is undone.
TEST(FormIds, IdsNothingTheNextSaveNamesAreFree) {
    FBA_model m;
    testing::internal::CaptureStdout();
    const int loaded = m.load(std::string(QM_TEST_DATA) + "/save_cases/named_once.xml");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    EXPECT_TRUE(id_taken(m, "k"));
    EXPECT_TRUE(id_taken(m, "M_gone"));
    m.purge_species({"A"}, true, false);
    for (const char* id : {"A", "k", "M_gone", "ref_a", "R1"}) {
        EXPECT_FALSE(id_taken(m, id)) << id;
    }
    m.undo();
    for (const char* id : {"A", "k", "M_gone", "ref_a", "R1"}) {
        EXPECT_TRUE(id_taken(m, id)) << id;
    }
}

TEST(NewElements, RandomPointLiesInsideTheVisibleCanvas) {
    const Canvas_rect canvas{100.0, 50.0, 900.0, 450.0}; // 800 x 400 pixels
    const Point centre{10.0, -5.0};
    const double width = 40.0; // so 20 layout units high
    double lowest_x = 1e9, highest_x = -1e9, lowest_y = 1e9, highest_y = -1e9;
    for (std::uint32_t seed = 0; seed < 2000; ++seed) {
        const Point p = random_canvas_point(centre, width, canvas, seed * 7919u);
        lowest_x = std::min(lowest_x, p.first);
        highest_x = std::max(highest_x, p.first);
        lowest_y = std::min(lowest_y, p.second);
        highest_y = std::max(highest_y, p.second);
    }
    EXPECT_GE(lowest_x, 10.0 - 18.0);
    EXPECT_LT(highest_x, 10.0 + 18.0);
    EXPECT_GE(lowest_y, -5.0 - 9.0);
    EXPECT_LT(highest_y, -5.0 + 9.0);
    // The draws spread over the area rather than sitting at one spot.
    EXPECT_LT(lowest_x, 10.0 - 15.0);
    EXPECT_GT(highest_y, -5.0 + 7.0);
    EXPECT_EQ(random_canvas_point(centre, width, canvas, 42), random_canvas_point(centre, width, canvas, 42));
}

TEST(NewElements, ReactionSitsAtTheMeanOfItsSpecies) {
    FBA_model m;
    m.species["A"].position = {0.0, 0.0};
    m.species["A"].saved_position = {10.0, 10.0};
    m.species["B"].position = {2.0, 4.0};
    m.species["B"].saved_position = {20.0, 30.0};
    Reaction r;
    r.reactants["A"] = 1.0;
    Point p, saved;
    EXPECT_FALSE(mean_species_position(m, r, p, saved));
    r.products["B"] = 1.0;
    ASSERT_TRUE(mean_species_position(m, r, p, saved));
    EXPECT_EQ(p, Point(1.0, 2.0));
    EXPECT_EQ(saved, Point(15.0, 20.0));
    r.products["A"] = 1.0; // on both sides: counted twice
    ASSERT_TRUE(mean_species_position(m, r, p, saved));
    EXPECT_EQ(p, Point(2.0 / 3.0, 4.0 / 3.0));
}

TEST(EditedRecords, OnlyTheFormsFieldsAreTaken) {
    Species current;
    current.hidden = true;
    current.position = {3.0, 4.0};
    current.blocked = {true, false, true};
    current.name = "old";
    Species form;
    form.name = "new";
    form.compartment = "c";
    form.boundary_condition = true;
    form.position = {9.0, 9.0};
    form.blocked = {false, true, false};
    const Species edited = edited_species_record(current, form);
    EXPECT_EQ(edited.name, "new");
    EXPECT_EQ(edited.compartment, "c");
    EXPECT_TRUE(edited.boundary_condition);
    EXPECT_TRUE(edited.hidden);
    EXPECT_EQ(edited.position, (std::array<double, 2>{3.0, 4.0}));
    EXPECT_EQ(edited.blocked, (std::array<bool, 3>{true, false, true}));
    const Species added = new_species_record(form);
    EXPECT_FALSE(added.hidden);
    EXPECT_EQ(added.blocked, (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(added.position, (std::array<double, 2>{0.0, 0.0}));
}
