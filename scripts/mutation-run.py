#!/usr/bin/env python3
"""Runs pravik over mutants of small real programs and checks that no run
loses an original or leaves a half-written file.

Each mutant is a scratch copy of a fixture program with one source changed:
a line deleted, duplicated or cut short, or a few random bytes inserted. After
the run, every original must be byte for byte at its path (and have no
backup) or at its backup, with a complete unit at its path; no temporary may
remain; the run must end with status 0 or 1, without a sanitizer report.
A run that fails (status other than 0) must leave every file byte for byte
and add none. Each mutant is then run a second time, which must end the same
way and change nothing. The summary counts the problems by kind.

    scripts/mutation-run.py [--pravik build-sanitize/src/pravik] [--mutants 200] [--seed 1]
"""
import argparse
import collections
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FIXTURES = os.path.join(ROOT, "tests", "fixtures", "conversions")
PROGRAMS = ["program", "sensors", "tasks", "blink", "objects", "child", "periodic", "station", "ravenscar",
            "supervisor"]


def sources(directory):
    found = []
    for base, dirs, files in os.walk(directory):
        dirs[:] = [d for d in dirs if d != "expected"]
        for name in files:
            found.append(os.path.relpath(os.path.join(base, name), directory))
    return sorted(found)


def mutate(text, rng):
    lines = text.split(b"\n")
    i = rng.randrange(len(lines))
    kind = rng.choice(["delete", "duplicate", "truncate", "insert"])
    if kind == "delete":
        del lines[i]
    elif kind == "duplicate":
        lines.insert(i, lines[i])
    elif kind == "truncate":
        lines[i] = lines[i][: rng.randrange(len(lines[i]) + 1)]
    else:
        at = rng.randrange(len(lines[i]) + 1)
        noise = bytes(rng.choice(b"();:=.,'\"-_ \t\x00\xe9abcXYZ019|#\r") for _ in range(rng.randint(1, 4)))
        lines[i] = lines[i][:at] + noise + lines[i][at:]
    return b"\n".join(lines), kind


def complete_unit(text):
    # A unit written whole ends with its closing "end ...;" line; comments and
    # preprocessor lines (from "#" on) are trivia that may follow it.
    lines = [l.split(b"--")[0].strip() for l in text.split(b"\n")]
    lines = [l for l in lines if l and not l.startswith(b"#")]
    return bool(lines) and lines[-1].startswith(b"end") and lines[-1].endswith(b";")


def snapshot(work):
    return {name: open(os.path.join(work, name), "rb").read() for name in sources(work)}


def check_ending(run):
    problems = []
    if run.returncode not in (0, 1):
        problems.append("exit status %d" % run.returncode)
    if re.search(rb"ERROR: AddressSanitizer|runtime error:|LeakSanitizer", run.stderr):
        problems.append("sanitizer report")
    return problems


def changes(before, after, what):
    # Every difference between two snapshots, each named after its kind
    # (the text before the colon) so that the summary can count them.
    problems = []
    for name in sorted(set(before) | set(after)):
        if name not in after:
            problems.append("%s removed a file: %s" % (what, name))
        elif name not in before:
            problems.append("%s added a file: %s" % (what, name))
        elif after[name] != before[name]:
            problems.append("%s changed a file: %s" % (what, name))
    return problems


def check(work, before, run):
    problems = check_ending(run)
    after = snapshot(work)
    if run.returncode != 0:
        problems += changes(before, after, "failed run")
    for name, content in before.items():
        backup = name + ".orig"
        if backup in after:
            if after[backup] != content:
                problems.append("backup of %s differs from the original" % name)
            if name not in after or not complete_unit(after[name]):
                problems.append("%s is not a complete unit" % name)
        elif after.get(name) != content:
            problems.append("%s changed without a backup" % name)
    for name, content in after.items():
        if ".pravik-" in name:
            problems.append("temporary %s left behind" % name)
        elif name not in before and not name.endswith(".orig") and not complete_unit(content):
            problems.append("new file %s is not a complete unit" % name)
    return problems


def check_second_run(work, before, first, second):
    problems = ["second run ended with " + p for p in check_ending(second)]
    if (first.returncode == 0) != (second.returncode == 0):
        problems.append("second run ended otherwise (exit status %d, then %d)" % (first.returncode, second.returncode))
    return problems + changes(before, snapshot(work), "second run")


def kind_of(problem):
    return problem.split(":")[0] if ":" in problem else re.sub(r"\S*\.(adb|ads|orig)\S*", "FILE", problem)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pravik", default=os.path.join(ROOT, "build-sanitize", "src", "pravik"))
    parser.add_argument("--mutants", type=int, default=200, help="per program")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    args.pravik = os.path.abspath(args.pravik)
    rng = random.Random(args.seed)
    runs = failures = 0
    statuses = {0: 0, 1: 0}
    kinds = collections.Counter()
    for program in PROGRAMS:
        origin = os.path.join(FIXTURES, program)
        names = sources(origin)
        ada = [n for n in names if n.endswith((".adb", ".ads"))]
        project = [n for n in names if n.endswith(".gpr")]
        for _ in range(args.mutants):
            work = tempfile.mkdtemp(prefix="pravik-mutant-")
            try:
                for name in names:
                    os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
                    shutil.copy(os.path.join(origin, name), os.path.join(work, name))
                victim = rng.choice(ada)
                path = os.path.join(work, victim)
                text, kind = mutate(open(path, "rb").read(), rng)
                open(path, "wb").write(text)
                before = snapshot(work)
                run = subprocess.run([args.pravik] + project, cwd=work, capture_output=True, timeout=120)
                runs += 1
                statuses[run.returncode] = statuses.get(run.returncode, 0) + 1
                problems = check(work, before, run)
                between = snapshot(work)
                second = subprocess.run([args.pravik] + project, cwd=work, capture_output=True, timeout=120)
                problems += check_second_run(work, between, run, second)
                if problems:
                    failures += 1
                    kinds.update(set(kind_of(p) for p in problems))
                    print("%s: %s %s: %s" % (program, kind, victim, "; ".join(problems)))
                    for shown in (run, second) if any(p.startswith("second run") for p in problems) else (run,):
                        print(shown.stdout.decode("latin-1")[-800:], shown.stderr.decode("latin-1")[-800:])
                    print("mutant:", repr(text[-300:]))
            finally:
                shutil.rmtree(work)
    print("%d mutants run, %d with a problem; exit statuses %s" % (runs, failures, statuses))
    for problem, count in kinds.most_common():
        print("  %5d mutant(s): %s" % (count, problem))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
