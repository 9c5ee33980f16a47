#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the benchmark tree: about 200,000 files in 20,000 folders.

A few percent of the files are *.tmp or *.bak (some in upper case) and a few are empty;
most are small (sparse files: their sizes are real, their blocks are not). The tree is the same for the same seed, so runs on different days compare.
"""
import argparse
import os
import random

EXTENSIONS = ["txt", "c", "h", "png", "jpg", "pdf", "odt", "dat", "log", "json", "html", "py"]


def make_folders(rng, root, count):
    """Makes root and count - 1 folders under it; returns their paths, root first."""
    os.makedirs(root)
    folders = [root]
    # Each new folder goes below a random earlier one, so the tree has both wide and deep parts.
    for i in range(count - 1):
        parent = folders[rng.randrange(len(folders))] if i > 20 else root
        path = os.path.join(parent, "dir%05d" % i)
        os.mkdir(path)
        folders.append(path)
    return folders


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", help="folder to create the tree in (must not exist)")
    parser.add_argument("--folders", type=int, default=20000)
    parser.add_argument("--files", type=int, default=200000)
    parser.add_argument("--seed", type=int, default=1998)
    parser.add_argument("--duplicates", type=float, default=0.0,
                        help="share of files that take the name of an earlier file "
                             "(in another folder), for Duplicate Search")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    folders = make_folders(rng, args.root, args.folders)

    counts = {"tmp": 0, "bak": 0, "empty": 0, "dup": 0}
    names = []
    for i in range(args.files):
        folder = folders[rng.randrange(len(folders))]
        if names and rng.random() < args.duplicates:
            name = names[rng.randrange(len(names))]
            if not os.path.exists(os.path.join(folder, name)):
                with open(os.path.join(folder, name), "wb") as f:
                    f.truncate(rng.randrange(1, 8192))
                counts["dup"] += 1
                continue
        roll = rng.random()
        if roll < 0.03:
            ext = rng.choice(["tmp", "tmp", "TMP"])
            counts["tmp"] += 1
        elif roll < 0.05:
            ext = rng.choice(["bak", "bak", "BAK"])
            counts["bak"] += 1
        else:
            ext = rng.choice(EXTENSIONS)
        if rng.random() < 0.02:
            size = 0
            counts["empty"] += 1
        elif rng.random() < 0.97:
            size = rng.randrange(1, 8192)
        else:
            size = rng.randrange(8192, 262144)
        # Sparse: the sizes are real for every tool, the disk is spared.
        name = "file%06d.%s" % (i, ext)
        names.append(name)
        with open(os.path.join(folder, name), "wb") as f:
            f.truncate(size)

    print("%d folders, %d files (%d *.tmp, %d *.bak, %d empty, %d repeated names) in %s"
          % (len(folders), args.files, counts["tmp"], counts["bak"], counts["empty"],
             counts["dup"], args.root))


if __name__ == "__main__":
    main()
