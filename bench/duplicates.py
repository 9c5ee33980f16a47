#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times the search by contents against a shell pipeline, warm and cold, and checks the sets.

  bench/duplicates.py TIDYMOOR TREE [--runs N]

Rows (median of N runs each, every command given its own output file):
  - tidymoor --duplicates TREE --contents
  - find | xargs sha256sum | sort | uniq: every non-empty file hashed whole, on one core and
    with one sha256sum per core (xargs -P)
Warm: the tree's pages are in the cache (one run first). Cold: before every run each file of
the tree is dropped from the page cache (posix_fadvise DONTNEED on the tree's files only, so
other work on the machine keeps its cache).

Checks: Tidymoor's sets are the sets of an independent grouping made here (SHA-256 of the
whole contents, empty files left out, a group counts when it holds two inodes, every name of
them listed); the last-access time of every file is the same after the Tidymoor runs.
"""
import argparse
import hashlib
import os
import statistics
import subprocess
import sys
import tempfile
import time


def files_of(tree):
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            if os.path.stat.S_ISREG(st.st_mode):
                yield path, st


def evict(tree):
    for path, _ in files_of(tree):
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NOATIME)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def reference_sets(tree):
    groups = {}
    for path, st in files_of(tree):
        if st.st_size == 0:
            continue
        h = hashlib.sha256()
        fd = os.open(path, os.O_RDONLY | os.O_NOATIME)
        with os.fdopen(fd, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                h.update(block)
        entry = groups.setdefault((st.st_size, h.digest()), ([], set()))
        entry[0].append(path)
        entry[1].add((st.st_dev, st.st_ino))
    return normal([paths for paths, inodes in groups.values() if len(inodes) >= 2])


def normal(sets):
    return sorted(sorted(s) for s in sets)


def parse_lines(text):
    sets, current = [], []
    for line in text.split(b"\n"):
        if line:
            current.append(os.fsdecode(line))
        elif current:
            sets.append(current)
            current = []
    if current:
        sets.append(current)
    return normal(sets)


def run(command, out_path, env=None, shell=False):
    with open(out_path, "wb") as out:
        start = time.perf_counter()
        subprocess.run(command, stdout=out, stderr=subprocess.DEVNULL, check=True, env=env,
                       shell=shell)
        return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("tidymoor")
    parser.add_argument("tree")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    tree = os.path.abspath(args.tree)
    work = tempfile.mkdtemp(prefix="tm-dup-bench-")
    env = dict(os.environ, TIDYMOOR_HOME=os.path.join(work, "home"))
    cores = os.cpu_count() or 1

    threaded = dict(env, TIDYMOOR_THREADS=str(min(cores, 8)))
    rows = [
        ("Tidymoor --duplicates --contents",
         lambda out: run([args.tidymoor, "--duplicates", tree, "--contents"], out, env)),
        ("the same, TIDYMOOR_THREADS=%d" % min(cores, 8),
         lambda out: run([args.tidymoor, "--duplicates", tree, "--contents"], out, threaded)),
        ("find | sha256sum | sort | uniq, 1 core",
         lambda out: run("find '%s' -type f ! -empty -print0 | xargs -0 sha256sum | sort | "
                         "uniq -w64 --all-repeated=separate" % tree, out, shell=True)),
        ("find | sha256sum | sort | uniq, %d cores" % cores,
         lambda out: run("find '%s' -type f ! -empty -print0 | xargs -0 -P%d -n256 sha256sum | "
                         "sort | uniq -w64 --all-repeated=separate" % (tree, cores), out,
                         shell=True)),
    ]
    results = {}
    out = os.path.join(work, "out")
    for cache in ("warm", "cold"):
        for name, command in rows:
            if cache == "warm":
                command(out)
            times = []
            for _ in range(args.runs):
                if cache == "cold":
                    evict(tree)
                times.append(command(out))
            results[(cache, name)] = statistics.median(times)

    # The pipelines read every file and so move access times; the check covers one Tidymoor run
    # from here on.
    atimes = {path: st.st_atime_ns for path, st in files_of(tree)}
    run([args.tidymoor, "--duplicates", tree, "--contents"], out, env)
    with open(out, "rb") as f:
        ours = parse_lines(f.read())
    after = {path: st.st_atime_ns for path, st in files_of(tree)}
    reference = reference_sets(tree)
    same = ours == reference
    kept = sum(1 for p, t in atimes.items() if after.get(p) == t)

    print("| cache | what | median | against |")
    print("|---|---|---|---|")
    for cache in ("warm", "cold"):
        ours_time = results[(cache, rows[0][0])]
        for name, _ in rows:
            t = results[(cache, name)]
            against = "" if name == rows[0][0] else "%.1fx Tidymoor's time" % (t / ours_time)
            print("| %s | %s | %.2f s | %s |" % (cache, name, t, against))
    print()
    print("sets: %d, files in sets: %d; the same sets as the SHA-256 grouping: %s"
          % (len(ours), sum(len(s) for s in ours), "yes" if same else "NO"))
    print("last-access times unchanged after the runs: %d of %d files" % (kept, len(atimes)))
    return 0 if same and kept == len(atimes) else 1


if __name__ == "__main__":
    sys.exit(main())
