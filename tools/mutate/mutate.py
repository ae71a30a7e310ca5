#!/usr/bin/env python3
"""Mutation check: do the tests notice when the code is wrong?

Applies one simple mutation at a time to a source file (a flipped condition, a removed call, a
changed constant, && for ||, true for false), rebuilds the test programs that cover the file
incrementally, runs them and puts the file back, whatever happens (a failed build, a hung test,
Ctrl-C). A mutant the tests pass with has survived: either a gap in the tests or a change that
makes no difference.

  tools/mutate/mutate.py game/ui game/ads --build build/release --sample 25 --out mut.json
  tools/mutate/mutate.py --rerun mut.json --survivors --out after.json

Which tests cover a file: the test program of its folder (game/ui -> test_game_ui) plus the
shipped-scene tests and playtests (test_game_scenes, test_game_playtest), or --tests NAME,NAME. Each program is run
straight (stop at the first failure); --filter passes a gtest filter. A mutant that does not
compile is counted apart (stillborn), never as killed.
"""

import argparse
import json
import os
import random
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

# Lines never mutated: comments, preprocessor, logging (a changed message is not a fault).
SKIP_LINE = re.compile(r"^\s*(//|#|\*|/\*)|Log::|PrintStatus|static_assert")

OPERATORS = []


def operator(fn):
    OPERATORS.append(fn)
    return fn


def strip_strings(line):
    """The line with string and char literals blanked (same length), so they are not mutated."""
    return re.sub(r'"(\\.|[^"\\])*"|\'(\\.|[^\'\\])*\'', lambda m: " " * len(m.group(0)), line)


@operator
def flip_condition(code, line):
    # if (X) -> if (!(X)) for a condition that closes on the same line.
    m = re.search(r"\b(if|while) \((.*)\)\s*(\{|return|continue|break|[A-Za-z_]).*$", code)
    if not m or m.group(2).count("(") != m.group(2).count(")"):
        return []
    start, end = m.start(2), m.end(2)
    return [("flip condition", line[:start] + "!(" + line[start:end] + ")" + line[end:])]


@operator
def swap_comparison(code, line):
    out = []
    pairs = {"==": "!=", "!=": "==", "<=": ">", ">=": "<"}
    for m in re.finditer(r"(?<![<>=!])(==|!=|<=|>=)(?!=)", code):
        out.append((f"{m.group(1)} -> {pairs[m.group(1)]}",
                    line[:m.start()] + pairs[m.group(1)] + line[m.end():]))
    for m in re.finditer(r"(?<=[\w)\]]) (<|>) (?=[\w(!-])", code):
        new = "<=" if m.group(1) == "<" else ">="
        out.append((f"{m.group(1)} -> {new}", line[:m.start(1)] + new + line[m.end(1):]))
    return out


@operator
def swap_logic(code, line):
    out = []
    for m in re.finditer(r"&&|\|\|", code):
        new = "||" if m.group(0) == "&&" else "&&"
        out.append((f"{m.group(0)} -> {new}", line[:m.start()] + new + line[m.end():]))
    return out


@operator
def swap_bool(code, line):
    out = []
    for m in re.finditer(r"\b(true|false)\b", code):
        new = "false" if m.group(1) == "true" else "true"
        out.append((f"{m.group(1)} -> {new}", line[:m.start()] + new + line[m.end():]))
    return out


@operator
def change_constant(code, line):
    out = []
    for m in re.finditer(r"(?<![\w.])(\d+)(\.\d+)?(f?)(?![\w.])", code):
        whole, frac, suffix = m.group(1), m.group(2), m.group(3)
        if frac:
            value = float(whole + frac)
            new = f"{value * 2 if value else 1.0:g}"
            new = new if "." in new or "e" in new else new + ".0"
        else:
            new = str(int(whole) + 1)
        out.append((f"{m.group(0)} -> {new}{suffix}", line[:m.start()] + new + suffix +
                    line[m.end():]))
    return out


@operator
def remove_call(code, line):
    # A statement that is only a call: Foo(...); obj.Bar(...); obj->Baz(...);
    if re.match(r"^\s*(return|delete|throw|case|default|else|using|auto|const)\b", code):
        return []
    if re.match(r"^\s*[A-Za-z_][\w:]*(\.|->|::)?[\w.>:-]*\(.*\);\s*$", code) and \
            code.count("(") == code.count(")") and "=" not in code.split("(")[0]:
        indent = re.match(r"^\s*", line).group(0)
        return [("remove call", indent + "{}  // mutant: call removed\n")]
    return []


def mutants_of(path):
    lines = path.read_text().splitlines(keepends=True)
    found = []
    depth_comment = False
    for i, line in enumerate(lines):
        if "/*" in line and "*/" not in line:
            depth_comment = True
        if depth_comment:
            if "*/" in line:
                depth_comment = False
            continue
        if SKIP_LINE.search(line):
            continue
        code = strip_strings(line)
        if "//" in code:
            code = code[:code.index("//")]
        for op in OPERATORS:
            for what, new in op(code, line):
                if new != line:
                    found.append({"file": str(path.relative_to(ROOT)), "line": i + 1,
                                  "mutation": what, "original": line.rstrip("\n"),
                                  "mutated": new.rstrip("\n")})
    return found


def test_programs(file, explicit):
    if explicit:
        return explicit
    parts = Path(file).parts  # game/ui/X.cpp
    return [f"test_{parts[0]}_{parts[1]}", "test_game_scenes", "test_game_playtest"]


def run(cmd, timeout, cwd):
    """(status, output); status None on a timeout. The whole process group goes on a timeout."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
        return proc.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        return None, "timed out"


def existing_programs(build, names):
    return [n for n in names if (build / "tests" / n).exists()]


def try_mutant(m, args, build):
    path = ROOT / m["file"]
    original = path.read_text()
    lines = original.splitlines(keepends=True)
    if lines[m["line"] - 1].rstrip("\n") != m["original"]:
        return "moved"  # the source changed since the mutant was listed
    lines[m["line"] - 1] = m["mutated"] + "\n"
    programs = existing_programs(build, test_programs(m["file"], args.tests))
    try:
        path.write_text("".join(lines))
        status, out = run(["cmake", "--build", str(build), "--target", *programs, "--",
                           f"-j{args.jobs}"], args.build_timeout, ROOT)
        if status != 0:
            return "stillborn"
        for program in programs:
            cmd = [str(build / "tests" / program), "--gtest_fail_fast", "--gtest_brief=1"]
            if args.filter:
                cmd.append(f"--gtest_filter={args.filter}")
            status, out = run(cmd, args.test_timeout, build)
            if status != 0:
                m["killedBy"] = program + ("" if status is not None else " (timed out)")
                failed = re.findall(r"\[  FAILED  \] (\S+)", out or "")
                if failed:
                    m["killedBy"] += ": " + failed[0]
                return "killed"
        return "survived"
    finally:
        path.write_text(original)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("paths", nargs="*", help="source files or folders (their .cpp files)")
    p.add_argument("--build", default="build/release")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--tests", type=lambda s: s.split(","), help="test programs to run")
    p.add_argument("--filter", help="gtest filter for the test programs")
    p.add_argument("--sample", type=int, help="at most this many mutants a folder, drawn at random")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--budget-minutes", type=float, help="stop starting mutants after this long")
    p.add_argument("--build-timeout", type=float, default=600)
    p.add_argument("--test-timeout", type=float, default=300)
    p.add_argument("--rerun", help="a results file: try its mutants again")
    p.add_argument("--survivors", action="store_true", help="with --rerun: only its survivors")
    p.add_argument("--list", action="store_true", help="list the mutants, run nothing")
    p.add_argument("--out", default="mutants.json")
    args = p.parse_args()
    build = (ROOT / args.build).resolve()

    if args.rerun:
        previous = json.loads(Path(args.rerun).read_text())["mutants"]
        todo = [{k: m[k] for k in ("file", "line", "mutation", "original", "mutated")}
                for m in previous if not args.survivors or m["result"] == "survived"]
    else:
        todo = []
        rng = random.Random(args.seed)
        for target in args.paths:
            t = ROOT / target
            files = sorted(t.glob("*.cpp")) if t.is_dir() else [t]
            found = [m for f in files for m in mutants_of(f)]
            if args.sample and len(found) > args.sample:
                found = sorted(rng.sample(found, args.sample),
                               key=lambda m: (m["file"], m["line"]))
            todo += found
        rng.shuffle(todo)  # a run cut short by the budget still samples every folder
    if args.list:
        for m in todo:
            print(f'{m["file"]}:{m["line"]}: {m["mutation"]}: {m["mutated"].strip()}')
        print(f"{len(todo)} mutants")
        return 0

    started = time.time()
    done = []
    try:
        for n, m in enumerate(todo, 1):
            if args.budget_minutes and time.time() - started > args.budget_minutes * 60:
                print("time budget spent; the rest are not tried", flush=True)
                break
            t0 = time.time()
            m["result"] = try_mutant(m, args, build)
            m["seconds"] = round(time.time() - t0, 1)
            done.append(m)
            print(f'[{n}/{len(todo)}] {m["result"]:9} {m["file"]}:{m["line"]} {m["mutation"]}'
                  f'  ({m["seconds"]} s)', flush=True)
    finally:
        # The build goes back to the sources as they are.
        run(["cmake", "--build", str(build), "--", f"-j{args.jobs}"], args.build_timeout, ROOT)
        summary = {}
        for m in done:
            folder = str(Path(m["file"]).parent)
            s = summary.setdefault(folder, {"killed": 0, "survived": 0, "stillborn": 0,
                                            "moved": 0})
            s[m["result"]] += 1
        Path(args.out).write_text(json.dumps({"summary": summary, "mutants": done}, indent=1))
        print(json.dumps(summary, indent=1))
        for m in done:
            if m["result"] == "survived":
                print(f'survived: {m["file"]}:{m["line"]}: {m["mutation"]}: {m["mutated"].strip()}')
    return 0


if __name__ == "__main__":
    sys.exit(main())
