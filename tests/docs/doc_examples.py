#!/usr/bin/env python3
"""Runs the shell examples of README.md and docs/*.md as a reader would, and checks the
usage lines they show against the tool's --help.

    doc_examples.py --tool-dir DIR --source SRC [--keep]

The documents are taken in order, README.md first, then docs/*.md by name, and their blocks
in order, all in one scratch folder that holds a copy of SRC/examples/, with DIR (where the
build's travo-convert-cli is) first on PATH and standard input empty.

- A ```sh, ```bash or ```console block whose lines start with "$ " is a transcript: each
  "$ " line is a command, and the lines after it, up to the next "$ " line or the end of
  the block, are what it prints (stdout and stderr together). A line "..." stands for any
  lines, none too; "..." inside a line for any text. A command followed by no lines prints
  nothing.
- Any other ```sh or ```bash block is a list of commands, one a line (blank lines and "# "
  comments left out); what they print is not compared.
- Every command must exit with status 0: a doc that shows a failure writes
  `$ COMMAND; echo "exit status $?"` and shows the line it prints.
- The comment <!-- not run: REASON --> on the line before a block (blank lines between
  allowed) leaves that block out; the run lists every block it left out, with its reason.
- Usage lines: a line of a fenced block that is not a shell example that starts with
  "travo-convert-cli " (or "usage: " and that), and a code span that starts with
  "travo-convert-cli COMMAND" and has a "[", must be one of the forms --help lists; the
  first block of README.md and of docs/command-line.md that is all usage lines must list
  every form, in the order of --help.

Exit status 0 when every block ran as shown, 1 otherwise; each failure names the document,
the line and the difference.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

SHELL_LANGUAGES = {"sh", "bash", "console"}
NOT_RUN = re.compile(r"^\s*<!--\s*not run:\s*(.*?)\s*-->\s*$")
FENCE = re.compile(r"^(\s*)```\s*([\w-]*)\s*$")
PROGRAM = "travo-convert-cli"


@dataclass
class Block:
    doc: str
    line: int  # of the opening fence, from 1
    language: str
    lines: list = field(default_factory=list)  # (line number, text) of its contents
    not_run: str = ""
    indent: str = ""  # of the fence: a block in a list item is indented with it


def read_blocks(path, name):
    """The fenced blocks of a markdown file, with the not-run reason written before each."""
    blocks, current, reason_before = [], None, ""
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        fence = FENCE.match(text)
        if current is not None:
            if fence and not fence.group(2) and len(fence.group(1)) <= len(current.indent):
                blocks.append(current)
                current = None
            else:
                unindented = text[len(current.indent):] if text.startswith(current.indent) else text.lstrip()
                current.lines.append((number, unindented))
            continue
        if fence:
            current = Block(name, number, fence.group(2), not_run=reason_before, indent=fence.group(1))
            reason_before = ""
            continue
        marker = NOT_RUN.match(text)
        if marker:
            reason_before = marker.group(1) or "no reason given"
        elif text.strip():
            reason_before = ""
    return blocks


def documents(source):
    docs = [source / "README.md"] + sorted((source / "docs").glob("*.md"))
    return [(doc, str(doc.relative_to(source))) for doc in docs if doc.exists()]


# --- expected output -------------------------------------------------------------------------

def line_pattern(expected):
    return re.compile(".*".join(re.escape(part) for part in expected.rstrip().split("...")), re.S)


def matches(expected, actual):
    """The length of the longest prefix of expected that some prefix of actual matches,
    and whether all of expected matches all of actual."""
    # reach[i]: the set of positions in actual that expected[:i] can end at.
    reach = [{0}]
    for text in expected:
        nxt = set()
        if text.strip() == "...":
            if reach[-1]:
                nxt = set(range(min(reach[-1]), len(actual) + 1))
        else:
            pattern = line_pattern(text)
            nxt = {j + 1 for j in reach[-1] if j < len(actual) and pattern.fullmatch(actual[j].rstrip())}
        if not nxt:
            return len(reach) - 1, False
        reach.append(nxt)
    return len(expected), len(actual) in reach[-1]


# --- running ---------------------------------------------------------------------------------

@dataclass
class Command:
    line: int
    text: str
    expected: list = None  # (line number, text); None: not compared


def commands_of(block):
    contents = block.lines
    if any(text.startswith("$ ") for _, text in contents):
        commands = []
        for number, text in contents:
            if text.startswith("$ "):
                commands.append(Command(number, text[2:], []))
            elif commands:
                commands[-1].expected.append((number, text))
        for command in commands:  # blank lines before the next prompt are layout
            while command.expected and not command.expected[-1][1].strip():
                command.expected.pop()
        return commands
    commands, pending = [], None
    for number, text in contents:
        if pending is None and (not text.strip() or text.lstrip().startswith("# ")):
            continue
        if pending is None:
            pending = Command(number, text)
        else:
            pending.text += "\n" + text
        if not text.endswith("\\"):
            commands.append(pending)
            pending = None
    if pending is not None:
        commands.append(pending)
    return commands


def run(command, scratch, env):
    result = subprocess.run(["bash", "-c", command.text], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", "backslashreplace").splitlines()
    while output and not output[-1].strip():
        output.pop()
    return result.returncode, output


def check_command(block, command, scratch, env):
    """The problems of one command, as lines of text (none when it ran as shown)."""
    status, output = run(command, scratch, env)
    problems = []
    if status != 0:
        problems.append(f"exit status {status}")
    if command.expected is not None:
        expected = [text for _, text in command.expected]
        matched, whole = matches(expected, output)
        if not whole and matched < len(expected):
            number, text = command.expected[matched]
            problems.append(f"{block.doc}:{number}: no output matches the line shown: {text}")
        elif not whole:
            problems.append("the output goes on after the last line shown")
        if not whole:
            problems.append("shown:\n" + "".join(f"    | {t}\n" for t in expected).rstrip("\n"))
    if problems:
        problems.append("printed:\n" + "".join(f"    | {t}\n" for t in output).rstrip("\n"))
        return [f"{block.doc}:{command.line}: {command.text}\n" + "".join(f"  {p}\n" for p in problems)]
    return []


# --- usage lines -----------------------------------------------------------------------------

def help_forms(env):
    text = subprocess.run(["bash", "-c", PROGRAM + " --help"], env=env, stdout=subprocess.PIPE, check=True,
                          text=True).stdout
    forms = []
    for line in text.splitlines():
        if line.startswith("usage: ") or (forms and line.startswith("       ")):
            forms.append(line[7:].strip())
        elif forms:
            break
    return forms


def usage_line(text, in_block):
    """text as a usage line, or None: in a block that is no example every line that starts
    with the tool's name, in a code span one that also has an optional part."""
    text = text.strip()
    if text.startswith("usage: "):
        text = text[7:].strip()
    pattern = PROGRAM + " " if in_block else PROGRAM + r" [a-z][-a-z]* .*\["
    return text if re.match(pattern, text) else None


def check_usage(name, blocks, path, forms):
    problems, whole_list_seen = [], False
    for block in blocks:
        if block.language in SHELL_LANGUAGES:
            continue
        lines = [(number, text) for number, text in block.lines if text.strip()]
        found = [(number, usage_line(text, True)) for number, text in lines]
        for number, line in found:
            if line and line not in forms:
                problems.append(f"{name}:{number}: a usage line --help does not list: {line}")
        all_usage = lines and all(text.strip().startswith(PROGRAM + " ") for _, text in lines)
        if name in ("README.md", "docs/command-line.md") and all_usage and not whole_list_seen:
            whole_list_seen = True
            shown = [text.strip() for _, text in lines]
            if shown != forms:
                difference = difflib.unified_diff(shown, forms, "shown", "--help", n=1, lineterm="")
                problems.append(f"{name}:{block.line}: the usage block is not --help's list of forms\n" +
                                "".join(f"    {t}\n" for t in difference))
    if name in ("README.md", "docs/command-line.md") and not whole_list_seen:
        problems.append(f"{name}: no block lists the usage lines")
    in_blocks = {number for block in blocks for number, _ in block.lines}
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if number in in_blocks:
            continue
        for span in re.findall(r"`([^`]+)`", text):
            line = usage_line(span, False)
            if line and line not in forms:
                problems.append(f"{name}:{number}: a usage line --help does not list: {line}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool-dir", required=True, help="the folder of the build's travo-convert-cli")
    parser.add_argument("--source", required=True, help="the project's folder")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder and say where it is")
    args = parser.parse_args()
    source = Path(args.source).resolve()
    env = dict(os.environ, PATH=str(Path(args.tool_dir).resolve()) + os.pathsep + os.environ.get("PATH", ""),
               LC_ALL="C.UTF-8")
    env.pop("TRAVO_NAMED_TEMP_FILES", None)

    problems, left_out, ran = [], [], 0
    forms = help_forms(env)
    scratch = Path(tempfile.mkdtemp(prefix="travo-doc-examples-"))
    try:
        shutil.copytree(source / "examples", scratch / "examples")
        for path, name in documents(source):
            blocks = read_blocks(path, name)
            problems += check_usage(name, blocks, path, forms)
            for block in blocks:
                if block.language not in SHELL_LANGUAGES:
                    continue
                if block.not_run:
                    left_out.append(f"  {block.doc}:{block.line}: {block.not_run}")
                    continue
                ran += 1
                for command in commands_of(block):
                    problems += check_command(block, command, scratch, env)
    finally:
        if args.keep:
            print(f"scratch folder kept: {scratch}")
        else:
            shutil.rmtree(scratch, ignore_errors=True)

    print(f"{ran} shell blocks run; {len(left_out)} left out:")
    print("\n".join(left_out))
    if problems:
        print(f"\n{len(problems)} problems:\n")
        print("\n".join(problems))
        return 1
    print("every block ran as shown")
    return 0


if __name__ == "__main__":
    sys.exit(main())
