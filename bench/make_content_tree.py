#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds a tree with real contents for the search by contents: 200,000 files in 20,000 folders.

Sizes follow a log-normal curve around 4 KiB (a few files of several MiB), the bytes come from
a seeded generator, so the tree is the same for the same seed. Of the files: 8 % are copies of
an earlier file (half under its name, half under another), 3 % are hard links to an earlier
file, 2 % are empty, 4 % have the size and the first 4 KiB of an earlier file but not its end,
and 2 % its size and both ends but one byte in the middle changed (only a whole read tells).
"""
import argparse
import math
import os
import random

from make_tree import EXTENSIONS, make_folders


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", help="folder to create the tree in (must not exist)")
    parser.add_argument("--folders", type=int, default=20000)
    parser.add_argument("--files", type=int, default=200000)
    parser.add_argument("--seed", type=int, default=2027)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    folders = make_folders(rng, args.root, args.folders)

    made = []  # (path, name, size) of files with contents
    counts = {"copy": 0, "link": 0, "empty": 0, "head": 0, "middle": 0, "unique": 0}
    total = 0
    for i in range(args.files):
        folder = folders[rng.randrange(len(folders))]
        name = "file%06d.%s" % (i, EXTENSIONS[rng.randrange(len(EXTENSIONS))])
        roll = rng.random()
        if made and roll < 0.08:
            source, source_name, size = made[rng.randrange(len(made))]
            if rng.random() < 0.5:
                name = source_name
            path = os.path.join(folder, name)
            if os.path.exists(path):
                path = os.path.join(folder, "copy-" + name)
            with open(source, "rb") as f:
                data = f.read()
            kind = "copy"
        elif made and roll < 0.11:
            source, source_name, size = made[rng.randrange(len(made))]
            path = os.path.join(folder, name)
            os.link(source, path)
            counts["link"] += 1
            continue
        elif roll < 0.13:
            open(os.path.join(folder, name), "wb").close()
            counts["empty"] += 1
            continue
        elif made and roll < 0.19:
            source, source_name, size = made[rng.randrange(len(made))]
            with open(source, "rb") as f:
                data = bytearray(f.read())
            if len(data) < 16:
                data = bytearray(rng.randbytes(max(size, 16)))
            if roll < 0.17:
                for k in range(min(4096, len(data) // 2), len(data)):
                    data[k] = rng.randrange(256)
                kind = "head"
            else:
                k = len(data) // 2
                data[k] = (data[k] + 1) % 256
                kind = "middle"
            data = bytes(data)
            path = os.path.join(folder, name)
        else:
            size = min(int(math.exp(rng.gauss(math.log(4096), 1.3))), 8 << 20)
            data = rng.randbytes(max(size, 1))
            path = os.path.join(folder, name)
            kind = "unique"
        with open(path, "wb") as f:
            f.write(data)
        counts[kind] += 1
        total += len(data)
        made.append((path, os.path.basename(path), len(data)))
    print("files:", args.files, "bytes written:", total, counts)


if __name__ == "__main__":
    main()
