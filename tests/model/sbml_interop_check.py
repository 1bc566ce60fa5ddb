"""Checks with libSBML and COBRApy that a model saved by Quillmap reads as its original did.

Usage: sbml_interop_check.py ORIGINAL SAVED
       sbml_interop_check.py --strict SAVED   (libSBML without errors and xmllint --noout only)
libSBML's errors include those of its identifier checks (unique ids, references that resolve).
Exit 0 when they agree, 1 with the differences on stderr, 77 when libSBML, COBRApy or xmllint is
missing.
"""
import logging
import math
import os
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


def libsbml_errors(path):
    document = libsbml.readSBMLFromFile(path)
    # Reading alone does not look at the ids: check that they are unique and that references find them.
    for category in (libsbml.LIBSBML_CAT_GENERAL_CONSISTENCY, libsbml.LIBSBML_CAT_UNITS_CONSISTENCY,
                     libsbml.LIBSBML_CAT_MATHML_CONSISTENCY, libsbml.LIBSBML_CAT_SBO_CONSISTENCY,
                     libsbml.LIBSBML_CAT_OVERDETERMINED_MODEL, libsbml.LIBSBML_CAT_MODELING_PRACTICE):
        document.setConsistencyChecks(category, False)
    document.setConsistencyChecks(libsbml.LIBSBML_CAT_IDENTIFIER_CONSISTENCY, True)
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


def main():
    if sys.argv[1] == "--strict":
        return strict(sys.argv[2])
    original_path, saved_path = sys.argv[1], sys.argv[2]
    problems = ["libSBML on the saved file: " + e for e in libsbml_errors(saved_path)[:10]]
    original = cobra.io.read_sbml_model(original_path)
    saved = cobra.io.read_sbml_model(saved_path)

    if len(original.reactions) != len(saved.reactions):
        problems.append("reactions: %d, saved %d" % (len(original.reactions), len(saved.reactions)))
    for reaction in original.reactions:
        if not saved.reactions.has_id(reaction.id):
            problems.append("reaction %s missing" % reaction.id)
            continue
        other = saved.reactions.get_by_id(reaction.id)
        if not (same(reaction.lower_bound, other.lower_bound) and same(reaction.upper_bound, other.upper_bound)):
            problems.append("bounds of %s: %s, saved %s" % (reaction.id, reaction.bounds, other.bounds))
        if not same(reaction.objective_coefficient, other.objective_coefficient):
            problems.append("objective of %s: %r, saved %r"
                            % (reaction.id, reaction.objective_coefficient, other.objective_coefficient))

    if len(original.metabolites) != len(saved.metabolites):
        problems.append("metabolites: %d, saved %d" % (len(original.metabolites), len(saved.metabolites)))
    for metabolite in original.metabolites:
        if not saved.metabolites.has_id(metabolite.id):
            problems.append("metabolite %s missing" % metabolite.id)
        elif saved.metabolites.get_by_id(metabolite.id).name != metabolite.name:
            problems.append("name of %s: %r, saved %r"
                            % (metabolite.id, metabolite.name, saved.metabolites.get_by_id(metabolite.id).name))

    growth = original.slim_optimize()
    saved_growth = saved.slim_optimize()
    if not same(round(growth, 6), round(saved_growth, 6)):
        problems.append("growth rate %.6f, saved %.6f" % (growth, saved_growth))

    for line in problems[:40]:
        print(line, file=sys.stderr)
    if len(problems) > 40:
        print("... %d more" % (len(problems) - 40), file=sys.stderr)
    print("growth rate %.6f, saved %.6f; %d differences" % (growth, saved_growth, len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
