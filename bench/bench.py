#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Times Tidymoor's walks side by side with the tools that do the same work, in one run.

  bench/run.sh [--runs N] [--sizes 100k,200k,1m] [--skip dups,removal,...] [--cold]

Every group of rows is timed interleaved: each round runs every command of the group once, in
an order rotated by one each round, so a burst of load from other work on the machine falls
on all of them alike instead of on whichever command happened to be timed then. The first
round only warms the cache and is not counted; the figures are medians of the other N. The
load average is printed before and after every group and goes into the table.

Groups (each size of --sizes; every command is started without a shell):
  walk     tidymoor --list "?QR TREE,PATTERN", TIDYMOOR_THREADS=1 and default, against
           find -xdev -printf (size, access date, path) and ideal-walk on one thread and on
           every core (-m match -o); pattern "*.tmp;*.bak" and "*" (every file)
  start    the same dry run on an empty folder, against ideal-walk there (start-up cost)
  memory   peak resident size of the every-file dry run, on the tree and on a tree of wide
           folders (the same number of files in a tenth of the folders), against find;
           of a results table of every file (tm_bench table) and of the real window's
           results grid over it (tm_grid, offscreen)
  usage    tidymoor --usage TREE --depth 2 (time, peak memory, bytes per entry), one thread
           and default, against du -x -B1 --max-depth 2
  dups     Duplicate Search by name, Next on every set (tm_bench duplicates), first set and
           whole run, against find -printf '%f' | sort | uniq -D
  waste    the waste analysis (tm_bench waste), one thread and default, against du -s -B1
  removal  tidymoor "?QK COPY,*.*" on a fresh copy of a 100k tree against find COPY -delete
           (the copies are made between the timed commands, not timed)
  --cold   also the walk group with the page cache dropped before every command (root only;
           it slows everything else on the machine, so it is off by default)
  --before BIN  also times BIN (an earlier build of tidymoor) in the same rounds as the
           walk, usage and removal rows, for a before/after under the same load
Trees are made under /tmp with bench/make_tree.py when missing (never in the repository).
"""
import argparse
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
TM_GRID = os.path.join(BUILD, "bench", "tm_grid")


def ideal_source():
    # Beside the checkout, or beside the folder of worktrees it sits in.
    found = [os.path.join(up, "shared", "bench", "ideal-walk.c")
             for up in (os.path.dirname(ROOT), os.path.dirname(os.path.dirname(ROOT)))]
    return next((f for f in found if os.path.isfile(f)), found[0])


IDEAL_SRC = os.environ.get("IDEAL_WALK_SRC") or ideal_source()
SIZES = {"100k": (10000, 100000), "200k": (20000, 200000), "1m": (100000, 1000000)}
CORES = os.cpu_count() or 1


def load():
    return os.getloadavg()[0]


def tree(size, kind=""):
    """kind: "" the standard tree, "dup" repeated names, "wide" a tenth of the folders."""
    path = "/tmp/tidymoor-bench-%s%s" % (size, "-" + kind if kind else "")
    if not os.path.isdir(path):
        folders, files = SIZES[size]
        if kind == "wide":
            folders //= 10
        args = [sys.executable, os.path.join(ROOT, "bench", "make_tree.py"), path,
                "--folders", str(folders), "--files", str(files)]
        if kind == "dup":
            args += ["--duplicates", "0.05"]
        subprocess.run(args, check=True)
    return path


def count_entries(path):
    n = 0
    for _, dirs, files in os.walk(path):
        n += len(dirs) + len(files)
    return n + 1


def run(args, env=None, stdout=subprocess.DEVNULL):
    start = time.perf_counter()
    p = subprocess.run(args, env=env, stdout=stdout, stderr=subprocess.PIPE, check=True)
    return time.perf_counter() - start, p


def pipeline(stages, env=None):
    """Runs stages joined by pipes, like a shell pipeline, and returns the wall time."""
    start = time.perf_counter()
    procs = []
    prev = None
    for i, args in enumerate(stages):
        last = i == len(stages) - 1
        p = subprocess.Popen(args, stdin=prev, env=env,
                             stdout=subprocess.DEVNULL if last else subprocess.PIPE)
        if prev is not None:
            prev.close()
        prev = p.stdout
        procs.append(p)
    for p in procs:
        p.wait()
    return time.perf_counter() - start


def interleaved(runs, commands, before=None):
    """commands: {label: fn returning seconds (or a tuple, the first item seconds)}.

    Round 0 warms up and is dropped; round r runs the commands starting at the r-th, so each
    command is run early, late and in between as often as the others. before(label), when
    given, runs before each command and is not timed. Returns {label: [results]}."""
    labels = list(commands)
    results = {label: [] for label in labels}
    for r in range(runs + 1):
        order = labels[r % len(labels):] + labels[:r % len(labels)]
        for label in order:
            if before:
                before(label)
            value = commands[label]()
            if r > 0:
                results[label].append(value)
    return results


def med(values, item=None):
    return statistics.median(v if item is None else v[item] for v in values)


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


def timed_peak(args, env):
    """Wall time and peak resident kB of one run."""
    start = time.perf_counter()
    kb = peak_kb(args, env)
    return time.perf_counter() - start, kb


def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--sizes", default="200k,1m")
    parser.add_argument("--skip", default="", help="groups to leave out, comma-separated; GROUP:SIZE for one size")
    parser.add_argument("--cold", action="store_true")
    parser.add_argument("--before", help="an earlier tidymoor binary, timed alongside")
    opts = parser.parse_args()
    skip = set(filter(None, opts.skip.split(",")))

    def skipped(group, size=None):
        return group in skip or (size is not None and "%s:%s" % (group, size) in skip)

    home = tempfile.mkdtemp(prefix="tidymoor-bench-home-")
    os.environ["TIDYMOOR_HOME"] = home
    os.environ["XDG_DATA_HOME"] = os.path.join(home, "data")
    ideal = os.path.join(home, "ideal-walk")
    subprocess.run(["gcc", "-O2", "-pthread", "-o", ideal, IDEAL_SRC], check=True)
    one = env_with(TIDYMOOR_THREADS=1)
    default = env_with()
    rows = []
    loads = [load()]
    linear = {}  # (work, what) -> {size: seconds or kB}

    def row(work, what, value=None, note="", size=None, unit="s"):
        rows.append((work, what, value, unit, note))
        shown = "" if value is None else ("%.3f s" % value if unit == "s" else "%.1f MB" % (value / 1024))
        print("%-36s %-44s %10s %s" % (work, what, shown, note), flush=True)
        if size and value is not None:
            linear.setdefault((work.split(",")[0], what), {})[size] = (value, unit)

    def group_load(name):
        loads.append(load())
        print("  [%s: load %.1f]" % (name, loads[-1]), flush=True)

    sizes = opts.sizes.split(",")
    for size in sizes:
        t = tree(size)
        if not skipped("walk", size):
            for pattern in ["*.tmp;*.bak", "*"]:
                work = "`%s`, %s" % (pattern, size)
                tidy = [TIDYMOOR, "--list", "?QR %s,%s" % (t, pattern)]
                if pattern == "*":
                    find = ["find", t, "-xdev", "-type", "f", "-printf", "%s %A@ %p\n"]
                else:
                    find = ["find", t, "-xdev", "-type", "f", "(", "-iname", "*.tmp", "-o", "-iname",
                            "*.bak", ")", "-printf", "%s %A@ %p\n"]
                n_tidy = run(tidy, default, subprocess.PIPE)[1].stdout.count(b"\n")
                n_find = run(find, default, subprocess.PIPE)[1].stdout.count(b"\n")
                if n_tidy != n_find:
                    sys.exit("%s: tidymoor lists %d files, find %d" % (work, n_tidy, n_find))
                i1 = [ideal, "-m", "match", "-p", pattern, "-o", t]
                iN = [ideal, "-m", "match", "-p", pattern, "-o", "-j", str(CORES), t]
                passes = [("", None)] + ([("cold, ", drop_caches)] if opts.cold else [])
                for prefix, before in passes:
                    commands = {
                        "t1": lambda: run(tidy, one)[0],
                        "tN": lambda: run(tidy, default)[0],
                        "find": lambda: run(find, default)[0],
                        "i1": lambda: run(i1, default)[0],
                        "iN": lambda: run(iN, default)[0],
                    }
                    if opts.before:
                        old = [opts.before] + tidy[1:]
                        commands["b1"] = lambda: run(old, one)[0]
                        commands["bN"] = lambda: run(old, default)[0]
                    got = interleaved(opts.runs, commands, before and (lambda _: before()))
                    m = {k: med(v) for k, v in got.items()}
                    w = prefix + work
                    row(w, "Tidymoor dry run, 1 thread", m["t1"],
                        "%.2fx ideal 1 thread (goal 1.1x)" % (m["t1"] / m["i1"]), size)
                    row(w, "Tidymoor dry run, default threads", m["tN"],
                        "%.2fx ideal %d threads (goal 1.3x); find is %.1fx slower (goal 6x)"
                        % (m["tN"] / m["iN"], CORES, m["find"] / m["tN"]), size)
                    row(w, "find -printf '%s %A@ %p'", m["find"], size=size)
                    row(w, "ideal walk, 1 thread", m["i1"], size=size)
                    row(w, "ideal walk, %d threads" % CORES, m["iN"], size=size)
                    if opts.before:
                        row(w, "before: dry run, 1 thread", m["b1"],
                            "%.2fx ideal 1 thread" % (m["b1"] / m["i1"]))
                        row(w, "before: dry run, default threads", m["bN"],
                            "%.2fx ideal %d threads" % (m["bN"] / m["iN"], CORES))
            group_load("walk " + size)

        if not skipped("start") and size == sizes[0]:
            # Not below the program folder, which a run refuses at once.
            empty = tempfile.mkdtemp(prefix="tidymoor-bench-empty-", dir="/tmp")
            got = interleaved(opts.runs * 2, {
                "t1": lambda: run([TIDYMOOR, "--list", "?QR %s,*.tmp" % empty], one)[0],
                "i1": lambda: run([ideal, "-m", "match", "-p", "*.tmp", "-o", empty], default)[0],
            })
            t1, i1 = med(got["t1"]), med(got["i1"])
            row("start-up, empty folder", "Tidymoor dry run, 1 thread", t1,
                "ideal %.3f s: %.1f ms more" % (i1, (t1 - i1) * 1000))
            os.rmdir(empty)
            group_load("start")

        if not skipped("memory", size):
            wide = tree(size, "wide")
            work = "`*`, %s" % size
            for label, folder in (("", t), ("wide folders, ", wide)):
                tidy = [TIDYMOOR, "--list", "?QR %s,*" % folder]
                find = ["find", folder, "-xdev", "-type", "f", "-printf", "%s %A@ %p\n"]
                got = interleaved(max(1, opts.runs // 2), {
                    "tidy": lambda: peak_kb(tidy, default),
                    "find": lambda: peak_kb(find, default),
                })
                row(work, "peak memory, dry run, %sdefault threads" % label, med(got["tidy"]),
                    "find %.1f MB (goal 24 MB whatever the folders)" % (med(got["find"]) / 1024),
                    size, unit="kB")
            tm = [TM_BENCH, "table", t]
            grid = [TM_GRID, t]
            got = interleaved(max(1, opts.runs // 2), {
                "table": lambda: peak_kb(tm, default),
                "grid": lambda: peak_kb(grid, env_with(QT_QPA_PLATFORM="offscreen")),
            })
            row(work, "peak memory, results table of every file", med(got["table"]), "", size,
                unit="kB")
            row(work, "peak memory, results grid window of every file", med(got["grid"]),
                "goal 120 MB at 1M", size, unit="kB")
            group_load("memory " + size)

        if not skipped("usage", size):
            work = "`--usage --depth 2`, %s" % size
            entries = count_entries(t)
            empty = tempfile.mkdtemp(prefix="tidymoor-bench-empty-", dir="/tmp")
            # What the program holds before it measures anything: its libraries and Qt.
            base_kb = statistics.median(peak_kb([TIDYMOOR, "--usage", empty], default) for _ in range(3))
            os.rmdir(empty)
            usage = [TIDYMOOR, "--usage", t, "--depth", "2"]
            du = ["du", "-x", "-B1", "--max-depth", "2", t]
            commands = {
                "t1": lambda: timed_peak(usage, one),
                "tN": lambda: timed_peak(usage, default),
                "du": lambda: timed_peak(du, default),
            }
            labels = [("1 thread", "t1"), ("default threads", "tN")]
            if opts.before:
                old = [opts.before] + usage[1:]
                commands["b1"] = lambda: timed_peak(old, one)
                commands["bN"] = lambda: timed_peak(old, default)
                labels += [("before, 1 thread", "b1"), ("before, default threads", "bN")]
            got = interleaved(opts.runs, commands)
            du_s = med(got["du"], 0)
            for label, key in labels:
                s, kb = med(got[key], 0), med(got[key], 1)
                row(work, "Tidymoor, " + label, s,
                    "%.2fx du (goal 0.5x with threads); peak %.1f MB, %.1f MB on an empty folder: "
                    "%.0f B/entry of %d entries (goal 64)"
                    % (s / du_s, kb / 1024, base_kb / 1024, (kb - base_kb) * 1024 / entries, entries), size)
            row(work, "du -x -B1 --max-depth 2", du_s, "peak %.1f MB" % (med(got["du"], 1) / 1024), size)
            group_load("usage " + size)

        if not skipped("dups", size):
            d = tree(size, "dup")
            work = "Duplicate Search by name, %s" % size
            sets = [0]

            def dups(env):
                err = run([TM_BENCH, "duplicates", d], env)[1].stderr.decode()
                m = re.search(r"(\d+) sets, first set ([\d.]+) s, all ([\d.]+) s", err)
                sets[0] = int(m.group(1))
                return float(m.group(2)), float(m.group(3))

            got = interleaved(opts.runs, {
                "1 thread": lambda: dups(one),
                "default threads": lambda: dups(default),
                "pipe": lambda: pipeline([["find", d, "-xdev", "-type", "f", "-printf", "%f\n"],
                                          ["sort"], ["uniq", "-D"]], default),
            })
            shell = med(got["pipe"])
            for label in ("1 thread", "default threads"):
                first, whole = med(got[label], 0), med(got[label], 1)
                row(work, "first set, " + label, first, "%.2fx pipeline (goal 1.5x)" % (first / shell))
                row(work, "all %d sets with Next, %s" % (sets[0], label), whole,
                    "%.2fx pipeline (goal 5x)" % (whole / shell))
            row(work, "find | sort | uniq -D", shell)
            group_load("dups " + size)

        if not skipped("waste", size):
            work = "waste analysis, %s" % size
            got = interleaved(opts.runs, {
                "w1": lambda: run([TM_BENCH, "waste", t], one)[0],
                "wN": lambda: run([TM_BENCH, "waste", t], default)[0],
                "du": lambda: run(["du", "-s", "-B1", t], default)[0],
            })
            w1, wn, du = med(got["w1"]), med(got["wN"]), med(got["du"])
            row(work, "Tidymoor, 1 thread", w1, "%.2fx du (goal 1.05x)" % (w1 / du), size)
            row(work, "Tidymoor, default threads", wn, "%.2fx du" % (wn / du), size)
            row(work, "du -s -B1", du, size=size)
            group_load("waste " + size)

    if not skipped("removal"):
        src = tree("100k")
        work_dir = tempfile.mkdtemp(prefix="removal-", dir="/tmp")
        copy = os.path.join(work_dir, "copy")
        files = sum(len(f) for _, _, f in os.walk(src))

        def fresh(_):
            shutil.rmtree(copy, ignore_errors=True)
            subprocess.run(["cp", "-a", "--sparse=always", src, copy], check=True)
            subprocess.run(["sync"], check=True)

        def left():
            return sum(len(f) for _, _, f in os.walk(copy))

        def qk(binary=TIDYMOOR):
            s = run([binary, "?QK %s,*.*" % copy], default)[0]
            if left():
                sys.exit("?QK left %d files" % left())
            return s

        def fd():
            s = run(["find", copy, "-xdev", "-type", "f", "-delete"], default)[0]
            if left():
                sys.exit("find -delete left %d files" % left())
            return s

        commands = {"qk": qk, "find": fd}
        if opts.before:
            commands["before"] = lambda: qk(opts.before)
        got = interleaved(max(1, opts.runs // 2), commands, fresh)
        shutil.rmtree(work_dir, ignore_errors=True)
        q, f = med(got["qk"]), med(got["find"])
        work = "`?QK`, %d files" % files
        row(work, "Tidymoor, default threads", q, "%.2fx find -delete (goal 1.0x)" % (q / f))
        row(work, "find -type f -delete", f)
        if opts.before:
            b = med(got["before"])
            row(work, "before: Tidymoor, default threads", b, "%.2fx find -delete" % (b / f))
        group_load("removal")

    print()
    print("%s, %s, %d cores, load %s (before and after each group; other work shares the machine)"
          % (time.strftime("%Y-%m-%d %H:%M"), platform.platform(), CORES,
             " ".join("%.1f" % l for l in loads)))
    print("| work | what | median | against |")
    print("|---|---|---|---|")
    for work, what, value, unit, note in rows:
        shown = "" if value is None else ("%.3f s" % value if unit == "s" else "%.1f MB" % (value / 1024))
        print("| %s | %s | %s | %s |" % (work, what.replace("|", "\\|"), shown, note.replace("|", "\\|")))
    sized = [s for s in sizes if s in SIZES]
    if len(sized) > 1:
        # Linear means the cost per file stays put as the tree grows.
        first, last = sized[0], sized[-1]
        scale = SIZES[last][1] / SIZES[first][1]
        print()
        print("| row | %s | %s | growth (linear: %.0fx) |" % (first, last, scale))
        print("|---|---|---|---|")
        def shown(value, unit):
            return "%.3f s" % value if unit == "s" else "%.1f MB" % (value / 1024)
        for (work, what), by in linear.items():
            if first in by and last in by and by[first][0]:
                print("| %s: %s | %s | %s | %.1fx |" % (work, what, shown(*by[first]), shown(*by[last]),
                                                       by[last][0] / by[first][0]))


if __name__ == "__main__":
    main()
