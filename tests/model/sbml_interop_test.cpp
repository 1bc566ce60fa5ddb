#include "model/fba_model.h"
#include "tests/model/file_helpers.h"
#include "tests/model/interop_check.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

const char* const python = interop_python();

} // namespace

// The saved models read in libSBML without errors and in COBRApy with the bounds, objective,
// metabolite names and growth rate of the originals.
class SbmlInterop : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(RealModels, SbmlInterop,
                         ::testing::Values("iJO1366_L2.xml", "salmonella_STM_L2.xml"));

TEST_P(SbmlInterop, LibsbmlAndCobrapyReadTheSavedModelAsTheOriginal) {
    const std::string original = std::string(QM_MODELS_DIR) + "/" + GetParam();
    if (!exists(original)) {
        GTEST_SKIP() << "no model at " << original;
    }
    if (access(python, X_OK) != 0) {
        GTEST_SKIP() << "no " << python;
    }
    const std::string saved =
        testing::TempDir() + "qm_interop_" + std::to_string(getpid()) + "_" + GetParam();
    FBA_model model;
    ASSERT_EQ(load_quietly(model, original), 0);
    ASSERT_EQ(save_captured(model, saved).result, 0);

    const Check_run check = run_interop_check("'" + original + "' '" + saved + "'");
    if (check.status == 77) {
        GTEST_SKIP() << check.output;
    }
    EXPECT_EQ(check.status, 0) << check.output;
    std::remove(saved.c_str());
}

// Bad bytes and references to characters XML forbids, which a lenient load takes, are saved as a
// file that libSBML reads without an error and libxml2 finds well-formed; ids whose bad bytes
// written as "_xHH_" would give an id the file already has are saved apart, so libSBML finds
// every id unique.
TEST(SbmlInterop, TextXmlForbidsIsSavedAsAFileStrictReadersTake) {
    if (access(python, X_OK) != 0) {
        GTEST_SKIP() << "no " << python;
    }
    for (const char* name : {"not_xml_text.xml", "fuzz/escaped_ids_equal_to_others.xml"}) {
        const std::string saved =
            testing::TempDir() + "qm_interop_" + std::to_string(getpid()) + "_not_xml_text.xml";
        FBA_model model;
        ASSERT_EQ(load_quietly(model, std::string(QM_TEST_DATA) + "/" + name), 0) << name;
        ASSERT_EQ(save_captured(model, saved).result, 0) << name;
        const Check_run check = run_interop_check("--strict '" + saved + "'");
        if (check.status == 77) {
            GTEST_SKIP() << check.output;
        }
        EXPECT_EQ(check.status, 0) << name << "\n" << check.output;
        std::remove(saved.c_str());
    }
}
