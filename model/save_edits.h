#pragma once

#include "model/fba_model.h"
#include "model/kept_claims.h"
#include "model/save_warnings.h"
#include "model/xml_texts.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// How a save decides what to write.
//
// A model read from a file keeps that file (Kept_file: its text, where each record's element lies,
// and what the rest of the file names). A save writes that text back, changed only by the edits
// below; a model made in the program, or one whose file could not be kept, is written whole from
// its records (sbml_writer.cpp).
//
// 1. Which record holds which element (kept_claims.h). Each element belongs to the record read from
//    it, under whatever id that record has now; the history's copies share it, so undo and redo
//    need nothing of their own. An element no record holds is gone, and stays gone whatever record
//    takes its id later. Records that hold no element are new.
// 2. What became of the file's ids (Id_changes): an element held under another id was renamed; one
//    held by none is gone.
// 3. Each record's element (record_writer.h): left as it is when the record's fields are those read
//    and nothing it names changed; otherwise written anew from its text as read, with only the
//    fields that differ from what was read written into it, and what it names following the
//    renames and deletions (kept_references.h). Bounds and the objective are written where the file
//    had them or the user changed them. Elements gone are cut out with their line; new ones go at
//    the end of their list, in id order, under the list's prefix.
// 4. Elements the reader passed by for an id read before stay while the element read first under
//    that id is still held under it, which hides them on the next load too.
// 5. Rules, initial assignments, events and constraints follow the renames; those whose target is
//    gone go (an event left with no assignment too, a list left empty too). Math that still names
//    a gone id is kept, and the save warns of it. Such math names the id its record had last (the
//    history's copies show it; kept_claims.h), so that it never comes to name a record that took
//    the id as read.
// 6. What SBML does not allow but the program reads back (reactions without species, species
//    without a compartment, empty lists, a unit definition kept from a file of another level that
//    redefines a unit Level 2 Version 1 predefines otherwise than it allows) is written, and the save
//    warns of it (save_warnings.h).
// 7. No record may take an id the kept text names where no record is (a reference the reader
//    skipped, a local parameter, math naming a gone id): the forms refuse it
//    (FBA_model::is_named_by_file), as the text would then name the record. Those ids are found by
//    the walk of a save (kept_text_names), from the model as it is now: an id is free again once
//    nothing the save keeps names it.
//
// Elements are found by their namespace whatever prefix the file gives them (sbml_format.h).

// A piece of the kept text replaced by text (removed when text is empty; inserted when start
// equals end).
struct Text_edit {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string text;
};

// The edits that make the kept file's text the model's file: elements changed since reading
// written anew, those gone removed, new ones added, and what names renamed or removed elements made
// to follow. dangling gets a line for each id in math that is gone, naming the element, and one for
// a kept unit definition Level 2 Version 1 does not allow; written, what the edited file holds that
// SBML does not allow and the records do not tell.
// claims: claim_file's, which texts was made with too.
std::vector<Text_edit> kept_file_edits(const FBA_model& model, const Kept_file& file,
                                       const File_claims& claims, Xml_texts& texts,
                                       std::vector<std::string>& dangling, Written_shape& written);

// The ids the kept text names once a save has made those edits where no record of the model is (as
// written: a save writes ids as Written_ids names them), and those of the file's elements outside the
// records that a save keeps: parameters, function definitions, events, ...
std::set<std::string> kept_text_names(const FBA_model& model);
