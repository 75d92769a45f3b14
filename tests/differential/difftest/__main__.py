"""Runs COUNT declarations from SEED against the model and prints one result each.

Usage: python3 -m difftest COUNT SEED --marrowkit CRATE --scratch DIR [--batch N] [--jobs J]

Declaration i takes the seed SEED + i; a seed of 3 modulo 4 gives an invalid
one, so that `COUNT=1` reproduces any seed.
A failing declaration is printed with its seed and a reproducer shrunk while
it still fails the same way. The last line reads `N passed, M failed`.
"""

import argparse
import os
import sys
import time

from . import driver, gen, mutate, reduce
from .crate import CrateText

INVALID_EVERY = 4
# Shrinking builds a crate per step; beyond this many failures a run prints
# the seed alone, which `run.sh 1 SEED` reproduces.
SHRINK_LIMIT = 8


def is_invalid(seed):
    return seed % INVALID_EVERY == INVALID_EVERY - 1


def declarations(count, first_seed):
    """{label: decl} for the run, in seed order."""
    labelled = {}
    for index in range(count):
        seed = first_seed + index
        decl = mutate.invalid(seed) if is_invalid(seed) else gen.generate(seed)
        labelled["d%d" % seed] = decl
    return labelled


def reproducer(decl):
    """The declaration's module as the crate holds it, without the shared prelude."""
    text = CrateText(decl.edition, [("repro", decl)], with_check=not decl.invalid).text
    return "// edition %d\n" % decl.edition + text[text.index("mod repro {"):]


def describe(decl):
    return "invalid (%s)" % decl.invalid if decl.invalid else "valid"


def main(argv):
    parser = argparse.ArgumentParser(prog="difftest")
    parser.add_argument("count", type=int)
    parser.add_argument("seed", type=int)
    parser.add_argument("--marrowkit", required=True, help="the marrowkit crate's folder")
    parser.add_argument("--scratch", required=True, help="a folder for the generated crates and their build")
    parser.add_argument("--batch", type=int, default=300, help="declarations per crate")
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args(argv)

    started = time.time()
    labelled = declarations(args.count, args.seed)
    workspace = driver.Workspace(os.path.join(args.scratch, "crates"), os.path.join(args.scratch, "target"),
                                 os.path.abspath(args.marrowkit), args.jobs)
    os.makedirs(workspace.root, exist_ok=True)
    verdicts = driver.evaluate(workspace, labelled, args.batch)

    failed = 0
    for label, decl in labelled.items():
        verdict = verdicts.get(label)
        if verdict is None:
            print("ok     seed %d %s" % (decl.seed, describe(decl)))
            continue
        failed += 1
        print("FAILED seed %d %s: %s mismatch" % (decl.seed, describe(decl), verdict.kind))
        if failed <= SHRINK_LIMIT:
            decl, verdict = driver.shrink(workspace, decl, verdict, reduce.candidates, args.batch)
            print("  shrunk to:")
        print("  " + verdict.detail.replace("\n", "\n  "))
        print("  reproducer (main.rs after the prelude of crate.py):")
        print("    " + reproducer(decl).rstrip("\n").replace("\n", "\n    "))
    passed = len(labelled) - failed
    sys.stderr.write("%d crate builds, %.0f s\n" % (workspace.builds, time.time() - started))
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
