"""COBRApy's flux-variability analysis on one SBML file, as the benchmarks' peer.

Bounds come from reversibility alone (-1000..1000 or 0..1000), the exchanges COBRApy adds for
boundary species are removed, the objective is zero and one process does the work. Prints
"fva SECONDS blocked COUNT" on success.
"""
import sys
import time
import xml.etree.ElementTree as ElementTree

import cobra
from cobra.flux_analysis import flux_variability_analysis


def file_reactions(path):
    reversible = {}
    for element in ElementTree.parse(path).iter():
        if element.tag.endswith("}reaction") or element.tag == "reaction":
            rid = element.get("id")
            if rid is not None:
                reversible[rid] = element.get("reversible", "true") not in ("false", "0")
    return reversible


def main(path):
    reversible = file_reactions(path)
    model = cobra.io.read_sbml_model(path, f_replace={})
    added = [r for r in model.reactions if r.id not in reversible]
    model.remove_reactions(added)
    for reaction in model.reactions:
        reaction.bounds = (-1000.0, 1000.0) if reversible[reaction.id] else (0.0, 1000.0)
        reaction.objective_coefficient = 0.0
    start = time.perf_counter()
    result = flux_variability_analysis(model, fraction_of_optimum=0.0, processes=1)
    seconds = time.perf_counter() - start
    blocked = int(((result["minimum"].abs() < 1e-9) & (result["maximum"].abs() < 1e-9)).sum())
    print("fva %.3f blocked %d" % (seconds, blocked))


if __name__ == "__main__":
    main(sys.argv[1])
