/*
 * Each text or id call flags the current element when its value had to change; element records
 * that flag for the element, then clears it.
 */
#include "model/xml_texts.h"

#include "model/sbml_text.h"

std::string Xml_texts::text(std::string value) {
    // make_xml_text comes first so it runs even once changed_ is already set.
    changed_ = make_xml_text(value) || changed_;
    return value;
}

std::string Xml_texts::id(const std::string& value) {
    std::string written = ids_.name(value);
    changed_ = changed_ || written != value;
    return written;
}

void Xml_texts::element(const char* kind, const std::string& id, const std::string& written) {
    if (changed_ && first_.empty()) {
        first_ = std::string(kind) + " " + written;
    }
    if (ids_.suffixed(id)) {
        suffixed_ += (suffixed_.empty() ? "" : ", ") + std::string(kind) + " " + written;
    }
    changed_ = false;
}
