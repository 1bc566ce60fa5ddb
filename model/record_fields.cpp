#include "model/record_fields.h"

#include <cstring>

namespace {

// The fields' key is written once per record at a load: with its size known first, it takes one
// allocation and no growth.
std::size_t key_size(const std::string& text) {
    return sizeof(std::size_t) + text.size();
}

std::size_t key_size(const std::map<std::string, double>& side) {
    std::size_t size = sizeof(double);
    for (const auto& entry : side) {
        size += key_size(entry.first) + sizeof(double);
    }
    return size;
}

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
    key.reserve(key_size(species.name) + key_size(species.formula) + key_size(species.kegg) +
                key_size(species.compartment) + 1);
    add_key(key, species.name);
    add_key(key, species.formula);
    add_key(key, species.kegg);
    add_key(key, species.compartment);
    key.push_back(species.boundary_condition ? '1' : '0');
    return key;
}

std::string field_key(const Reaction& reaction) {
    std::string key;
    std::size_t size = key_size(reaction.name) + 1 + 3 * sizeof(double) + key_size(reaction.kegg) +
                       sizeof(double) + key_size(reaction.reactants) + key_size(reaction.products);
    for (const std::string& gene : reaction.genes) {
        size += key_size(gene);
    }
    key.reserve(size);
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

// Follows a key as add_key wrote it, comparing each field in turn: no key is made.
class Key_match {
  public:
    explicit Key_match(const std::string& key) : key_(key) {}
    void text(const std::string& value) {
        const std::size_t size = value.size();
        bytes(&size, sizeof size);
        bytes(value.data(), size);
    }
    void number(double value) { bytes(&value, sizeof value); }
    void flag(bool value) { bytes(value ? "1" : "0", 1); }
    void side(const std::map<std::string, double>& entries) {
        number(static_cast<double>(entries.size()));
        for (const auto& entry : entries) {
            text(entry.first);
            number(entry.second);
        }
    }
    bool all() const { return same_ && at_ == key_.size(); }

  private:
    void bytes(const void* data, std::size_t size) {
        same_ = same_ && size <= key_.size() - at_ && std::memcmp(key_.data() + at_, data, size) == 0;
        if (same_) {
            at_ += size;
        }
    }
    const std::string& key_;
    std::size_t at_ = 0;
    bool same_ = true;
};

} // namespace

bool has_fields(const Compartment& compartment, const std::string& key) {
    Key_match match(key);
    match.text(compartment.name);
    match.text(compartment.outside);
    return match.all();
}

bool has_fields(const Species& species, const std::string& key) {
    Key_match match(key);
    match.text(species.name);
    match.text(species.formula);
    match.text(species.kegg);
    match.text(species.compartment);
    match.flag(species.boundary_condition);
    return match.all();
}

bool has_fields(const Reaction& reaction, const std::string& key) {
    Key_match match(key);
    match.text(reaction.name);
    match.flag(reaction.reversible);
    match.number(reaction.lower_bound);
    match.number(reaction.upper_bound);
    match.number(reaction.objective_coefficient);
    match.text(reaction.kegg);
    match.number(static_cast<double>(reaction.genes.size()));
    for (const std::string& gene : reaction.genes) {
        match.text(gene);
    }
    match.side(reaction.reactants);
    match.side(reaction.products);
    return match.all();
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
