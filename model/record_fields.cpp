#include "model/record_fields.h"

#include <cstring>

namespace {

void add_key(std::string& key, const std::string& text) {
    const std::size_t size = text.size();
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(text);
}

void add_key(std::string& key, double value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void add_key(std::string& key, const std::map<std::string, double>& side) {
    add_key(key, static_cast<double>(side.size()));
    for (const auto& entry : side) {
        add_key(key, entry.first);
        add_key(key, entry.second);
    }
}

} // namespace

std::string field_key(const Compartment& compartment) {
    std::string key;
    add_key(key, compartment.name);
    add_key(key, compartment.outside);
    return key;
}

std::string field_key(const Species& species) {
    std::string key;
    key.reserve(128);
    add_key(key, species.name);
    add_key(key, species.formula);
    add_key(key, species.kegg);
    add_key(key, species.compartment);
    key.push_back(species.boundary_condition ? '1' : '0');
    return key;
}

std::string field_key(const Reaction& reaction) {
    std::string key;
    key.reserve(256);
    add_key(key, reaction.name);
    key.push_back(reaction.reversible ? '1' : '0');
    add_key(key, reaction.lower_bound);
    add_key(key, reaction.upper_bound);
    add_key(key, reaction.objective_coefficient);
    add_key(key, reaction.kegg);
    add_key(key, static_cast<double>(reaction.genes.size()));
    for (const std::string& gene : reaction.genes) {
        add_key(key, gene);
    }
    add_key(key, reaction.reactants);
    add_key(key, reaction.products);
    return key;
}

namespace {

// Reads back what add_key wrote, in the same order.
class Key_reader {
  public:
    explicit Key_reader(const std::string& key) : key_(key) {}
    std::string text() {
        std::size_t size = 0;
        take(&size, sizeof size);
        std::string value;
        if (at_ + size <= key_.size()) {
            value = key_.substr(at_, size);
            at_ += size;
        }
        return value;
    }
    double number() {
        double value = 0.0;
        take(&value, sizeof value);
        return value;
    }
    bool flag() {
        const bool value = at_ < key_.size() && key_[at_] == '1';
        ++at_;
        return value;
    }
    std::map<std::string, double> side() {
        std::map<std::string, double> entries;
        const std::size_t count = static_cast<std::size_t>(number());
        for (std::size_t i = 0; i < count && at_ < key_.size(); ++i) {
            std::string id = text();
            entries[id] = number();
        }
        return entries;
    }

  private:
    void take(void* into, std::size_t size) {
        if (at_ + size <= key_.size()) {
            std::memcpy(into, key_.data() + at_, size);
        }
        at_ += size;
    }
    const std::string& key_;
    std::size_t at_ = 0;
};

} // namespace

Compartment compartment_of_key(const std::string& key) {
    Key_reader reader(key);
    Compartment compartment;
    compartment.name = reader.text();
    compartment.outside = reader.text();
    return compartment;
}

Species species_of_key(const std::string& key) {
    Key_reader reader(key);
    Species species;
    species.name = reader.text();
    species.formula = reader.text();
    species.kegg = reader.text();
    species.compartment = reader.text();
    species.boundary_condition = reader.flag();
    return species;
}

Reaction reaction_of_key(const std::string& key) {
    Key_reader reader(key);
    Reaction reaction;
    reaction.name = reader.text();
    reaction.reversible = reader.flag();
    reaction.lower_bound = reader.number();
    reaction.upper_bound = reader.number();
    reaction.objective_coefficient = reader.number();
    reaction.kegg = reader.text();
    const std::size_t genes = static_cast<std::size_t>(reader.number());
    for (std::size_t i = 0; i < genes; ++i) {
        reaction.genes.insert(reader.text());
    }
    reaction.reactants = reader.side();
    reaction.products = reader.side();
    return reaction;
}
