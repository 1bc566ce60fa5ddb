"""Cuts small SBML models out of the real ones to seed the fuzz target; the pieces are made at run
time and never kept in the repository.

Usage: model_pieces.py MODELS_DIR OUT_DIR
"""
import os
import random
import re
import sys


def pieces(text, rng):
    head = text[:text.find("<listOfSpecies")] if "<listOfSpecies" in text else text[:2000]
    species = re.findall(r"<species\b.*?(?:/>|</species>)", text, re.S)
    reactions = re.findall(r"<reaction\b.*?</reaction>", text, re.S)
    for size in (1, 3, 6, 12):
        chosen = rng.sample(reactions, min(size, len(reactions)))
        used = set()
        for reaction in chosen:
            used.update(re.findall(r'species="([^"]*)"', reaction))
        kept = [s for s in species if re.search(r'id="([^"]*)"', s) and re.search(r'id="([^"]*)"', s).group(1) in used]
        yield (head + "<listOfSpecies>\n" + "\n".join(kept) + "\n</listOfSpecies>\n<listOfReactions>\n"
               + "\n".join(chosen) + "\n</listOfReactions>\n</model>\n</sbml>\n")
    yield text[:4000]


def main():
    models, out = sys.argv[1], sys.argv[2]
    rng = random.Random(11)
    for name in sorted(os.listdir(models)):
        if not name.endswith(".xml"):
            continue
        with open(os.path.join(models, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for i, piece in enumerate(pieces(text, rng)):
            with open(os.path.join(out, "piece_%s_%d.xml" % (name[:-4], i)), "w", encoding="utf-8") as f:
                f.write(piece)


if __name__ == "__main__":
    main()
