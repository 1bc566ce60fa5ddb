// Commands whose bodies are still to come; each moves to its own file when it is built.
#include "app/vistrel.h"

// Empty body: calling it leaves the selection and the model as they are.
void Vistrel::delete_selected() {}

// This handler and every one below ignore all their arguments and return at once, so nothing in
// the model or the forms changes.
void Vistrel::on_edit_menu(Vistrel*, int, std::string*) {}

void Vistrel::open_form(Vistrel*, int, std::string*) {}

void Vistrel::on_purge_menu(Vistrel*, int, std::string*) {}

void Vistrel::apply_edit(Vistrel*, int, std::string*) {}

void Vistrel::on_species_field(Vistrel*, int, std::string*) {}

// The list handlers also take a list, an index and a bool pointer, and none of them is read or
// written.
void Vistrel::on_species_compartment(Vistrel*, int, std::vector<std::string>*, int, bool*) {}

void Vistrel::on_boundary_condition(Vistrel*, int, std::vector<std::string>*, int, bool*) {}

void Vistrel::on_reaction_field(Vistrel*, int, std::string*) {}

void Vistrel::on_reversible(Vistrel*, int, std::vector<std::string>*, int, bool*) {}

void Vistrel::on_reactant_list(Vistrel*, int, std::vector<std::string>*, int, bool*) {}

void Vistrel::on_reactant_stoichiometry(Vistrel*, int, std::string*) {}

void Vistrel::on_product_list(Vistrel*, int, std::vector<std::string>*, int, bool*) {}

void Vistrel::on_product_stoichiometry(Vistrel*, int, std::string*) {}

void Vistrel::on_gene_field(Vistrel*, int, std::string*) {}

void Vistrel::on_compartment_field(Vistrel*, int, std::string*) {}

void Vistrel::on_outside_compartment(Vistrel*, int, std::vector<std::string>*, int, bool*) {}
