// Commands whose bodies are still to come; each moves to its own file when it is built.
#include "app/vistrel.h"

void Vistrel::show_element_info(int, bool) {}

void Vistrel::update_hover(bool) {}

void Vistrel::on_tab_over_canvas() {}

void Vistrel::on_file_menu(Vistrel*, int, std::string*) {}

void Vistrel::toggle_blocked_module_view(Vistrel*, int, std::string*) {}

void Vistrel::set_neighbour_view(Vistrel*, int, std::string*) {}

void Vistrel::on_search(Vistrel*, int, std::vector<std::string>*, int, bool*) {}
