#!/usr/bin/env python3
"""alloc-trace: where the steady warm frames of bench_game allocate.

Reads the file SD_BENCH_ALLOCATION_TRACE=FILE made (one run of the program; with repetitions,
the first is read), names the program's own stack frames with addr2line and prints one line a
call site: allocations, frames, the first frames, and the chain of callers with the standard
library and the counting allocator left out.

Usage: alloc-trace.py TRACE PROGRAM [--depth N] [--run R]
  TRACE    the trace file
  PROGRAM  the bench_game that wrote it (build/bench/bench/bench_game)
  --depth  callers shown per site (default 4)
  --run    which repetition to read (default 1)
"""
import argparse
import collections
import re
import subprocess
import sys

# Frames that say nothing about who allocated.
NOISE = re.compile(r"CountAllocation|^malloc$|^calloc$|^realloc$|operator new|^std::|^void std::|"
                   r"__gnu|allocator|GameHarness|^\?\?$|emplace_back|push_back|^Platform::Signal")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("trace")
    parser.add_argument("program")
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--run", type=int, default=1)
    args = parser.parse_args()

    stacks, current, frame, run, last = [], [], None, 0, None
    with open(args.trace, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("== frame "):
                frame = int(line.split()[2])
                if last is None or frame < last:
                    run += 1
                last = frame
                current = []
                continue
            if line == "--":
                if run == args.run:
                    stacks.append((frame, current))
                current = []
                continue
            m = re.search(r"\(\+(0x[0-9a-f]+)\)\[", line)
            if m and args.program.split("/")[-1] in line:
                current.append(m.group(1))
    if not stacks:
        print("no allocation in a steady warm frame")
        return 0

    addresses = sorted({a for _, s in stacks for a in s})
    out = subprocess.run(["addr2line", "-f", "-C", "-e", args.program] + addresses,
                         capture_output=True, text=True, check=True).stdout.split("\n")
    names = {a: out[2 * i] for i, a in enumerate(addresses)}

    count = collections.Counter()
    frames = collections.defaultdict(set)
    for f, stack in stacks:
        chain = [re.sub(r"\(.*", "", names[a]) for a in stack]
        key = " <- ".join([c for c in chain if not NOISE.search(c)][:args.depth])
        count[key] += 1
        frames[key].add(f)
    all_frames = set().union(*frames.values())
    print(f"{sum(count.values())} allocations in {len(all_frames)} steady warm frames")
    for key, n in count.most_common():
        fs = sorted(frames[key])
        shown = ", ".join(str(x) for x in fs[:6]) + (", ..." if len(fs) > 6 else "")
        print(f"{n:6d} in {len(fs):3d} frames [{shown}]: {key}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
