// Commands whose bodies are still to come; each moves to its own file when it is built.
#include "app/vistrel.h"

void Vistrel::on_file_menu(Vistrel*, int, std::string*) {}

void Vistrel::on_search(Vistrel*, int, std::vector<std::string>*, int, bool*) {}
