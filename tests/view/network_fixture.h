#pragma once

#include "model/fba_model.h"
#include "view/network_index.h"
#include "view/selection.h"

// A model with the view parts a rebuild fills, rebuilt without a window.
struct Network_fixture {
    FBA_model model;
    Network_index network;
    Selection selection;

    void rebuild() { rebuild_network(model, network, selection); }
};
