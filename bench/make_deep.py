#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds a chain of folders DEPTH deep (each named NAME), one small file in each.

Paths past PATH_MAX are made relative to the folder above, so any depth can be built.
"""
import argparse
import os


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("root", help="folder to create the chain in (must not exist)")
    parser.add_argument("--depth", type=int, default=10000)
    parser.add_argument("--name", default="d")
    parser.add_argument("--file", default="f.tmp")
    args = parser.parse_args()

    os.makedirs(args.root)
    fd = os.open(args.root, os.O_RDONLY | os.O_DIRECTORY)
    for _ in range(args.depth):
        os.mkdir(args.name, dir_fd=fd)
        below = os.open(args.name, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
        os.close(fd)
        fd = below
        with open(os.open(args.file, os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=fd), "wb") as f:
            f.write(b"x")
    os.close(fd)
    print("%d folders deep, one %s in each, in %s" % (args.depth, args.file, args.root))


if __name__ == "__main__":
    main()
