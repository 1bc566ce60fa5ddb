"""Checks with libSBML and COBRApy that a model saved by Quillmap reads as its original did.

Usage: sbml_interop_check.py ORIGINAL SAVED [--deleted ID]... [--changed ID]... [--renamed OLD=NEW]...
       sbml_interop_check.py --strict SAVED   (libSBML without errors and xmllint --noout only)
       sbml_interop_check.py --gene-rule SAVED REACTION RULE   (COBRApy reads that gene rule)
       sbml_interop_check.py --edited-cases FILE   (after edits, for each line of FILE
           LABEL ORIGINAL SAVED [--touched ID]... [--dangling-math] [--allow ERROR]...: libSBML's
           identifier, general and MathML checks find no error id the original does not have, error
           10215 of math naming a gone id aside with --dangling-math and each error number --allow
           names aside; COBRApy reads the bounds of the original for every reaction no --touched names)
       sbml_interop_check.py --default-bounds SAVED [ID]...   (COBRApy reads every reaction but
           those named with its own default bounds, as for a file that gives none)
       sbml_interop_check.py --bounds-of SAVED ID...   (prints "ID LOWER UPPER" as COBRApy reads them)
Every species and reaction that the edits named by the options left alone must come back with what
the original gives it (a renamed species under its new id, and so in the reactions that use it); the
growth rate is compared when nothing was edited. libSBML's errors include those of its identifier
checks (unique ids, references that resolve); the saved file may have those the original has.
Exit 0 when they agree, 1 with the differences on stderr, 77 when libSBML, COBRApy or xmllint is
missing.
"""
import collections
import logging
import math
import os
import shlex
import shutil
import subprocess
import sys

try:
    import appdirs

    # Checks started at once on a fresh home race to create COBRApy's cache folder, and the one
    # that loses fails its import; made here first, an existing folder is simply used.
    os.makedirs(appdirs.user_cache_dir(appname="cobrapy", appauthor="opencobra"), exist_ok=True)
    import cobra
    import libsbml
except ImportError as error:
    print("skipped: %s" % error, file=sys.stderr)
    sys.exit(77)

logging.disable(logging.WARNING)


def libsbml_errors(path, structure=False):
    document = libsbml.readSBMLFromFile(path)
    # Reading alone does not look at the ids: check that they are unique and that references find them.
    # structure adds the rules on lists, events and math, which a save that takes elements out may break.
    for category in (libsbml.LIBSBML_CAT_GENERAL_CONSISTENCY, libsbml.LIBSBML_CAT_UNITS_CONSISTENCY,
                     libsbml.LIBSBML_CAT_MATHML_CONSISTENCY, libsbml.LIBSBML_CAT_SBO_CONSISTENCY,
                     libsbml.LIBSBML_CAT_OVERDETERMINED_MODEL, libsbml.LIBSBML_CAT_MODELING_PRACTICE):
        document.setConsistencyChecks(category, False)
    document.setConsistencyChecks(libsbml.LIBSBML_CAT_IDENTIFIER_CONSISTENCY, True)
    if structure:
        document.setConsistencyChecks(libsbml.LIBSBML_CAT_GENERAL_CONSISTENCY, True)
        document.setConsistencyChecks(libsbml.LIBSBML_CAT_MATHML_CONSISTENCY, True)
    document.checkConsistency()
    errors = []
    for i in range(document.getNumErrors()):
        error = document.getError(i)
        if error.getSeverity() >= libsbml.LIBSBML_SEV_ERROR:
            errors.append("%s %d: %s" % (error.getSeverityAsString(), error.getErrorId(), error.getMessage().strip()))
    return errors


def same(a, b):
    return a == b or (math.isnan(a) and math.isnan(b)) or abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def strict(saved_path):
    """libSBML reads the file without an error and libxml2 finds it well-formed XML."""
    xmllint = shutil.which("xmllint")
    if xmllint is None:
        print("skipped: no xmllint", file=sys.stderr)
        return 77
    problems = ["libSBML: " + e for e in libsbml_errors(saved_path)[:10]]
    lint = subprocess.run([xmllint, "--noout", saved_path], capture_output=True)
    if lint.returncode != 0:
        # Its lines quote the file, bad bytes included.
        message = lint.stderr.decode("utf-8", "replace").strip()[:2000]
        problems.append("xmllint exit %d: %s" % (lint.returncode, message))
    for line in problems:
        print(line, file=sys.stderr)
    print("%d problems" % len(problems))
    return 1 if problems else 0


def error_ids(path, structure=False):
    return collections.Counter(line.split(":")[0] for line in libsbml_errors(path, structure))


def read(path):
    # Ids as the files have them, so that the ids the options name are found.
    return cobra.io.read_sbml_model(path, f_replace={})


def metabolite_fields(metabolite):
    return {"name": metabolite.name, "formula": metabolite.formula, "charge": metabolite.charge,
            "compartment": metabolite.compartment, "notes": metabolite.notes,
            "annotation": metabolite.annotation}


def reaction_fields(reaction, renamed):
    return {"name": reaction.name, "notes": reaction.notes, "annotation": reaction.annotation,
            "gene rule": reaction.gene_reaction_rule, "subsystem": reaction.subsystem,
            "objective": reaction.objective_coefficient,
            "metabolites": {renamed.get(m.id, m.id): c for m, c in reaction.metabolites.items()}}


def differences(kind, id, mine, theirs):
    found = []
    for key, value in mine.items():
        other = theirs[key]
        equal = same(value, other) if isinstance(value, float) and isinstance(other, float) else value == other
        if not equal:
            found.append("%s of %s %s: %r, saved %r" % (key, kind, id, value, other))
    return found


def parse_edits(arguments):
    edits = {"--deleted": set(), "--changed": set(), "--renamed": {}}
    for option, value in zip(arguments[::2], arguments[1::2]):
        if option == "--renamed":
            old, new = value.split("=", 1)
            edits[option][old] = new
        else:
            edits[option].add(value)
    return edits["--deleted"], edits["--changed"], edits["--renamed"]


# libSBML's error for a <ci> that names no id of the model.
dangling_math_error = "Error 10215"


originals = {}


def original_of(path):
    """libSBML's errors and COBRApy's model of an original, read once for all its checks."""
    if path not in originals:
        originals[path] = (error_ids(path, structure=True), read(path))
    return originals[path]


def edited_problems(original_path, saved_path, arguments):
    """After an edit: no new libSBML error, and untouched reactions keep their bounds in COBRApy."""
    pairs = list(zip(arguments, arguments[1:]))
    touched = {value for option, value in pairs if option == "--touched"}
    allowed = {dangling_math_error} if "--dangling-math" in arguments else set()
    allowed |= {"Error " + value for option, value in pairs if option == "--allow"}
    problems = []
    original_errors, original = original_of(original_path)
    for error, count in error_ids(saved_path, structure=True).items():
        if count > original_errors[error] and error not in allowed:
            lines = [line for line in libsbml_errors(saved_path, structure=True) if line.startswith(error + ":")]
            problems.append("libSBML on the saved file: %d x %s, the original %d: %s"
                            % (count, error, original_errors[error], " ".join(lines[0].split())[:300]))
    saved = read(saved_path)
    for reaction in original.reactions:
        if reaction.id in touched or not saved.reactions.has_id(reaction.id):
            continue
        other = saved.reactions.get_by_id(reaction.id)
        if not (same(reaction.lower_bound, other.lower_bound) and same(reaction.upper_bound, other.upper_bound)):
            problems.append("bounds of %s: %s, saved %s" % (reaction.id, reaction.bounds, other.bounds))
    return problems


def edited_cases(path):
    """One check a line of the file: LABEL ORIGINAL SAVED [--touched ID]... [--dangling-math], quoted
    as in a shell; COBRApy starts once for them all."""
    problems = []
    count = 0
    with open(path) as cases:
        for line in cases:
            words = shlex.split(line)
            if not words:
                continue
            count += 1
            problems += ["%s: %s" % (words[0], problem) for problem in edited_problems(words[1], words[2], words[3:])]
    for line in problems:
        print(line, file=sys.stderr)
    print("%d checks, %d problems" % (count, len(problems)))
    return 1 if problems else 0


def default_bounds(saved_path, others):
    """Every reaction but others has COBRApy's default bounds: the file gave it none."""
    configuration = cobra.Configuration()
    # Without bounds in the file COBRApy opens every reaction both ways, whatever its reversibility.
    expected = (configuration.lower_bound, configuration.upper_bound)
    problems = []
    saved = read(saved_path)
    for reaction in saved.reactions:
        if reaction.id in others:
            continue
        if not (same(reaction.lower_bound, expected[0]) and same(reaction.upper_bound, expected[1])):
            problems.append("bounds of %s: %s, not the defaults %s" % (reaction.id, reaction.bounds, expected))
    for line in problems[:40]:
        print(line, file=sys.stderr)
    print("%d reactions, %d without default bounds; growth rate %.6f"
          % (len(saved.reactions), len(problems), saved.slim_optimize()))
    return 1 if problems else 0


def bounds_of(saved_path, ids):
    saved = read(saved_path)
    for id in ids:
        reaction = saved.reactions.get_by_id(id)
        print("%s %g %g" % (id, reaction.lower_bound, reaction.upper_bound))
    return 0


def main():
    if sys.argv[1] == "--bounds-of":
        return bounds_of(sys.argv[2], sys.argv[3:])
    if sys.argv[1] == "--default-bounds":
        return default_bounds(sys.argv[2], set(sys.argv[3:]))
    if sys.argv[1] == "--strict":
        return strict(sys.argv[2])
    if sys.argv[1] == "--edited-cases":
        return edited_cases(sys.argv[2])
    if sys.argv[1] == "--gene-rule":
        rule = read(sys.argv[2]).reactions.get_by_id(sys.argv[3]).gene_reaction_rule
        print("gene rule %r" % rule)
        return 0 if rule == sys.argv[4] else 1
    original_path, saved_path = sys.argv[1], sys.argv[2]
    deleted, changed, renamed = parse_edits(sys.argv[3:])
    problems = []
    original_errors = error_ids(original_path)
    for error, count in error_ids(saved_path).items():
        if count > original_errors[error]:
            problems.append("libSBML on the saved file: %d x %s, the original %d" % (count, error, original_errors[error]))
    original = read(original_path)
    saved = read(saved_path)

    if len(original.reactions) - len(deleted) != len(saved.reactions):
        problems.append("reactions: %d, saved %d" % (len(original.reactions), len(saved.reactions)))
    for reaction in original.reactions:
        if reaction.id in deleted:
            if saved.reactions.has_id(reaction.id):
                problems.append("deleted reaction %s saved" % reaction.id)
            continue
        if not saved.reactions.has_id(reaction.id):
            problems.append("reaction %s missing" % reaction.id)
            continue
        other = saved.reactions.get_by_id(reaction.id)
        if reaction.id in changed:
            continue
        if not (same(reaction.lower_bound, other.lower_bound) and same(reaction.upper_bound, other.upper_bound)):
            problems.append("bounds of %s: %s, saved %s" % (reaction.id, reaction.bounds, other.bounds))
        problems += differences("reaction", reaction.id, reaction_fields(reaction, renamed), reaction_fields(other, {}))

    if len(original.metabolites) != len(saved.metabolites):
        problems.append("metabolites: %d, saved %d" % (len(original.metabolites), len(saved.metabolites)))
    for metabolite in original.metabolites:
        id = renamed.get(metabolite.id, metabolite.id)
        if not saved.metabolites.has_id(id):
            problems.append("metabolite %s missing" % id)
            continue
        other = saved.metabolites.get_by_id(id)
        problems += differences("metabolite", id, metabolite_fields(metabolite), metabolite_fields(other))

    report = "%d differences" % len(problems)
    if not (deleted or changed or renamed):
        growth = original.slim_optimize()
        saved_growth = saved.slim_optimize()
        if not same(round(growth, 6), round(saved_growth, 6)):
            problems.append("growth rate %.6f, saved %.6f" % (growth, saved_growth))
        report = "growth rate %.6f, saved %.6f; %d differences" % (growth, saved_growth, len(problems))

    for line in problems[:40]:
        print(line, file=sys.stderr)
    if len(problems) > 40:
        print("... %d more" % (len(problems) - 40), file=sys.stderr)
    print(report)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
