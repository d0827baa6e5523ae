#!/usr/bin/env python3
"""The project's Markdown texts held to the tree and to the program.

    docs_check.py links SOURCE_DIR
    docs_check.py install-line SOURCE_DIR
    docs_check.py examples SOURCE_DIR PROGRAM

links: every relative link and image in every Markdown file of the tree
resolves to a file or folder of the tree, and every #anchor to a heading of
the file it names (GitHub's way of making anchors from headings).

install-line: the README has one `apt-get install` command naming packages,
and .ci/run has one; they name the same packages.  CI runs on a fresh
machine and runs every preset, so the README's line is shown to cover every
preset the README names: each `--preset NAME` it gives must exist and be
run by .ci/run.

examples: each ```console block of the README and the manual is run.  A
line starting with "$ " is a command (it must run calkowanie, which is
PROGRAM), and the lines up to the next command are what it prints, standard
output and standard error together.  The commands run in an empty folder.
"""
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile

SKIPPED_FOLDERS = {".git", "build", "node_modules", "__pycache__"}
FENCE = re.compile(r"^(```|~~~)")
# [text](target) and ![alt](target), the target without a title; the text
# may hold one level of brackets (a picture inside a link).
INLINE_LINK = re.compile(r"!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_LINK = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+.*)?$")
CODE_SPAN = re.compile(r"(`+)(?:(?!\1).)+\1")
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def markdown_files(root):
    for folder, folders, files in os.walk(root):
        folders[:] = sorted(f for f in folders if f not in SKIPPED_FOLDERS)
        for name in sorted(files):
            if name.endswith(".md"):
                yield pathlib.Path(folder, name)


def prose_lines(text):
    """(line number, line) outside fenced code blocks, code spans blanked."""
    fenced = None
    for number, line in enumerate(text.splitlines(), 1):
        fence = FENCE.match(line.lstrip())
        if fence:
            if fenced is None:
                fenced = fence.group(1)
            elif fence.group(1) == fenced:
                fenced = None
            continue
        if fenced is None and not line.startswith("    "):
            yield number, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def anchor(heading):
    """GitHub's anchor for a heading: lowercase, punctuation dropped, blanks
    made hyphens."""
    text = re.sub(r"[`*]", "", heading.strip()).lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors_of(path):
    found = set()
    counts = {}
    for _, line in prose_lines(path.read_text(encoding="utf-8")):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if heading:
            name = anchor(heading.group(1))
            # Repeated headings get -1, -2, ...
            seen = counts.get(name, 0)
            counts[name] = seen + 1
            found.add(name if seen == 0 else f"{name}-{seen}")
    return found


def check_links(root):
    failures = []
    checked = 0
    for path in markdown_files(root):
        text = path.read_text(encoding="utf-8")
        for number, line in prose_lines(text):
            targets = INLINE_LINK.findall(line)
            reference = REFERENCE_LINK.match(line)
            if reference:
                targets.append(reference.group(1))
            for target in targets:
                if SCHEME.match(target):
                    continue
                checked += 1
                where = f"{path.relative_to(root)}:{number}: {target}"
                file_part, _, fragment = target.partition("#")
                linked = (path.parent / file_part).resolve() if file_part else path.resolve()
                try:
                    linked.relative_to(root.resolve())
                except ValueError:
                    failures.append(f"{where}: outside the tree")
                    continue
                if not linked.exists():
                    failures.append(f"{where}: no such file")
                    continue
                if fragment and linked.suffix == ".md" and fragment not in anchors_of(linked):
                    failures.append(f"{where}: no heading for #{fragment}")
    print(f"{checked} relative links checked")
    return failures


def apt_installs(text):
    """The package sets of the `apt-get install` commands of a shell text
    (continuation lines joined) that name packages: a .deb given by its
    path is no package name."""
    found = []
    for line in re.sub(r"\\\n", " ", text).splitlines():
        line = line.strip()
        if line.startswith("$ "):
            line = line[2:]
        if "apt-get" not in line or line.startswith("#"):
            continue
        lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
        lexer.whitespace_split = True
        lexer.commenters = "#"
        command = []
        for word in [*lexer, ";"]:
            if word and set(word) <= set("&|;()<>"):
                if command[:1] == ["sudo"]:
                    command = command[1:]
                if command[:2] == ["apt-get", "install"]:
                    packages = {w for w in command[2:] if not w.startswith("-")}
                    if packages and not any("/" in p or p.endswith(".deb") for p in packages):
                        found.append(packages)
                command = []
            else:
                command.append(word)
    return found


def readme_code(readme):
    """The README's code: its fenced and indented blocks."""
    code = []
    fenced = None
    for line in readme.splitlines():
        fence = FENCE.match(line.lstrip())
        if fence:
            fenced = None if fenced == fence.group(1) else (fenced or fence.group(1))
            continue
        if fenced or line.startswith("    "):
            code.append(line[4:] if not fenced else line)
    return "\n".join(code)


def check_install_line(root):
    failures = []
    readme = (root / "README.md").read_text(encoding="utf-8")
    ci = (root / ".ci" / "run").read_text(encoding="utf-8")
    readme_sets = apt_installs(readme_code(readme))
    ci_sets = apt_installs(ci)
    for name, sets in (("README.md", readme_sets), (".ci/run", ci_sets)):
        if len(sets) != 1:
            failures.append(f"{name} has {len(sets)} apt-get install commands naming packages,"
                            " not one")
    if not failures:
        readme_packages, ci_packages = readme_sets[0], ci_sets[0]
        for package in sorted(ci_packages - readme_packages):
            failures.append(f".ci/run installs {package}, which the README's line does not name")
        for package in sorted(readme_packages - ci_packages):
            failures.append(f"the README installs {package}, which .ci/run does not")
        print(f"{len(readme_packages)} packages on the README's line, {len(ci_packages)} on .ci/run's")

    presets = json.loads((root / "CMakePresets.json").read_text(encoding="utf-8"))
    known = {p["name"] for kind in ("configurePresets", "workflowPresets", "testPresets")
             for p in presets.get(kind, [])}
    ci_presets = set(re.findall(r"--preset[ =]([\w-]+)", ci))
    given = set(re.findall(r"--preset[ =]([\w-]+)", readme))
    for preset in sorted(given - known):
        failures.append(f"the README gives --preset {preset}, which CMakePresets.json lacks")
    # A preset named in code (`asan`, as in its table of presets) counts too.
    named = (given | set(re.findall(r"`([\w-]+)`", readme))) & known
    for preset in sorted(named - ci_presets):
        failures.append(f"the README names the preset {preset}, which .ci/run does not run")
    print(f"{len(named)} presets named, each run by .ci/run")
    return failures


def console_examples(path):
    """(line number, command, expected output) of each ```console block."""
    examples = []
    block = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if block is None:
            if line.strip() == "```console":
                block = []
            continue
        if line.strip() == "```":
            examples.extend(block)
            block = None
        elif line.startswith("$ "):
            block.append([number, line[2:], []])
        elif block:
            block[-1][2].append(line)
        else:
            examples.append([number, None, [line]])
    return examples


def check_examples(root, program):
    failures = []
    folder = str(pathlib.Path(program).resolve().parent)
    environment = dict(os.environ, PATH=folder + os.pathsep + os.environ.get("PATH", ""),
                       LC_ALL="C")
    count = 0
    for name in ("README.md", "doc/manual.md"):
        for number, command, expected in console_examples(root / name):
            where = f"{name}:{number}"
            if command is None:
                failures.append(f"{where}: output before any command")
                continue
            if not re.search(r"(^|\|\s*)calkowanie\b", command):
                failures.append(f"{where}: {command!r} does not run calkowanie")
                continue
            count += 1
            with tempfile.TemporaryDirectory() as work:
                run = subprocess.run(["bash", "-c", command], cwd=work, env=environment,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.STDOUT, timeout=120)
            shown = run.stdout.decode("utf-8", errors="backslashreplace").splitlines()
            if [l.rstrip() for l in shown] != [l.rstrip() for l in expected]:
                failures.append(f"{where}: $ {command}\n  shown:    {expected!r}\n"
                                f"  printed:  {shown!r}")
    print(f"{count} examples run")
    return failures


def main():
    what, root = sys.argv[1], pathlib.Path(sys.argv[2])
    if what == "links":
        failures = check_links(root)
    elif what == "install-line":
        failures = check_install_line(root)
    elif what == "examples":
        failures = check_examples(root, sys.argv[3])
    else:
        sys.exit(f"unknown check {what!r}")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
