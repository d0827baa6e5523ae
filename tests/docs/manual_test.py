#!/usr/bin/env python3
"""The manual page and the user's manual kept in step with the program.

    manual_test.py MANUAL_PAGE PROGRAM [USERS_MANUAL [SOURCE_DIR]]

Every long option the program's --help names has an entry in the manual
page's OPCJE section and a row in the option table of the user's manual
(doc/manual.md, its "Options" section), with the same short form, and
taking a value in all three or in none; neither describes an option the
program lacks.  The manual page carries the version --version prints;
groff renders it without a warning.  The page must be plain ASCII.

Given the sources, every line the program prints is listed in the user's
manual: each piece of text of a message (src/messages), of the error report
and the table (src/command_line/report.cpp), of the dialogue and of the
progress line, as the console spells it (plain ASCII), stands in the manual
word for word; the values put between the pieces are the examples' own.
"""
import re
import shutil
import subprocess
import sys

LONG_OPTION = re.compile(r"--[a-z][a-z-]*")
SHORT_AND_LONG = re.compile(r"(?<![\w-])(-[A-Za-z]),\s+(--[a-z][a-z-]*)")
# An option's entry: its short form, its long form and the name of its value.
HELP_ENTRY = re.compile(r"^\s+(?:(-[A-Za-z]),\s+)?(--[a-z][a-z-]*)(?: ([A-Z]+))?(?:\s|$)", re.M)


class Option:
    def __init__(self, short=None, value=None):
        self.short = short
        self.value = value

    def __repr__(self):
        return f"{self.short or '(no short form)'}, value {self.value or '(none)'}"


def run(program, argument):
    # Should an option be lost, the program would ask its questions: an empty
    # standard input ends that at once with a failure status.
    return subprocess.run([program, argument], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=60)


def options_from_help(text):
    """The options of the help's entries: {long option: Option}."""
    section = text.partition("opcje:\n")[2]
    return {name: Option(short or None, value or None)
            for short, name, value in HELP_ENTRY.findall(section)}


def section(text, pattern):
    """The first group of `pattern` in `text` (multi-line), or nothing."""
    found = re.search(pattern, text, re.M | re.S)
    return found.group(1) if found else ""


def manual_page_options(roff):
    """The tags of the OPCJE section: {long option: Option}."""
    options = {}
    for tag in re.findall(r"^\.TP\n(.*)$", section(roff, r"^\.SH OPCJE\n(.*?)^\.SH "), re.M):
        value = re.search(r"\\fI(\w+)\\f[RP]", tag)
        plain = re.sub(r"\\f[BIRP]", "", tag).replace("\\-", "-")
        short = SHORT_AND_LONG.search(plain)
        for name in LONG_OPTION.findall(plain):
            options[name] = Option(short.group(1) if short else None,
                                   value.group(1) if value else None)
    return options


def users_manual_options(markdown):
    """The rows of the option table under the manual's "Options" heading:
    {long option: Option}; the first cell is like `-d`, `--digits D`."""
    options = {}
    table = section(markdown, r"^#+ Options\n(.*?)(?=^#)")
    for row in re.findall(r"^\|([^|\n]*)\|", table, re.M):
        spans = re.findall(r"`([^`]*)`", row)
        short = next((s for s in spans if re.fullmatch(r"-[A-Za-z]", s)), None)
        for span in spans:
            entry = re.fullmatch(r"(--[a-z][a-z-]*)(?: ([A-Z]+))?", span)
            if entry:
                options[entry.group(1)] = Option(short, entry.group(2))
    return options


# The sources whose texts are printed lines, and the console's spelling.
PRINTED_SOURCES = ["src/messages/messages.cpp", "src/command_line/report.cpp",
                   "src/command_line/command_line_run.cpp",
                   "src/dialogue/dialogue.cpp", "src/terminal/progress_line.cpp"]
CONSOLE_LETTERS = str.maketrans({"ą": "a", "ć": "c", "ę": "e", "ł": "l", "ń": "n", "ó": "o",
                                 "ś": "s", "ź": "z", "ż": "z", "Ą": "A", "Ć": "C", "Ę": "E",
                                 "Ł": "L", "Ń": "N", "Ó": "O", "Ś": "S", "Ź": "Z", "Ż": "Z"})
STRING_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def printed_pieces(source):
    """The string literals of a source that read as text: a space and eight
    letters at least (not an #include's name nor a lone word such as a
    label's part or an escape sequence), comments left out."""
    code = "\n".join(line for line in source.splitlines()
                     if not line.lstrip().startswith(("//", "#include")))
    code = re.sub(r"'(?:[^'\\]|\\.)'", "''", code)  # character literals ('"')
    for literal in STRING_LITERAL.findall(code):
        text = literal.replace("\\n", " ").replace('\\"', '"').translate(CONSOLE_LETTERS)
        text = " ".join(text.replace("π", "pi").split())
        if " " in text and len(re.sub(r"[^a-z]", "", text)) >= 8:
            yield text


def unlisted_lines(source_dir, markdown):
    """The printed pieces the user's manual does not hold."""
    manual = " ".join(markdown.replace("\\|", "|").split())
    failures = []
    for path in PRINTED_SOURCES:
        with open(f"{source_dir}/{path}", encoding="utf-8") as f:
            for piece in printed_pieces(f.read()):
                if piece not in manual:
                    failures.append(f"{path} prints {piece!r}, which the user's manual"
                                    " does not list")
    return failures


def compare(expected, documented, where):
    failures = []
    for name, option in expected.items():
        if name not in documented:
            failures.append(f"{name} (from --help) has no entry in {where}")
            continue
        found = documented[name]
        if option.short != found.short:
            failures.append(f"{name} is {option} in --help, {found} in {where}")
        elif (option.value is None) != (found.value is None):
            failures.append(f"{name} takes a value in only one of --help ({option})"
                            f" and {where} ({found})")
    for name in documented.keys() - expected.keys():
        failures.append(f"{where} describes {name}, which --help does not name")
    return failures


def main():
    manual_path, program = sys.argv[1:3]
    users_manual_path = sys.argv[3] if len(sys.argv) > 3 else None
    with open(manual_path, "rb") as f:
        raw = f.read()
    failures = []
    if not raw.isascii():
        failures.append("the manual is not plain ASCII")
    roff = raw.decode("ascii", errors="replace")

    help_run = run(program, "--help")
    if help_run.returncode != 0:
        print(f"--help failed with status {help_run.returncode}")
        return 1
    expected = options_from_help(help_run.stdout)
    # Every option the help names anywhere (its examples too) has an entry.
    for name in set(LONG_OPTION.findall(help_run.stdout)) - expected.keys():
        failures.append(f"--help names {name} but has no entry for it")
    documented = manual_page_options(roff)
    failures += compare(expected, documented, "the manual page's OPCJE")
    counts = f"{len(expected)} options from --help, {len(documented)} in the manual page"
    if users_manual_path:
        with open(users_manual_path, encoding="utf-8") as f:
            markdown = f.read()
        in_users_manual = users_manual_options(markdown)
        if len(sys.argv) > 4:
            failures += unlisted_lines(sys.argv[4], markdown)
        failures += compare(expected, in_users_manual, "the user's manual's option table")
        counts += f", {len(in_users_manual)} in the user's manual"

    version_run = run(program, "--version")
    if version_run.returncode != 0:
        failures.append(f"--version failed with status {version_run.returncode}")
    else:
        title = re.search(r"^\.TH .*$", roff, re.M)
        if not title or f'"{version_run.stdout.strip()}"' not in title.group(0):
            failures.append(f"the .TH line does not say {version_run.stdout.strip()!r}")

    if shutil.which("groff"):
        rendered = subprocess.run(["groff", "-man", "-Tutf8", "-ww", manual_path],
                                  capture_output=True, text=True, timeout=60)
        if rendered.returncode != 0 or rendered.stderr:
            failures.append(f"groff: {rendered.stderr.strip()}")
    else:
        print("groff not found: the rendering is not checked")

    print(counts)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
