/*
 * Turns a model read from a file into text edits on that file's kept text, so a save rewrites only
 * the elements that differ from what was read and leaves the rest of the text as it was.
 * Save_edits walks the model element, the flux unit, the compartment, species and reaction lists,
 * and then the elements that refer to ids (rules, assignments, events, constraints). It rewrites,
 * removes or inserts elements and adds a message to dangling for each id that is no longer in the
 * model. A rewritten element is parsed from the kept text, has the model's id changes followed,
 * gets only its differing fields written and is printed back at the file's indentation. Given a
 * names list, the same walk writes nothing and gathers every id the edited text would name;
 * kept_text_names turns these into the ids that are no record's.
 */
#include "model/save_edits.h"

#include "model/kept_claims.h"
#include "model/kept_references.h"
#include "model/record_fields.h"
#include "model/record_writer.h"
#include "model/sbml_format.h"
#include "model/sbml_text.h"
#include "model/xml_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>

// A save of a model read from a file writes the file's kept text back with only the elements that
// changed since reading written anew.

namespace {

// Where the blanks before at begin: a removed element takes its line with it.
std::size_t blanks_before(const std::string& text, std::size_t at) {
    // For example, with at on the '<' of "...>\n    <species", the result is just after '>', so
    // removing from there also drops the newline and indent.
    while (at > 0 && is_xml_space(text[at - 1])) {
        --at;
    }
    return at;
}

// Zero times gives an empty string.
std::string repeat(const std::string& piece, unsigned times) {
    std::string text;
    for (unsigned i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Each id once, in the order they first come.
std::vector<std::string> once(const std::vector<std::string>& ids) {
    // A linear search of kept keeps first-seen order, which a set would lose.
    std::vector<std::string> kept;
    for (const std::string& id : ids) {
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) {
            kept.push_back(id);
        }
    }
    return kept;
}

// An id as read, after the model's changes: renamed, or empty when gone.
std::string followed(const Id_changes& changes, int kind, const std::string& id) {
    // A rename wins over removal. An id that is neither renamed nor gone stays as it is.
    const auto renamed = changes.renamed[kind].find(id);
    if (renamed != changes.renamed[kind].end()) {
        return renamed->second;
    }
    return changes.gone[kind].count(id) != 0 ? std::string() : id;
}

// The fields as read, with the ids they name after the model's changes.
Compartment as_read(const Kept_element<Compartment>& kept, const Id_changes& changes) {
    // Rebuilds the record from the fields the element was read with. outside is then pointed at
    // that compartment's current id, so the result compares with the model's record.
    Compartment compartment = compartment_of_key(kept.fields);
    compartment.outside = followed(changes, kind_compartment, compartment.outside);
    return compartment;
}

Species as_read(const Kept_element<Species>& kept, const Id_changes& changes) {
    Species species = species_of_key(kept.fields);
    species.compartment = followed(changes, kind_compartment, species.compartment);
    return species;
}

// bounds_kept and bounds_in_file come straight from the kept element.
Reaction_as_read as_read(const Kept_element<Reaction>& kept, const Id_changes& changes) {
    Reaction_as_read read;
    read.bounds_kept = kept.exact;
    read.bounds_in_file = kept.bounds;
    Reaction& reaction = read.fields;
    reaction = reaction_of_key(kept.fields);
    // Species terms follow renames and lose removed species, and terms that end up under one id
    // add up. For example, A:1 and B:2 with B renamed to A read as A:3.
    for (auto* side : {&reaction.reactants, &reaction.products}) {
        std::map<std::string, double> now;
        for (const auto& entry : *side) {
            const std::string id = followed(changes, kind_species, entry.first);
            if (!id.empty()) {
                now[id] += entry.second;
            }
        }
        side->swap(now);
    }
    return read;
}

// The three overloads let the record templates pick the writer by record type.
void write_record(pugi::xml_node node, const std::string& id, const Compartment& record,
                  const Compartment* read, Xml_texts& texts) {
    write_compartment(node, id, record, read, texts);
}

void write_record(pugi::xml_node node, const std::string& id, const Species& record, const Species* read,
                  Xml_texts& texts) {
    write_species(node, id, record, read, texts);
}

void write_record(pugi::xml_node node, const std::string& id, const Reaction& record,
                  const Reaction_as_read* read, Xml_texts& texts) {
    write_reaction(node, id, record, read, texts);
}

// Adds the ids an element of the kept text names (a record's of kind, or with kind -1 a rule's,
// assignment's, event's or constraint's), its fields among them: what it refers to and its math, the
// ids of what it holds (local parameters, species references), and an event's own.
void collect_written_names(const pugi::xml_node& element, int kind, std::vector<std::string>& ids) {
    // A reaction adds what collect_reaction_references gathers, the ids it sets aside in
    // reference_ids, the local names of its math, and every species its species references name,
    // and then stops.
    Math_names names;
    Namespace_bindings bindings(element.parent());
    if (kind == kind_reaction) {
        std::set<std::string> reference_ids;
        collect_reaction_references(element, bindings, ids, reference_ids, names);
        ids.insert(ids.end(), reference_ids.begin(), reference_ids.end());
        ids.insert(ids.end(), names.local.begin(), names.local.end());
        for (const char* side : {"listOfReactants", "listOfProducts"}) {
            for (const pugi::xml_node& list : sbml_children(element, side)) {
                for (const pugi::xml_node& reference : sbml_children(list, "speciesReference")) {
                    if (const pugi::xml_attribute species = reference.attribute("species")) {
                        ids.push_back(species.value());
                    }
                }
            }
        }
        return;
    }
    // A species adds the compartment it names and a compartment adds its outside one. Any other
    // element, referrers included, adds its own id, and a referrer also adds what its content
    // refers to.
    const char* attribute = kind == kind_species       ? "compartment"
                            : kind == kind_compartment ? "outside"
                                                       : "id";
    if (const pugi::xml_attribute named = element.attribute(attribute)) {
        ids.push_back(named.value());
    }
    if (kind < 0) {
        collect_references(element, bindings, ids);
    }
}

// The name of the element whose start tag begins at start.
std::string tag_name(const std::string& text, std::size_t start) {
    // Reads from just after '<' up to a space, '>' or '/'. For example, "<sbml:model id=..." gives
    // "sbml:model".
    std::size_t end = start + 1;
    while (end < text.size() && !is_xml_space(text[end]) && text[end] != '>' && text[end] != '/') {
        ++end;
    }
    return text.substr(start + 1, end - start - 1);
}

// A name under the prefix of an element named like `parent`.
std::string under_prefix_of(const std::string& parent, const char* local) {
    // For example, "sbml:listOfSpecies" with "species" gives "sbml:species"; a name without a
    // colon gives local as it is.
    const std::size_t colon = parent.find(':');
    return colon == std::string::npos ? std::string(local) : parent.substr(0, colon + 1) + local;
}

// The start tag of the element at span, changed by change and written again.
std::string changed_start_tag(const std::string& text, const Xml_span& span,
                              const std::function<void(pugi::xml_node&)>& change) {
    std::string tag = text.substr(span.start, span.open_end - span.start);
    const bool empty = span.is_empty_tag();
    // The start tag of an element with content gets a '/' before its '>', so pugixml can parse it
    // alone as an empty element.
    if (!empty) {
        tag.insert(tag.size() - 1, "/");
    }
    pugi::xml_document document;
    // A tag that fails to parse is returned unchanged, and change is not applied.
    if (!document.load_buffer(tag.data(), tag.size(), parse_options, pugi::encoding_utf8)) {
        return text.substr(span.start, span.open_end - span.start);
    }
    pugi::xml_node node = first_element(document);
    change(node);
    std::string printed;
    String_writer writer(printed);
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    // The "/>" that print gives back, with any spaces before it, becomes '>' again. For example,
    // <model id="a"> is parsed as <model id="a"/> and comes back as <model id="b"> after the
    // change.
    if (!empty) {
        const std::size_t close = printed.rfind("/>");
        std::size_t cut = close;
        while (cut > 0 && printed[cut - 1] == ' ') {
            --cut;
        }
        printed = printed.substr(0, cut) + ">";
    }
    return printed;
}

class Save_edits {
  public:
    // name_ hands follow_changes the written form of an id through texts. model_name_ keeps the
    // model's prefix for lists that have to be created.
    Save_edits(const FBA_model& model, const Kept_file& file, const File_claims& claims, Xml_texts& texts,
               std::vector<std::string>& dangling, Written_shape& written)
        : model_(model), file_(file), text_(*file.text), claims_(claims), changes_(claims.changes),
          texts_(texts), dangling_(dangling), written_(written),
          name_([&texts](const std::string& id) { return texts.id(id); }),
          model_name_(tag_name(text_, file.model.start)) {}

    // With names given, nothing is written: names gets every id the kept text names once edited.
    std::vector<Text_edit> run(std::vector<std::string>* names = nullptr) {
        // A non-null names switches the run to names mode: the model and unit edits are skipped,
        // and the record and referrer passes only collect.
        names_ = names;
        has_changes_ = !changes_.empty();

        if (names_ == nullptr) {
            edit_model();
            edit_unit();
        }
        edit_records(kind_compartment, claims_.compartments);
        edit_records(kind_species, claims_.species);
        edit_records(kind_reaction, claims_.reactions);
        edit_referrers();
        // Sorted so the list of species written without a compartment comes out in a fixed order.
        std::sort(written_.species_without_compartment.begin(), written_.species_without_compartment.end());
        // Edits are ordered by start and then by end. stable_sort keeps insertions at one place in
        // the order they were made, as edit_unit and edit_records can both insert at
        // first_list_start.
        std::stable_sort(edits_.begin(), edits_.end(), [](const Text_edit& a, const Text_edit& b) {
            return a.start < b.start || (a.start == b.start && a.end < b.end);
        });
        return std::move(edits_);
    }

  private:
    void edit_model() {
        if (file_.repaired_outside) {
            texts_.repaired();
        }
        const std::string& id = model_.model_id;
        // An id still equal to the file's and spelled "nan" counts as no id.
        const bool as_read = id == file_.model_id;
        const bool has_id = !id.empty() && !(as_read && id == "nan");
        std::string written = has_id ? texts_.id(id) : std::string();
        // The start tag is rewritten only when the id changed or when its written form differs
        // from it, and the attribute is removed when there is no id. The mapping is recorded
        // either way.
        if (!as_read || (has_id && written != id)) {
            edits_.push_back({file_.model.start, file_.model.open_end,
                              changed_start_tag(text_, file_.model, [&](pugi::xml_node& node) {
                                  if (has_id) {
                                      place_attribute(node, "id", written, {});
                                  } else {
                                      node.remove_attribute("id");
                                  }
                              })});
        }
        texts_.element("model", id, written);
    }

    void edit_unit() {
        const std::string& unit = model_.flux_unit;
        // The message comes only while the unit is still the file's own.
        if (file_.unit_misfits_header && unit == file_.flux_unit) {
            dangling_.push_back("unit definition " + unit +
                                " redefines a unit that SBML Level 2 Version 1 predefines, with units it "
                                "does not allow");
        }
        // Nothing is written when there is no unit, or when it is the file's own and is "nan" or
        // is written as it is.
        if (unit.empty() ||
            (unit == file_.flux_unit && (unit == "nan" || texts_.is_written_as_it_is(unit)))) {
            return;
        }
        // A "nan" unit that has no element in the file is not added.
        if (unit == "nan" && !file_.has_unit) {
            return;
        }
        const std::string written = texts_.id(unit);
        const std::string level(file_.indent);
        // A unit element read from the file only gets its id rewritten.
        if (file_.has_unit) {
            edits_.push_back({file_.unit.start, file_.unit.open_end,
                              changed_start_tag(text_, file_.unit, [&](pugi::xml_node& node) {
                                  place_attribute(node, "id", written, {});
                              })});
        } else {
            // Otherwise a new unitDefinition holding just an id goes into the unit list. Its name
            // takes the list's prefix, or the model's when the list has to be created.
            const std::string list_name = file_.has_unit_list
                                              ? tag_name(text_, file_.unit_list.start)
                                              : under_prefix_of(model_name_, "listOfUnitDefinitions");
            pugi::xml_document document;
            pugi::xml_node definition =
                document.append_child(under_prefix_of(list_name, "unitDefinition").c_str());
            definition.append_attribute("id") = written.c_str();
            const std::string element = print_element(definition, record_depth, file_.indent, file_.newline);
            // A list with content gets the element before the blanks ahead of its close tag, at
            // three indents. A list written as an empty tag is replaced by a full one.
            if (file_.has_unit_list && !file_.unit_list.is_empty_tag()) {
                const std::size_t at = blanks_before(text_, file_.unit_list.close_start);
                edits_.push_back({at, at, file_.newline + repeat(level, 3) + element});
            } else {
                const std::string list = "<" + list_name + ">" + file_.newline + repeat(level, 3) + element +
                                         file_.newline + repeat(level, 2) + "</" + list_name + ">";
                if (file_.has_unit_list) {
                    edits_.push_back({file_.unit_list.start, file_.unit_list.end, list});
                } else {
                    // With no list, the new one goes before the first record list, followed by a
                    // newline and two indents so that list keeps its indent.
                    const std::size_t at = first_list_start();
                    edits_.push_back({at, at, list + file_.newline + repeat(level, 2)});
                }
            }
        }
        texts_.element("unitDefinition", unit, written);
    }

    // Where a list the model lacks goes: before the first list of records.
    std::size_t first_list_start() const {
        // With no record list present, the place is the model's close tag.
        std::size_t at = file_.model.close_start;
        for (const auto& list : file_.lists) {
            if (list.present) {
                at = std::min(at, list.span.start);
            }
        }
        return at;
    }

    template <typename Record> void edit_records(int kind, const Claims<Record>& claims) {
        const Kept_file::Record_list& list = file_.lists[kind];
        // gone counts the positions whose element no record claims.
        std::size_t gone = 0;
        for (const auto* entry : claims.at) {
            gone += entry == nullptr ? 1 : 0;
        }
        // An element read past for its id stays hidden only behind the element read first under that
        // id, while that one's record keeps the id; otherwise the next load would read it in place of
        // a record that took the id or of none.
        std::vector<std::size_t> unshadowed;
        if (!list.shadowed.empty()) {
            std::map<std::string, std::size_t> first;
            // first maps each id to its first position. A shadowed element loses its cover when
            // that position has no claim or its record now has another id.
            for (std::size_t position = 0; position < list.ids.size(); ++position) {
                first.emplace(list.ids[position], position);
            }
            for (std::size_t i = 0; i < list.shadowed.size(); ++i) {
                const auto found = first.find(list.shadowed_ids[i]);
                const Entry<Record>* holder = found != first.end() ? claims.at[found->second] : nullptr;
                if (holder == nullptr || holder->first != list.shadowed_ids[i]) {
                    unshadowed.push_back(i);
                }
            }
        }
        // Elements that lose their cover are removed, so they count as gone too.
        gone += unshadowed.size();
        // A list of compartments left empty goes (SBML wants none empty); the reader needs the others.
        // One that holds anything else stays, empty of compartments.
        if (kind == kind_compartment && list.present && !list.repeated && gone > 0 && gone == list.elements &&
            claims.fresh.empty()) {
            // The whole list goes, together with the blanks before it, and no element inside it
            // gets an edit of its own.
            edits_.push_back({blanks_before(text_, list.span.start), list.span.end, std::string()});
            return;
        }
        if (kind == kind_compartment) {
            // The caller learns when a present compartment list is left with no compartment in the
            // model.
            written_.empty_compartment_list = list.present && model_.compartments.empty();
        }
        // claims.at runs parallel to list.items: a claimed element is edited, and an unclaimed one
        // is removed with the blanks before it.
        for (std::size_t position = 0; position < claims.at.size(); ++position) {
            const Xml_span& span = list.items[position];
            if (const Entry<Record>* entry = claims.at[position]) {
                edit_record(kind, *entry, span, list.scope);
            } else {
                edits_.push_back({blanks_before(text_, span.start), span.end, std::string()});
            }
        }
        for (const std::size_t i : unshadowed) {
            edits_.push_back(
                {blanks_before(text_, list.shadowed[i].start), list.shadowed[i].end, std::string()});
        }
        if (names_ != nullptr) {
            // The elements passed by that stay name what they name; new ones hold only records' ids.
            for (std::size_t i = 0, next = 0; i < list.shadowed.size(); ++i) {
                if (next < unshadowed.size() && unshadowed[next] == i) {
                    ++next;
                } else {
                    collect_names(span_text(list.shadowed[i]), list.scope, kind);
                }
            }
            return;
        }
        if (claims.fresh.empty()) {
            return;
        }
        // New elements take the prefix of their list, or of the model when a new list holds them.
        const std::string list_name = list.present ? tag_name(text_, list.span.start)
                                                   : under_prefix_of(model_name_, record_list_names[kind]);
        const std::string item_name = under_prefix_of(list_name, record_names[kind]);
        std::string added;
        // Each new element is written whole from its record, as nothing was read for it, and
        // starts on its own line at record_depth indents.
        for (const Entry<Record>* entry : claims.fresh) {
            pugi::xml_document document;
            pugi::xml_node node = document.append_child(item_name.c_str());
            write_record(node, entry->first, entry->second, nullptr, texts_);
            note_written(entry->first, entry->second, node);
            added += file_.newline + repeat(file_.indent, record_depth) +
                     print_element(node, record_depth, file_.indent, file_.newline);
        }
        // close puts the next tag one level out.
        const std::string close = file_.newline + repeat(file_.indent, record_depth - 1);
        // For a missing list, a whole new list goes before the first record list, followed by
        // close so what comes after keeps its indent.
        if (!list.present) {
            const std::size_t at = first_list_start();
            edits_.push_back(
                {at, at, "<" + list_name + ">" + added + close + "</" + list_name + ">" + close});
        } else if (list.span.is_empty_tag()) {
            // For a list written as an empty tag, its text up to "/>", with trailing spaces
            // trimmed, becomes the open tag; for example, <listOfSpecies /> becomes
            // <listOfSpecies>...</listOfSpecies>.
            std::string open = text_.substr(list.span.start, list.span.end - list.span.start - 2);
            while (!open.empty() && is_xml_space(open.back())) {
                open.pop_back();
            }
            edits_.push_back(
                {list.span.start, list.span.end, open + ">" + added + close + "</" + list_name + ">"});
        } else {
            // Otherwise the new elements go after the last content, before the blanks ahead of the
            // close tag, and never before the end of the open tag.
            const std::size_t at = blanks_before(text_, list.span.close_start);
            edits_.push_back({std::max(at, list.span.open_end), std::max(at, list.span.open_end), added});
        }
    }

    template <typename Record>
    void edit_record(int kind, const Entry<Record>& entry, const Xml_span& span, const std::string& scope) {
        const Record& record = entry.second;
        const Kept_element<Record>& kept = *record.kept;
        if (kept.repaired) {
            texts_.repaired();
        }
        // The element stays untouched only when all of these hold: it was read exactly and keeps
        // its id and fields, every id it names is written as it is, and no id change touches what
        // it refers to. Then it gets no edit.
        const bool as_it_was = kept.exact && entry.first == kept.id && has_fields(record, kept.fields) &&
                               texts_.is_written_as_it_is(entry.first) &&
                               ids_written_as_they_are(record, texts_) &&
                               !(has_changes_ && changes_.touches(kept.refs));
        if (as_it_was) {
            texts_.element(record_names[kind], entry.first, entry.first);
            if (names_ != nullptr) {
                collect_names(kept.xml(), scope, kind);
            }
            note_kept(entry.first, record, scope);
            return;
        }
        pugi::xml_document document;
        // Otherwise the element as read is parsed again within its list's scope. If that fails, an
        // empty element is started under the prefix of the element in the text.
        pugi::xml_node node = parse_in_scope(document, kept.xml(), scope);
        if (!node) {
            document.reset();
            node = document.append_child(
                under_prefix_of(tag_name(text_, span.start), record_names[kind]).c_str());
        }
        // Id attributes first get back their raw form from the file, before the changes are
        // followed.
        for_each_id_attribute(node, [this](pugi::xml_attribute& attribute) {
            const auto raw = file_.raw_ids.find(attribute.value());
            if (raw != file_.raw_ids.end()) {
                attribute.set_value(raw->second.c_str());
            }
        });
        std::vector<std::string> gone;
        // follow_changes fills gone; each id in gone is reported once below as no longer in the
        // model.
        follow_changes(node, changes_, name_, gone);
        const auto read = as_read(kept, changes_);
        // Passing what was read makes the writer write only the fields that differ from it.
        write_record(node, entry.first, record, &read, texts_);
        note_written(entry.first, record, node);
        if (!file_.raw_ids.empty()) {
            // Ids the fields do not hold (references the reader skipped) as any other id.
            for_each_id_attribute(node, [this](pugi::xml_attribute& attribute) {
                std::string value = attribute.value();
                // Only values make_xml_text accepts are replaced, and with the written form of the
                // attribute's current value.
                if (make_xml_text(value)) {
                    attribute.set_value(texts_.id(attribute.value()).c_str());
                }
            });
        }
        // Names mode takes the names from the rewritten element and makes no edit and no message.
        if (names_ != nullptr) {
            collect_written_names(node, kind, *names_);
            return;
        }
        // The whole span of the element is replaced by the printed one.
        edits_.push_back(
            {span.start, span.end, print_element(node, record_depth, file_.indent, file_.newline)});
        for (const std::string& id : once(gone)) {
            dangling_.push_back(std::string(record_names[kind]) + " " + entry.first + " names " + id +
                                ", which is no longer in the model");
        }
    }

    // A species whose element the save writes without a compartment, which SBML requires.
    void note_written(const std::string& id, const Species&, const pugi::xml_node& node) {
        // The non-template overload wins for Species, so only species are checked; other records
        // note nothing.
        if (!node.attribute("compartment")) {
            written_.species_without_compartment.push_back(id);
        }
    }
    template <typename Record> void note_written(const std::string&, const Record&, const pugi::xml_node&) {}

    // The same for an element written as read: it has a compartment its record lacks when it names
    // one the reader skipped, which only the element tells.
    void note_kept(const std::string& id, const Species& species, const std::string& scope) {
        // Only a species whose record has no compartment needs its element checked.
        if (!species.compartment.empty()) {
            return;
        }
        pugi::xml_document document;
        note_written(id, species, parse_in_scope(document, species.kept->xml(), scope));
    }
    template <typename Record> void note_kept(const std::string&, const Record&, const std::string&) {}

    // A rule, assignment, event or constraint named for the user.
    static std::string describe(const pugi::xml_node& node, std::size_t index) {
        // For example, an assignmentRule with variable k gives "assignmentRule for k". Without a
        // target or an id the zero-based index is shown plus one, so index 2 gives "<kind> 3".
        const std::string kind = local_name(node.name());
        for (const char* target : {"variable", "symbol"}) {
            if (const pugi::xml_attribute attribute = node.attribute(target)) {
                return kind + " for " + attribute.value();
            }
        }
        if (const pugi::xml_attribute id = node.attribute("id")) {
            return kind + " " + id.value();
        }
        return kind + " " + std::to_string(index + 1);
    }

    void edit_referrers() {
        // Without id changes, no item touches them, so outside names mode there is nothing to do.
        if (!has_changes_ && names_ == nullptr) {
            return;
        }
        for (const Kept_file::Referrer_list& list : file_.referrers) {
            std::vector<Text_edit> edits;
            std::size_t removed = 0;
            // Edits wait in a local list, so they can be dropped when the whole list goes.
            for (const Kept_file::Referrer& item : list.items) {
                // An untouched item stays as read, and in names mode what it names is still
                // collected.
                if (!changes_.touches(item.refs)) {
                    if (names_ != nullptr) {
                        collect_names(span_text(item.span), list.scope, -1);
                    }
                    continue;
                }
                pugi::xml_document document;
                pugi::xml_node node = parse_in_scope(document, span_text(item.span), list.scope);
                // An item that fails to parse is left as it is.
                if (!node) {
                    continue;
                }
                std::vector<std::string> gone;
                const Follow_result result = follow_changes(node, changes_, name_, gone);
                // When follow_changes asks for removal, the item's span goes and counts toward
                // emptying the list.
                if (result == Follow_result::remove) {
                    ++removed;
                    edits.push_back({blanks_before(text_, item.span.start), item.span.end, std::string()});
                    continue;
                }
                if (names_ != nullptr) {
                    collect_written_names(node, -1, *names_);
                    continue;
                }
                // Only an item that follow_changes actually changed is printed again.
                if (result == Follow_result::changed) {
                    edits.push_back({item.span.start, item.span.end,
                                     print_element(node, record_depth, file_.indent, file_.newline)});
                }
                for (const std::string& id : once(gone)) {
                    dangling_.push_back(describe(node, item.index) + " names " + id +
                                        ", which is no longer in the model");
                }
            }
            // When every item is removed, one edit takes the whole list with the blanks before it,
            // and the item edits are discarded.
            if (removed > 0 && removed == list.elements) {
                edits_.push_back({blanks_before(text_, list.span.start), list.span.end, std::string()});
            } else {
                edits_.insert(edits_.end(), edits.begin(), edits.end());
            }
        }
    }

    std::string_view span_text(const Xml_span& span) const {
        // The view points into text_ and holds only as long as the kept text does.
        return std::string_view(text_).substr(span.start, span.end - span.start);
    }

    // Adds what the element of the kept text at text names (kind as for collect_written_names).
    void collect_names(std::string_view text, const std::string& scope, int kind) {
        // An element that fails to parse adds nothing.
        pugi::xml_document document;
        const pugi::xml_node node = parse_in_scope(document, text, scope);
        if (node) {
            collect_written_names(node, kind, *names_);
        }
    }

    const FBA_model& model_;
    const Kept_file& file_;
    const std::string& text_;
    const File_claims& claims_;
    const Id_changes& changes_;
    Xml_texts& texts_;
    std::vector<std::string>& dangling_;
    Written_shape& written_;
    std::function<std::string(const std::string&)> name_;
    const std::string model_name_; // the model element's name, with the prefix the file gives it
    // Set by run; false lets edit_record and edit_referrers skip the change checks.
    bool has_changes_ = false;
    std::vector<Text_edit> edits_;
    // Non-null only during a run in names mode.
    std::vector<std::string>* names_ = nullptr;
};

} // namespace

std::vector<Text_edit> kept_file_edits(const FBA_model& model, const Kept_file& file,
                                       const File_claims& claims, Xml_texts& texts,
                                       std::vector<std::string>& dangling, Written_shape& written) {
    // One full pass; texts, dangling and written are filled along the way.
    return Save_edits(model, file, claims, texts, dangling, written).run();
}

// Gives the ids the kept text names that are not any record's id, plus the file's outside_ids. A
// model without kept text gives an empty set.
std::set<std::string> kept_text_names(const FBA_model& model) {
    std::set<std::string> names;
    if (!model.kept || !model.kept->text) {
        return names;
    }
    const Kept_file& file = *model.kept;
    const File_claims claims = claim_file(model, file);
    Xml_texts texts(model, &claims.changes);
    std::vector<std::string> dangling;
    Written_shape written;
    std::vector<std::string> ids;
    Save_edits(model, file, claims, texts, dangling, written).run(&ids);
    names.insert(ids.begin(), ids.end());
    names.insert(file.outside_ids.begin(), file.outside_ids.end());
    // Each record id is dropped both as it is and in the form texts gives it.
    const auto drop = [&](const std::string& id) {
        names.erase(id);
        names.erase(texts.id(id));
    };
    for (const auto& entry : model.compartments) {
        drop(entry.first);
    }
    for (const auto& entry : model.species) {
        drop(entry.first);
    }
    for (const auto& entry : model.reactions) {
        drop(entry.first);
    }
    // An empty value is not reported as a name.
    names.erase(std::string());
    return names;
}
