#include "app/vistrel.h"

Vistrel::Vistrel() : model(new FBA_model) {}

Vistrel::~Vistrel() {
    delete model;
}
