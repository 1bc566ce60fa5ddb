#include "model/record_fields.h"

#include <cstring>

namespace {

// Each kind's fields in the one order a key holds them: the key is written, compared and read back
// by the same walk, each with a visitor of its own.
const auto compartment_fields = [](auto& compartment, auto& visit) {
    visit.text(compartment.name);
    visit.text(compartment.outside);
};

const auto species_fields = [](auto& species, auto& visit) {
    visit.text(species.name);
    visit.text(species.formula);
    visit.text(species.kegg);
    visit.text(species.compartment);
    visit.flag(species.boundary_condition);
};

const auto reaction_fields = [](auto& reaction, auto& visit) {
    visit.text(reaction.name);
    visit.flag(reaction.reversible);
    visit.number(reaction.lower_bound);
    visit.number(reaction.upper_bound);
    visit.number(reaction.objective_coefficient);
    visit.text(reaction.kegg);
    visit.genes(reaction.genes);
    visit.side(reaction.reactants);
    visit.side(reaction.products);
};

// Texts go with their size first, numbers and counts as the bytes of a double, flags as '1' or '0'.
// The visitors that read a record take every field through put.
template <typename Visitor> class Key_fields {
  public:
    void text(const std::string& value) {
        const std::size_t size = value.size();
        self().put(&size, sizeof size);
        self().put(value.data(), size);
    }
    void number(double value) { self().put(&value, sizeof value); }
    void flag(bool value) { self().put(value ? "1" : "0", 1); }
    void genes(const std::set<std::string>& genes) {
        number(static_cast<double>(genes.size()));
        for (const std::string& gene : genes) {
            text(gene);
        }
    }
    void side(const std::map<std::string, double>& entries) {
        number(static_cast<double>(entries.size()));
        for (const auto& entry : entries) {
            text(entry.first);
            number(entry.second);
        }
    }

  private:
    Visitor& self() { return static_cast<Visitor&>(*this); }
};

// The size of a key: it is written once per record at a load, and with its size known first takes
// one allocation and no growth.
class Key_size : public Key_fields<Key_size> {
  public:
    void put(const void*, std::size_t size) { this->size += size; }
    std::size_t size = 0;
};

class Key_writer : public Key_fields<Key_writer> {
  public:
    explicit Key_writer(std::size_t size) { key.reserve(size); }
    void put(const void* data, std::size_t size) { key.append(static_cast<const char*>(data), size); }
    std::string key;
};

// Follows a key as it was written, comparing each field in turn: no key is made.
class Key_match : public Key_fields<Key_match> {
  public:
    explicit Key_match(const std::string& key) : key_(key) {}
    void put(const void* data, std::size_t size) {
        same_ = same_ && size <= key_.size() - at_ && std::memcmp(key_.data() + at_, data, size) == 0;
        if (same_) {
            at_ += size;
        }
    }
    bool all() const { return same_ && at_ == key_.size(); }

  private:
    const std::string& key_;
    std::size_t at_ = 0;
    bool same_ = true;
};

// Reads back what Key_writer wrote, in the same order.
class Key_reader {
  public:
    explicit Key_reader(const std::string& key) : key_(key) {}
    void text(std::string& value) {
        std::size_t size = 0;
        take(&size, sizeof size);
        if (at_ + size <= key_.size()) {
            value = key_.substr(at_, size);
            at_ += size;
        }
    }
    void number(double& value) { take(&value, sizeof value); }
    void flag(bool& value) {
        value = at_ < key_.size() && key_[at_] == '1';
        ++at_;
    }
    void genes(std::set<std::string>& genes) {
        for (std::size_t count = this->count(); count > 0 && at_ < key_.size(); --count) {
            std::string gene;
            text(gene);
            genes.insert(std::move(gene));
        }
    }
    void side(std::map<std::string, double>& entries) {
        for (std::size_t count = this->count(); count > 0 && at_ < key_.size(); --count) {
            std::string id;
            text(id);
            number(entries[id]);
        }
    }

  private:
    std::size_t count() {
        double value = 0.0;
        number(value);
        return static_cast<std::size_t>(value);
    }
    void take(void* into, std::size_t size) {
        if (at_ + size <= key_.size()) {
            std::memcpy(into, key_.data() + at_, size);
        }
        at_ += size;
    }
    const std::string& key_;
    std::size_t at_ = 0;
};

template <typename Record, typename Fields> std::string key_of(const Record& record, Fields fields) {
    Key_size size;
    fields(record, size);
    Key_writer writer(size.size);
    fields(record, writer);
    return std::move(writer.key);
}

template <typename Record, typename Fields>
bool matches(const Record& record, const std::string& key, Fields fields) {
    Key_match match(key);
    fields(record, match);
    return match.all();
}

template <typename Record, typename Fields> Record record_of(const std::string& key, Fields fields) {
    Key_reader reader(key);
    Record record;
    fields(record, reader);
    return record;
}

} // namespace

std::string field_key(const Compartment& compartment) {
    return key_of(compartment, compartment_fields);
}

std::string field_key(const Species& species) {
    return key_of(species, species_fields);
}

std::string field_key(const Reaction& reaction) {
    return key_of(reaction, reaction_fields);
}

bool has_fields(const Compartment& compartment, const std::string& key) {
    return matches(compartment, key, compartment_fields);
}

bool has_fields(const Species& species, const std::string& key) {
    return matches(species, key, species_fields);
}

bool has_fields(const Reaction& reaction, const std::string& key) {
    return matches(reaction, key, reaction_fields);
}

Compartment compartment_of_key(const std::string& key) {
    return record_of<Compartment>(key, compartment_fields);
}

Species species_of_key(const std::string& key) {
    return record_of<Species>(key, species_fields);
}

Reaction reaction_of_key(const std::string& key) {
    return record_of<Reaction>(key, reaction_fields);
}
