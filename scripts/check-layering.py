#!/usr/bin/env python3
"""Fails when a file of a layer includes a file of a higher layer.

The layers, lowest first: engine, platform, kx, Classes, desktop. tools/, tests/, bench/ and
fuzz/ may include anything, and nothing of the layers may include them. Inside the game, the
battle model (Classes/game/) never includes screen code (Classes/layers/, Classes/scenes/).

Each include is resolved the way the compiler resolves it for the translation units that
reach it: a quoted name in the including file's directory first, then along the -iquote, -I
and -isystem directories of that unit's compile command, in their order. The commands come
from the build's compile_commands.json, so the include roots are the ones CMake gives.

Usage: check-layering.py SOURCE_DIR COMPILE_COMMANDS_JSON
"""

import json
import os
import re
import shlex
import sys

LAYERS = ["engine", "platform", "kx", "Classes", "desktop"]
# Folders whose files may include anything; what lives there ranks above every layer.
FREE = ["tools", "tests", "bench", "fuzz"]
# (includer prefix, forbidden prefixes, reason)
INNER_RULES = [
    ("Classes/game/", ("Classes/layers/", "Classes/scenes/"), "the battle model never includes screen code"),
]
# Where the compiler looks last, after every directory the build gives.
SYSTEM_DIRS = ("/usr/local/include", "/usr/include")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def rank(rel):
    top = rel.split("/", 1)[0]
    if top in LAYERS:
        return LAYERS.index(top)
    return len(LAYERS)


def layer_name(rel):
    top = rel.split("/", 1)[0]
    return top if top in LAYERS else top + "/"


def search_paths(entry):
    """The -iquote, -I and -isystem directories of one compile command, in search order."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    directory = entry.get("directory", ".")
    found = {"-iquote": [], "-I": [], "-isystem": []}
    i = 0
    while i < len(args):
        arg = args[i]
        for flag in found:
            if arg == flag and i + 1 < len(args):
                found[flag].append(args[i + 1])
                i += 1
                break
            if arg.startswith(flag) and len(arg) > len(flag):
                found[flag].append(arg[len(flag) :])
                break
        i += 1
    paths = found["-iquote"] + found["-I"] + found["-isystem"]
    return tuple(os.path.normpath(os.path.join(directory, p)) for p in paths)


def includes_of(path):
    """(line number, delimiter, name) of every #include, block comments skipped."""
    result = []
    in_comment = False
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if in_comment:
                end = line.find("*/")
                if end < 0:
                    continue
                line = line[end + 2 :]
                in_comment = False
            start = line.find("/*")
            if start >= 0 and line.find("*/", start + 2) < 0:
                in_comment = True
                line = line[:start]
            match = INCLUDE.match(line)
            if match:
                result.append((number, match.group(1), match.group(2)))
    return result


class Checker:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.problems = set()
        self.checked = set()
        self.resolved_inside = 0

    def rel(self, path):
        rel = os.path.relpath(os.path.realpath(path), self.root)
        return None if rel.startswith("..") else rel.replace(os.sep, "/")

    def resolve(self, includer, delimiter, name, paths):
        candidates = []
        if delimiter == '"':
            candidates.append(os.path.dirname(includer))
        candidates.extend(paths)
        candidates.extend(SYSTEM_DIRS)
        for directory in candidates:
            path = os.path.join(directory, name)
            if os.path.isfile(path):
                return os.path.normpath(path)
        return None

    def visit(self, path, paths):
        """Checks `path` and what it includes, as compiled with `paths`."""
        key = (path, paths)
        if key in self.checked:
            return
        self.checked.add(key)
        includer = self.rel(path)
        for number, delimiter, name in includes_of(path):
            target = self.resolve(path, delimiter, name, paths)
            if target is None:
                if delimiter == '"':
                    self.problems.add(f'{includer}:{number}: "{name}" is found on no include path of the build')
                continue
            included = self.rel(target)
            if included is None:
                continue  # a system or third-party header
            self.resolved_inside += 1
            self.check_edge(includer, number, name, included)
            if rank(included) < len(LAYERS):
                self.visit(target, paths)

    def check_edge(self, includer, number, name, included):
        if rank(included) > rank(includer):
            self.problems.add(
                f'{includer}:{number}: includes "{name}", which is {included}: '
                f"{layer_name(included)} is above {layer_name(includer)}"
            )
        for prefix, forbidden, reason in INNER_RULES:
            if includer.startswith(prefix) and included.startswith(forbidden):
                self.problems.add(f'{includer}:{number}: includes "{name}" ({included}): {reason}')


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    root, database = argv[1], argv[2]
    try:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        print(f"{database}: cannot read the compile commands ({error})", file=sys.stderr)
        return 2

    checker = Checker(root)
    # Directory -> search paths of a unit compiled there, for headers no unit reaches.
    paths_by_dir = {}
    compiled = {layer: 0 for layer in LAYERS}
    for entry in entries:
        source = os.path.normpath(os.path.join(entry.get("directory", "."), entry["file"]))
        rel = checker.rel(source)
        if rel is None or rank(rel) >= len(LAYERS):
            continue
        paths = search_paths(entry)
        compiled[rel.split("/", 1)[0]] += 1
        paths_by_dir.setdefault(os.path.dirname(source), paths)
        checker.visit(source, paths)

    missing = [layer for layer, count in compiled.items() if count == 0 and os.path.isdir(os.path.join(root, layer))]
    if missing:
        print(f"{database}: no compile command for {', '.join(missing)}; is it the build of {root}?", file=sys.stderr)
        return 2

    # Files no unit includes (a header not used yet, a source left out of the build) are
    # checked with the paths of the nearest directory that has a compiled unit.
    visited = {path for path, _ in checker.checked}
    for layer in LAYERS:
        for directory, _, files in os.walk(os.path.join(checker.root, layer)):
            for name in sorted(files):
                path = os.path.normpath(os.path.join(directory, name))
                if not name.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES) or path in visited:
                    continue
                near = directory
                while near not in paths_by_dir and near != checker.root:
                    near = os.path.dirname(near)
                checker.visit(path, paths_by_dir.get(near, (os.path.join(checker.root, layer),)))

    for problem in sorted(checker.problems):
        print(problem)
    if checker.problems:
        print(f"{len(checker.problems)} include(s) break the layering", file=sys.stderr)
        return 1
    print(f"layering holds: {checker.resolved_inside} includes of files in the tree checked")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
