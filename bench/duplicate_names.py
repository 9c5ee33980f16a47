#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times Duplicate Search by name against a shell pipeline on one tree, side by side.

  bench/duplicate_names.py TM_BENCH TREE [--runs N] [--before TM_BENCH]

TM_BENCH is build/bench/tm_bench; TREE a tree from bench/make_tree.py (made with
--duplicates so that names repeat). Each round runs, in turn:
  - tm_bench duplicates TREE on one thread (TIDYMOOR_THREADS=1) and with the default threads:
    the time to the first set shown and to the end of the run (Next on every set);
  - find TREE -xdev -type f -printf '%f\\n' | sort | uniq -D, the shell's way to list names
    that occur more than once.
With --before, an earlier build's tm_bench runs in the same rounds, for a change's before and
after on the same machine at the same hour. Medians over the rounds after a first warm-up round. Peak memory is the maximum resident size
GNU time reports for a default-threads run; the bytes per file compared are that peak less the
peak of a run over an empty folder, divided by the files the run compared.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def tm_run(tm_bench, tree, env):
    p = subprocess.run(["/usr/bin/time", "-f", "peak %M", tm_bench, "duplicates", tree], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, text=True)
    m = re.search(r"(\d+) files, (\d+) sets, first set ([-\d.]+) s, all ([-\d.]+) s", p.stderr)
    peak = re.search(r"peak (\d+)", p.stderr)
    return int(m.group(1)), int(m.group(2)), float(m.group(3)), float(m.group(4)), int(peak.group(1))


def pipeline(tree):
    start = time.perf_counter()
    find = subprocess.Popen(["find", tree, "-xdev", "-type", "f", "-printf", "%f\n"],
                            stdout=subprocess.PIPE)
    sort = subprocess.Popen(["sort"], stdin=find.stdout, stdout=subprocess.PIPE)
    find.stdout.close()
    uniq = subprocess.Popen(["uniq", "-D"], stdin=sort.stdout, stdout=subprocess.DEVNULL)
    sort.stdout.close()
    for p in (uniq, sort, find):
        if p.wait() != 0:
            sys.exit("the pipeline failed")
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tm_bench")
    parser.add_argument("tree")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--before", help="an earlier build's tm_bench, run alongside")
    opts = parser.parse_args()
    builds = [("", opts.tm_bench)] + ([("before: ", opts.before)] if opts.before else [])

    with tempfile.TemporaryDirectory(prefix="tidymoor-names-") as home:
        env = dict(os.environ, TIDYMOOR_HOME=home)
        env.pop("TIDYMOOR_THREADS", None)
        one = dict(env, TIDYMOOR_THREADS="1")
        empty = os.path.join(home, "empty")
        os.mkdir(empty)
        base = tm_run(opts.tm_bench, empty, env)[4]

        rows = {}
        peaks = {}
        shell = []
        files = sets = 0
        for round_ in range(opts.runs + 1):
            for prefix, program in builds:
                for label, e in (("1 thread", one), ("default threads", env)):
                    files, sets, first, whole, peak = tm_run(program, opts.tree, e)
                    if round_:
                        rows.setdefault(prefix + label, []).append((first, whole))
                        if label == "default threads":
                            peaks.setdefault(prefix, []).append(peak)
            t = pipeline(opts.tree)
            if round_:
                shell.append(t)

    sh = statistics.median(shell)
    print("tree: %s, %d files, %d sets, %d rounds" % (opts.tree, files, sets, opts.runs))
    print("| run | first set | all sets | first / pipeline | all / pipeline |")
    print("|---|---|---|---|---|")
    for label, values in rows.items():
        first = statistics.median(v[0] for v in values)
        whole = statistics.median(v[1] for v in values)
        print("| Tidymoor, %s | %.2f s | %.2f s | %.2fx | %.2fx |" % (label, first, whole,
                                                                    first / sh, whole / sh))
    print("| find \\| sort \\| uniq -D | | %.2f s | | |" % sh)
    for prefix, _ in builds:
        peak = statistics.median(peaks[prefix])
        print("%speak memory %.1f MB (empty folder %.1f MB): %.0f bytes per file compared"
              % (prefix, peak / 1024, base / 1024, (peak - base) * 1024 / max(files, 1)))


if __name__ == "__main__":
    main()
