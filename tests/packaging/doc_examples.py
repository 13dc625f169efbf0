#!/usr/bin/env python3
"""Runs the qel commands shown in the documents, so that the examples cannot rot.

Usage: doc_examples.py --qel PATH --root DIR FILE.md...

A shell block (```sh, ```shell, ```bash or ```console) may hold two kinds of lines:
  qel ARGS...     run; fails when qel exits with 2 or dies (crash, signal, timeout)
  $ qel ARGS...   the same, and the lines after it up to the next command (or the
                  end of the block) are what it prints: standard output, then
                  standard error. A last line "..." accepts any further output; a
                  last line "(exit N)" requires exit status N (2 included), and so
                  does output made only of "qel: " lines (an error shown on
                  purpose; N is 2). What differs between checkouts and runs is not
                  compared: the timings parse_ms and search_ms, file times in JSON,
                  and the order of the hits of find and grep (the file system's).
Lines ending in a backslash continue on the next line. Every other line is ignored.
Commands run through bash with PATH leading to the qel under test, in a scratch
folder holding copies of DIR's samples/ and docs/, so that an example may write
files without touching the source tree. The GUI commands (builder, inspect,
gallery) are skipped when the qel under test does not list them (a build without the
GUI library); otherwise a builder command that would wait for a user gets
--screenshot, which shows the dialog and cancels it.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^\s*```+\s*(\w*)")
SHELL_LANGS = {"sh", "shell", "bash", "console"}
TIMINGS = re.compile(r'"(parse_ms|search_ms)":-?\d+')
FILE_TIMES = re.compile(r'"(created|accessed|modified)":("[^"]*"|null)')
EXIT = re.compile(r"^\(exit (\d+)\)$")


class Example:
    def __init__(self, doc, line, command, expected):
        self.doc, self.line, self.command = doc, line, command
        self.expected = expected  # None: only the exit status is checked
        self.status = None        # the exit status required, if any
        if expected and EXIT.match(expected[-1].strip()):
            self.status = int(EXIT.match(expected.pop().strip()).group(1))
        elif expected and all(line.startswith("qel: ") for line in expected):
            self.status = 2
        self.unordered = re.match(r"qel\s+(find|grep)\b", command) is not None


def shell_blocks(path):
    """Yields (first line number, lines) of every shell block in a Markdown file."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        lang, start, i = m.group(1).lower(), i + 2, i + 1
        body = []
        while i < len(lines) and not FENCE.match(lines[i]):
            body.append(lines[i])
            i += 1
        i += 1
        if lang in SHELL_LANGS:
            yield start, body


def examples(path):
    for start, body in shell_blocks(path):
        i = 0
        while i < len(body):
            text, number = body[i].strip(), start + i
            prompt = text.startswith("$ ")
            command = text[2:].lstrip() if prompt else text
            i += 1
            if not command.startswith("qel "):
                continue
            while command.endswith("\\") and i < len(body):
                command = command[:-1] + " " + body[i].strip()
                i += 1
            expected = None
            if prompt:
                expected = []
                while i < len(body) and not body[i].lstrip().startswith(("$ ", "qel ")):
                    expected.append(body[i].rstrip())
                    i += 1
                while expected and expected[-1] == "":
                    expected.pop()
            yield Example(path, number, command, expected)


def output_differs(expected, actual, unordered):
    """None when the output fits the expectation, else a description."""
    norm = lambda s: FILE_TIMES.sub(r'"\1":T', TIMINGS.sub(r'"\1":N', s))
    actual_lines = [norm(l.rstrip()) for l in actual.splitlines()]
    want = [norm(l) for l in expected]
    if want and want[-1] == "...":
        want = want[:-1]
        if unordered:  # some of the hits, in any order
            actual_lines = [l for l in actual_lines if l in want]
        actual_lines = actual_lines[: len(want)]
    if unordered:
        want, actual_lines = sorted(want), sorted(actual_lines)
    if want == actual_lines:
        return None
    return "expected output:\n  " + "\n  ".join(want) + "\nactual output:\n  " + \
        "\n  ".join(actual_lines)


def run(example, root, env):
    try:
        done = subprocess.run(["bash", "-o", "pipefail", "-c", example.command],
                              cwd=root, env=env, capture_output=True, timeout=120)
    except subprocess.TimeoutExpired:
        return "timed out"
    out = done.stdout.decode("utf-8", "replace")
    err = done.stderr.decode("utf-8", "replace")
    if example.status is not None:
        if done.returncode != example.status:
            return f"exit status {done.returncode}, expected {example.status}; stderr: {err.strip()}"
    elif done.returncode == 2 or done.returncode < 0 or done.returncode > 2:
        return f"exit status {done.returncode}" + (f"; stderr: {err.strip()}" if err else "")
    if example.expected is not None:
        if out and not out.endswith("\n"):
            out += "\n"
        return output_differs(example.expected, out + err, example.unordered)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--qel", required=True, help="the qel executable to run")
    parser.add_argument("--root", required=True, help="repository root: its samples/ and docs/ are copied for the commands")
    parser.add_argument("docs", nargs="+")
    args = parser.parse_args()

    env = dict(os.environ)
    env["PATH"] = os.path.dirname(os.path.abspath(args.qel)) + os.pathsep + env.get("PATH", "")
    env["LC_ALL"] = "C.UTF-8"  # the documents are written for the UTF-8 code page
    env["QT_QPA_PLATFORM"] = "offscreen"  # qel builder without a display
    usage = subprocess.run([args.qel, "--help"], env=env, capture_output=True).stdout
    missing_gui = [name for name in ("builder", "inspect", "gallery")
                    if re.search(rb"^\s+" + name.encode() + rb"\s", usage, re.MULTILINE) is None]
    found = failed = skipped = 0
    with tempfile.TemporaryDirectory(prefix="qel-doc-examples-") as scratch:
        for folder in ("samples", "docs"):
            if os.path.isdir(os.path.join(args.root, folder)):
                shutil.copytree(os.path.join(args.root, folder), os.path.join(scratch, folder))
        for doc in args.docs:
            for example in examples(doc):
                if any(example.command.startswith("qel " + name) for name in missing_gui):
                    skipped += 1
                    continue
                if example.command.startswith("qel builder") and "--screenshot" not in example.command:
                    # The dialog waits for a user: let it show itself, then cancel it.
                    shot = os.path.join(scratch, f"builder-{found}.png")
                    example.command = example.command.replace(
                        "qel builder", f"qel builder --screenshot {shot}", 1)
                found += 1
                problem = run(example, scratch, env)
                if problem:
                    failed += 1
                    print(f"{example.doc}:{example.line}: {example.command}\n  {problem}\n")
    if found == 0:
        print("no qel commands found in " + ", ".join(args.docs))
        return 1
    print(f"{found - failed} of {found} documented qel commands passed" +
          (f" ({skipped} GUI commands skipped: not in this qel)" if skipped else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
