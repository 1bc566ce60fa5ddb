/*
 * Builds a three-reaction chain whose middle reaction carries a coefficient x, in three forms. For
 * x from 1e-9 to 1e9, all three methods must leave every reaction and species unblocked with no
 * warning. Beyond that range, the check prints a single warning first, naming the chain's
 * component by its reaction EX_A.
 */
#include "checked_model.h"
#include "network_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// reversible makes R1 reversible; on_product_side puts x on B instead of on A.
struct Chain_form {
    const char* name;
    bool reversible;
    bool on_product_side;
};

// EX_A -> A, x A -> B (or A -> x B), B ->.
void build_chain(FBA_model& model, double x, const Chain_form& form) {
    add_reaction(model, "EX_A", {}, {{"A", 1.0}});
    if (form.on_product_side)
        add_reaction(model, "R1", {{"A", 1.0}}, {{"B", x}}, form.reversible);
    else
        add_reaction(model, "R1", {{"A", x}}, {{"B", 1.0}}, form.reversible);
    add_reaction(model, "EX_B", {{"B", 1.0}}, {});
}

std::string run_check(Checked_model& v) {
    testing::internal::CaptureStdout();
    v.check_consistency(true);
    return testing::internal::GetCapturedStdout();
}

const Chain_form forms[] = {
    {"reactant coefficient", false, false},
    {"reversible", true, false},
    {"product coefficient", false, true},
};

} // namespace

TEST(CoefficientRange, ChainIsAliveFromOneBillionthToOneBillion) {
    for (const Chain_form& form : forms) {
        for (int exponent = -9; exponent <= 9; ++exponent) {
            // Nineteen values, one per power of ten: exponent -9 gives 1e-9 and exponent 9 gives
            // 1e9.
            const double x = std::pow(10.0, exponent);
            Checked_model v;
            build_chain(v.model, x, form);
            const std::string output = run_check(v);
            for (int method = 0; method < 3; ++method) {
                const auto& reactions = v.check.blocked_sets[method].reactions;
                const auto& species = v.check.blocked_sets[method].species;
                EXPECT_EQ(std::count(reactions.begin(), reactions.end(), true), 0)
                    << form.name << " x = 1e" << exponent << " method " << method;
                EXPECT_EQ(std::count(species.begin(), species.end(), true), 0)
                    << form.name << " x = 1e" << exponent << " method " << method;
            }
            EXPECT_EQ(output.find("Warning!"), std::string::npos) << output;
        }
    }
}

TEST(CoefficientRange, WarnsOnceBeforeResultsBeyondTheRange) {
    for (double x : {1e-12, 1e12, 1e100}) {
        Checked_model v;
        build_chain(v.model, x, forms[0]);
        // Adds a second component with ordinary coefficients, so the warning must name only the
        // chain's component and appear only once.
        add_reaction(v.model, "R_other", {{"C", 1.0}}, {{"D", 2.0}}); // a second, ordinary component
        const std::string output = run_check(v);
        char expected[200];
        // The chain's coefficients are 1 and x, so the range runs from min(x, 1) to max(x, 1); for
        // x = 1e12, %g prints "from 1 to 1e+12".
        std::snprintf(expected, sizeof expected,
                      "\nWarning! Stoichiometric coefficients from %g to %g in the component of reaction "
                      "EX_A: its blocked reactions and species may be unreliable.\n\n",
                      std::min(x, 1.0), std::max(x, 1.0));
        // rfind at position 0 matches only a prefix, so the warning must open the output.
        EXPECT_EQ(output.rfind(expected, 0), 0u) << output;
        // The first "Warning!" at or after position 1 must also be the last one, so exactly one is
        // printed.
        EXPECT_EQ(output.find("Warning!", 1), output.rfind("Warning!")) << output;
    }
}
