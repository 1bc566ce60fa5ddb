#pragma once

#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

class FBA_model;

// Text helpers shared by the SBML reader and writer.

// Replaces `from` by `to` until no occurrence is left, so pieces joined by a replacement are
// replaced too; returns the number of replacements. An empty `from` replaces nothing.
unsigned replace_all(std::string& text, const std::string& from, const std::string& to);

// Reads the longest number at the start of text (after blanks) in the C locale: decimals,
// exponents, "inf", "infinity" and "nan" in any case. Hexadecimal is not read. No number gives 0.
double read_number(const char* text);

// printf's "%.{precision}g" in the C locale ("inf", "-inf", "nan" for the special values).
std::string format_number(double value, int precision);

// SBML booleans: "true" and "1" are true, anything else false.
bool is_true(const char* text);

// Whether id is an SBML id: a letter or "_", then letters, digits and "_".
bool is_sbml_id(const std::string& id);

// Whether name is one of names.
bool is_one_of(const char* name, std::initializer_list<const char*> names);
// Whether text holds spaces only (or nothing): a kegg attribute of blanks stands for none.
bool has_blank_only(const char* text);

// Shortest "%g" text of at least six significant digits that reads back as the same double.
std::string exact_number_text(double value);

// The gene keys of reaction notes: "GENE_ASSOCIATION" or "GENE ASSOCIATION", blanks, then ":".
bool has_gene_key(const char* text);
// Removes gene keys until none is left, as removing the first one over and over would, in one pass.
void remove_gene_keys(std::string& text);
// Removes every gene key from text and adds each maximal run of letters, digits, "_", ".", "-" and ":"
// (without colons at its ends) that is not the word and/or (in any case) to genes.
void read_gene_ids(std::string text, std::set<std::string>& genes);

// The length of the character of text at at when XML 1.0 allows it in UTF-8; otherwise minus the
// number of bytes that make up the bad sequence.
int xml_char_length(std::string_view text, std::size_t at);

// Makes text what XML 1.0 allows in UTF-8: each ill-formed byte sequence and each character XML
// forbids (control characters but tab, line feed and carriage return; U+FFFE, U+FFFF) becomes
// U+FFFD. True when anything was replaced.
bool make_xml_text(std::string& text);
// The same for an id, where each byte of such a sequence becomes "_x", its two hex digits and "_"
// instead, so that an id of letters, digits and "_" stays one.
bool make_xml_id(std::string& id);

// The "/" box printed after a load or a save; label is "Opened Model:" or "Saved Model:".
void print_model_box(const char* label, const FBA_model& model);
