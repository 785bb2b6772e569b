#!/usr/bin/env python3
"""Lays out the benchmark's tree of mixed files and packs it with Info-ZIP's zip (deflated).

make_archive.py TREE_FOLDER ARCHIVE

The same tree every time (a fixed random start): 4000 small files of 200 bytes to 100 KB in nested
folders and four large ones of 40 to 110 MB. Their content is made of 4 KB blocks, each either
random bytes (as in executables and already compressed files) or text, so that deflate shrinks
it by a fifth and the archive comes to about 300 MB.
"""
import os
import random
import subprocess
import sys

BLOCK = 4096
SMALL_FILES = 4000
LARGE_FILES_MB = [110, 80, 55, 40]
RANDOM_SHARE_SMALL = 0.5
RANDOM_SHARE_LARGE = 0.55


def text_corpus(rng, size):
    words = ["".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9)))
             for _ in range(3000)]
    out = bytearray()
    while len(out) < size:
        out += (" ".join(rng.choices(words, k=200)) + "\n").encode()
    return bytes(out[:size])


def write_content(path, size, random_share, rng, corpus):
    with open(path, "wb") as f:
        left = size
        while left > 0:
            n = min(BLOCK, left)
            if rng.random() < random_share:
                f.write(rng.randbytes(n))
            else:
                at = rng.randrange(0, len(corpus) - n)
                f.write(corpus[at:at + n])
            left -= n


def main():
    tree, archive = sys.argv[1], os.path.abspath(sys.argv[2])
    rng = random.Random(20261216)
    corpus = text_corpus(rng, 1 << 20)
    folders = [""]
    for i in range(80):
        parent = rng.choice(folders)
        if parent.count("/") < 3:
            folders.append(f"{parent}dir{i:02d}/")
    for i in range(SMALL_FILES):
        folder = os.path.join(tree, rng.choice(folders))
        os.makedirs(folder, exist_ok=True)
        size = int(200 * (500 ** rng.random()))  # 200 bytes to 100 KB, most of them small
        write_content(os.path.join(folder, f"file{i:04d}.dat"), size, RANDOM_SHARE_SMALL, rng,
                      corpus)
    os.makedirs(os.path.join(tree, "large"), exist_ok=True)
    for i, mb in enumerate(LARGE_FILES_MB):
        write_content(os.path.join(tree, "large", f"large{i}.bin"), mb << 20, RANDOM_SHARE_LARGE,
                      rng, corpus)
    if os.path.exists(archive):
        os.remove(archive)
    subprocess.run(["zip", "-q", "-r", archive, "."], cwd=tree, check=True)


if __name__ == "__main__":
    main()
