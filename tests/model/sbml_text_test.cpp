/*
 * Checks the SBML text helpers against a plain reference search. Random texts built from key
 * fragments must get the same answer from has_gene_key, and the same result from remove_gene_keys,
 * as erasing the first key found from the start until none is left. Fixed cases pin down nested
 * keys, blanks before the colon, letter case, reading gene ids and exact number text.
 */
#include "model/sbml_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// These are the six characters the C locale treats as white space; any run of them may sit between
// the key word and its colon.
bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first gene key in text and its length, by a plain search from the start.
std::size_t first_key(const std::string& text, std::size_t& length) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        for (const char* word : {"GENE_ASSOCIATION", "GENE ASSOCIATION"}) {
            // With i below size, compare only looks at what is left of the text, so a match near
            // the end fails instead of throwing.
            if (text.compare(i, 16, word) != 0) {
                continue;
            }
            std::size_t j = i + 16;
            while (j < text.size() && blank(text[j])) {
                ++j;
            }
            if (j < text.size() && text[j] == ':') {
                // The length counts the word, the blanks and the colon, so "GENE ASSOCIATION \t :"
                // gives 16 + 3 + 1 = 20.
                length = j + 1 - i;
                return i;
            }
        }
    }
    return std::string::npos;
}

// The plain version: remove the first key and search again from the start until none is left.
std::string remove_restarting(std::string text) {
    std::size_t length = 0;
    // The search restarts because an erase can join pieces into a new key:
    // "GENE_GENE_ASSOCIATION:ASSOCIATION:x" loses the inner key and then becomes
    // "GENE_ASSOCIATION:x".
    for (std::size_t at = first_key(text, length); at != std::string::npos; at = first_key(text, length)) {
        text.erase(at, length);
    }
    return text;
}

} // namespace

TEST(SbmlText, GeneKeyRemovalEqualsTheRestartingSearch) {
    // Pieces that form keys, broken keys and keys that appear only once another is removed.
    const char* const pieces[] = {"GENE_ASSOCIATION",
                                  "GENE ASSOCIATION",
                                  "GENE",
                                  "_",
                                  " ",
                                  "\t",
                                  "\n",
                                  "ASSOCIATION",
                                  ":",
                                  "G",
                                  "b0001",
                                  "(",
                                  "GENE_ASSOCIATION:",
                                  "E"};
    // The fixed seed means every run builds the same 20000 texts, so a failure repeats.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> count(0, 24);
    // The distribution bounds are inclusive, hence the minus one.
    std::uniform_int_distribution<int> piece(0, sizeof(pieces) / sizeof(pieces[0]) - 1);
    int with_key = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = count(random); n > 0; --n) {
            text += pieces[piece(random)];
        }
        std::size_t length = 0;
        const bool has_key = first_key(text, length) != std::string::npos;
        with_key += has_key ? 1 : 0;
        EXPECT_EQ(has_gene_key(text.c_str()), has_key) << text;
        std::string removed = text;
        remove_gene_keys(removed);
        ASSERT_EQ(removed, remove_restarting(text)) << "'" << text << "'";
    }
    // This makes sure that enough of the texts contain a key for the comparison to mean something.
    EXPECT_GT(with_key, 2000);
}

TEST(SbmlText, GeneKeyRemovalCases) {
    struct Case {
        const char* text;
        const char* result;
    };
    const Case cases[] = {
        {"GENE_GENE_ASSOCIATION:ASSOCIATION:x", "x"},     {"GENE ASSOCIATION \t :b1", "b1"},
        {"GENE_ASSOCIATION b1:", "GENE_ASSOCIATION b1:"}, {"GENE_ASSOCIATION", "GENE_ASSOCIATION"},
        {"gene_association:", "gene_association:"},       {"GENE_ASSOCIATION   ::", ":"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        remove_gene_keys(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(SbmlText, GeneIdsKeepInnerColons) {
    std::set<std::string> genes;
    // Colons at the ends of a token are dropped and inner ones kept, so ":HGNC:9999:" reads as
    // "HGNC:9999", while a lone colon, "and" and "or" yield no id.
    read_gene_ids("GENE_ASSOCIATION: (HGNC:8888 or :HGNC:9999:) and : and x:", genes);
    EXPECT_EQ(genes, (std::set<std::string>{"HGNC:8888", "HGNC:9999", "x"}));
}

TEST(SbmlText, ExactNumberText) {
    struct Case {
        double value;
        const char* text;
    };
    // The expected text reads back as the same double, so 1.0 / 3.0 needs sixteen digits and the
    // sign of -0 is kept.
    const Case cases[] = {{8.39, "8.39"},
                          {0.005, "0.005"},
                          {-1000.0, "-1000"},
                          {999999.0, "999999"},
                          {1e-07, "1e-07"},
                          {0.333333333, "0.333333333"},
                          {1.0 / 3.0, "0.3333333333333333"},
                          {-0.0, "-0"},
                          {1e308, "1e+308"}};
    for (const Case& c : cases) {
        EXPECT_EQ(exact_number_text(c.value), c.text);
    }
}
