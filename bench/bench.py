#!/usr/bin/env python3
"""Times Tidymoor's walks side by side with the tools that do the same work, in one run.

  bench/run.sh [--runs N] [--sizes 200k,1m]

Rows (medians of N warm runs; every command is started without a shell):
  dry run  tidymoor --list "?QR TREE,PATTERN", TIDYMOOR_THREADS=1 and default, against
           find -xdev -printf, ideal-walk on one thread and on every core (-m match -o);
           pattern "*.tmp;*.bak" and "*" (every file)
  memory   peak resident size of the every-file dry run (default threads), and of a results
           table holding every file (tm_bench table: what the grid reads from)
  dups     Duplicate Search by name, Next on every set (tm_bench duplicates), first set and
           whole run, against find -printf '%f' | sort | uniq -D
  waste    the waste analysis (tm_bench waste), one thread and default, against
           du -s --apparent-size
Trees are made under /tmp with bench/make_tree.py when missing (never in the repository).
"""
import argparse
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ.get("BUILD", os.path.join(ROOT, "build"))
TIDYMOOR = os.path.join(BUILD, "tidymoor")
TM_BENCH = os.path.join(BUILD, "bench", "tm_bench")
def ideal_source():
    # Beside the checkout, or beside the folder of worktrees it sits in.
    found = [os.path.join(up, "shared", "bench", "ideal-walk.c")
             for up in (os.path.dirname(ROOT), os.path.dirname(os.path.dirname(ROOT)))]
    return next((f for f in found if os.path.isfile(f)), found[0])


IDEAL_SRC = os.environ.get("IDEAL_WALK_SRC") or ideal_source()
SIZES = {"200k": (20000, 200000), "1m": (100000, 1000000)}
CORES = os.cpu_count() or 1


def tree(size, duplicates=False):
    path = "/tmp/tidymoor-bench-%s%s" % (size, "-dup" if duplicates else "")
    if not os.path.isdir(path):
        folders, files = SIZES[size]
        args = [sys.executable, os.path.join(ROOT, "bench", "make_tree.py"), path,
                "--folders", str(folders), "--files", str(files)]
        if duplicates:
            args += ["--duplicates", "0.05"]
        subprocess.run(args, check=True)
    return path


def run(args, env=None, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    p = subprocess.run(args, env=env, stdout=stdout, stderr=subprocess.PIPE, check=True)
    return time.perf_counter() - start, p


def pipeline(stages):
    """Runs stages joined by pipes, like a shell pipeline, and returns the wall time."""
    start = time.perf_counter()
    procs = []
    prev = None
    for i, args in enumerate(stages):
        last = i == len(stages) - 1
        p = subprocess.Popen(args, stdin=prev, stdout=subprocess.DEVNULL if last else subprocess.PIPE)
        if prev is not None:
            prev.close()
        prev = p.stdout
        procs.append(p)
    for p in procs:
        p.wait()
    return time.perf_counter() - start


def median_of(runs, fn):
    fn()  # warm-up: the tree is in the page cache for every side alike
    return statistics.median(fn() for _ in range(runs))


def env_with(**extra):
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("TIDYMOOR_THREADS", None)
    env.update({k: str(v) for k, v in extra.items() if v is not None})
    return env


def peak_kb(args, env):
    p = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, check=True, text=True)
    return int(p.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="200k,1m")
    opts = parser.parse_args()

    home = tempfile.mkdtemp(prefix="tidymoor-bench-home-")
    os.environ["TIDYMOOR_HOME"] = home
    ideal = os.path.join(home, "ideal-walk")
    subprocess.run(["gcc", "-O2", "-pthread", "-o", ideal, IDEAL_SRC], check=True)
    one = env_with(TIDYMOOR_THREADS=1)
    default = env_with()
    rows = []

    def row(work, what, seconds, compare=None, note=""):
        rows.append((work, what, seconds, compare, note))
        print("%-34s %-38s %8.3f s %s" % (work, what, seconds, note), flush=True)

    for size in opts.sizes.split(","):
        t = tree(size)
        for pattern in ["*.tmp;*.bak", "*"]:
            work = "`%s`, %s" % (pattern, size)
            tidy = [TIDYMOOR, "--list", "?QR %s,%s" % (t, pattern)]
            if pattern == "*":
                find = ["find", t, "-xdev", "-type", "f", "-printf", "%s %A@ %T@\n"]
            else:
                find = ["find", t, "-xdev", "(", "-iname", "*.tmp", "-o", "-iname", "*.bak", ")",
                        "-printf", "%s %A@ %T@\n"]
            n_tidy = run(tidy, default, subprocess.PIPE)[1].stdout.count(b"\n")
            n_find = run(find, default, subprocess.PIPE)[1].stdout.count(b"\n")
            if n_tidy != n_find:
                sys.exit("%s: tidymoor lists %d files, find %d" % (work, n_tidy, n_find))
            t1 = median_of(opts.runs, lambda: run(tidy, one)[0])
            tn = median_of(opts.runs, lambda: run(tidy, default)[0])
            tf = median_of(opts.runs, lambda: run(find, default)[0])
            i1 = median_of(opts.runs, lambda: run([ideal, "-m", "match", "-p", pattern, "-o", t], default)[0])
            iN = median_of(opts.runs, lambda: run([ideal, "-m", "match", "-p", pattern, "-o", "-j", str(CORES), t], default)[0])
            row(work, "Tidymoor dry run, 1 thread", t1, i1, "%.2fx ideal 1 thread (goal 1.3x)" % (t1 / i1))
            row(work, "Tidymoor dry run, default threads", tn, tf, "find is %.1fx slower (goal 4x)" % (tf / tn))
            row(work, "GNU find", tf)
            row(work, "ideal walk, 1 thread", i1)
            row(work, "ideal walk, %d threads" % CORES, iN)
            if pattern == "*" and shutil.which("taskset"):
                # On one core the workers can only get in the way: they must not.
                pinned = ["taskset", "-c", "0"]
                p1 = median_of(opts.runs, lambda: run(pinned + tidy, one)[0])
                pN = median_of(opts.runs, lambda: run(pinned + tidy, default)[0])
                row(work, "one core: 1 thread", p1)
                row(work, "one core: default threads", pN, p1,
                    "%.2fx the 1-thread run (goal at most 1x)" % (pN / p1))
            if pattern == "*":
                mem = peak_kb(tidy, default)
                row(work, "peak memory, dry run", 0, note="%.1f MB (goal 40 MB at 1M)" % (mem / 1024))
                mem = peak_kb([TM_BENCH, "table", t], default)
                row(work, "peak memory, results table of every file", 0, note="%.1f MB (goal 150 MB at 1M)" % (mem / 1024))

        d = tree(size, duplicates=True)
        work = "Duplicate Search by name, %s" % size
        results = {}
        for label, env in (("1 thread", one), ("default threads", default)):
            firsts, alls = [], []
            for _ in range(max(1, opts.runs // 2) + 1):
                err = run([TM_BENCH, "duplicates", d], env)[1].stderr.decode()
                m = re.search(r"(\d+) sets, first set ([\d.]+) s, all ([\d.]+) s", err)
                firsts.append(float(m.group(2)))
                alls.append(float(m.group(3)))
                sets = int(m.group(1))
            results[label] = (statistics.median(firsts[1:]), statistics.median(alls[1:]))
        shell = median_of(opts.runs, lambda: pipeline([["find", d, "-xdev", "-type", "f", "-printf", "%f\n"], ["sort"], ["uniq", "-D"]]))
        for label, (first, whole) in results.items():
            row(work, "first set, " + label, first, shell, "%.2fx pipeline (goal 1.5x)" % (first / shell))
            row(work, "all %d sets with Next, %s" % (sets, label), whole, shell, "%.2fx pipeline (goal 5x)" % (whole / shell))
        row(work, "find | sort | uniq -D", shell)

        work = "waste analysis, %s" % size
        w1 = median_of(opts.runs, lambda: run([TM_BENCH, "waste", t], one)[0])
        wn = median_of(opts.runs, lambda: run([TM_BENCH, "waste", t], default)[0])
        du = median_of(opts.runs, lambda: run(["du", "-s", "--apparent-size", t], default)[0])
        row(work, "Tidymoor, 1 thread", w1, du, "%.2fx du (goal 1.1x)" % (w1 / du))
        row(work, "Tidymoor, default threads", wn, du, "%.2fx du (goal below 1x)" % (wn / du))
        row(work, "du -s --apparent-size", du)

    print()
    print("%s, %s, %d cores, load %.1f at the end" % (time.strftime("%Y-%m-%d %H:%M"), platform.platform(), CORES, os.getloadavg()[0]))
    print("| work | what | median | against |")
    print("|---|---|---|---|")
    for work, what, seconds, _, note in rows:
        print("| %s | %s | %s | %s |" % (work, what.replace("|", "\\|"), "%.3f s" % seconds if seconds else "", note))


if __name__ == "__main__":
    main()
