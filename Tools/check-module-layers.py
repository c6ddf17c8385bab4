#!/usr/bin/env python3
"""Checks that no source includes from a module above its own.

Reads the layers file (cmake/module-layers.txt: one "<floor> <folder>" a line, in layer order), maps every C and C++
source and header under the listed roots to the module of the longest listed folder that holds it, and follows each
quoted include. A line "<floor> <folder>/{StemA,StemB}" names the files of a folder that another library builds (CMake
lists their sources by name): the files of those stems, whatever their suffix, belong to that line, not the folder's.
An include is upward when the included file's module stands on a higher floor than the including file's. Each upward
include is printed as "file:line: upward include ..." and fails the check, unless that line, or a comment line just
above it, carries an exception comment:

    // layer exception: <why the include must run upward>

An exception on an include that does not run upward fails too, so the list of exceptions never outlives its reason.
The includes of files under a Tests/ or Benchmarks/ folder are not checked: those link whatever they test.

Usage: check-module-layers.py [--top DIR] [--layers FILE]
Exit status: 0 when the tree keeps the order, 1 when it does not, 2 when the layers file or a folder is wrong.
"""

import argparse
import os
import re
import sys

ROOTS = ("Runtime", "Platform", "Plugins", "Classes", "Managed", "Tools", "Libraries")
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".inl", ".mm")
SKIPPED_FOLDERS = ("Tests", "Benchmarks")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
EXCEPTION = re.compile(r"//\s*layer exception:\s*(\S.*)?$")
# A reason is a few words at least: "to be moved" alone says nothing about where.
MIN_REASON_LENGTH = 12


def read_layers(path):
    """Returns [(floor, folder)] in file order, or raises ValueError naming the line."""
    modules = []
    seen = {}
    last_floor = None
    with open(path, encoding="utf-8") as f:
        text = f.read().split("\n")
    pending, pending_number = "", 0
    for number, raw in enumerate(text, 1):
        line = raw.split("#", 1)[0].strip()
        # A line ending in a backslash goes on on the next one (a long list of names).
        if line.endswith("\\"):
            if not pending:
                pending_number = number
            pending += line[:-1].strip()
            continue
        if pending:
            line, number, pending = pending + line, pending_number, ""
        if not line:
            continue
        parts = line.split()
        if len(parts) != 2 or not re.fullmatch(r"\d+", parts[0]):
            raise ValueError(f"{path}:{number}: expected '<floor> <folder>', found '{raw.rstrip()}'")
        floor, folder = int(parts[0]), parts[1].strip("/")
        stems = re.fullmatch(r"(.+)/\{([A-Za-z0-9_,.+-]+)\}", folder)
        if stems and not all(stems.group(2).split(",")):
            raise ValueError(f"{path}:{number}: an empty name in {folder}")
        if last_floor is not None and floor < last_floor:
            raise ValueError(f"{path}:{number}: floor {floor} of {folder} is below the line above ({last_floor});"
                             " the file lists the modules from the bottom up")
        if folder in seen:
            raise ValueError(f"{path}:{number}: {folder} is listed twice (first on line {seen[folder]})")
        seen[folder] = number
        last_floor = floor
        modules.append((floor, folder))
    return modules


def split_entry(folder):
    """(folder, stems) of a layers entry; stems is None for a whole folder."""
    stems = re.fullmatch(r"(.+)/\{(.+)\}", folder)
    if stems:
        return stems.group(1), frozenset(stems.group(2).split(","))
    return folder, None


def display(entry):
    """A layers entry as printed: a list of named files is shown by its folder."""
    folder, stems = split_entry(entry)
    return entry if stems is None else f"{folder}/{{{sorted(stems)[0]},...}}"


class ModuleMap:
    """Finds a file's module: a named file's entry first, then the longest listed folder that holds it."""

    def __init__(self, modules):
        self.folders = {}
        self.named = {}
        for floor, entry in modules:
            folder, stems = split_entry(entry)
            if stems is None:
                self.folders[folder] = (floor, entry)
            else:
                for stem in stems:
                    self.named[(folder, stem)] = (floor, entry)

    def module_of(self, relative):
        folder, _, name = relative.rpartition("/")
        named = self.named.get((folder, name.split(".", 1)[0]))
        if named:
            return named
        while folder:
            if folder in self.folders:
                return self.folders[folder]
            folder = folder.rpartition("/")[0]
        return None


def is_skipped(relative):
    return any(part in SKIPPED_FOLDERS for part in relative.split("/")[:-1])


def sources(top):
    for root in ROOTS:
        base = os.path.join(top, root)
        if not os.path.isdir(base):
            continue
        for folder, subfolders, files in os.walk(base):
            subfolders.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), top).replace(os.sep, "/")


def resolve(top, including, target):
    """The included file relative to top, looked up beside the including file and then from the top."""
    for base in (os.path.dirname(including), ""):
        candidate = os.path.normpath(os.path.join(base, target)).replace(os.sep, "/")
        if not candidate.startswith("../") and os.path.isfile(os.path.join(top, candidate)):
            return candidate
    return None


def exception_reason(lines, index):
    """The reason of an exception comment on line index or the line above it; '' when one is there without a reason."""
    for i in (index, index - 1):
        if i < 0:
            continue
        match = EXCEPTION.search(lines[i])
        if match and (i == index or lines[i].lstrip().startswith("//")):
            return (match.group(1) or "").strip()
    return None


def check(top, layers_path, out):
    try:
        modules = read_layers(layers_path)
    except (OSError, ValueError) as error:
        print(f"error: {error}", file=out)
        return 2
    missing = [folder for _, folder in modules if not os.path.isdir(os.path.join(top, split_entry(folder)[0]))]
    for folder in missing:
        print(f"error: {layers_path}: {folder} is not a folder of {top}", file=out)
    if missing:
        return 2
    module_map = ModuleMap(modules)
    problems = 0
    upward = 0
    excepted = 0
    unlisted = set()
    for relative in sources(top):
        own = module_map.module_of(relative)
        if own is None:
            if not is_skipped(relative):
                unlisted.add(relative.rsplit("/", 1)[0])
            continue
        if is_skipped(relative):
            continue
        try:
            with open(os.path.join(top, relative), encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
        except OSError as error:
            print(f"error: {relative}: {error}", file=out)
            problems += 1
            continue
        for index, text in enumerate(lines):
            match = INCLUDE.match(text)
            if not match:
                continue
            target = resolve(top, relative, match.group(1))
            reason = exception_reason(lines, index)
            included = module_map.module_of(target) if target else None
            is_upward = included is not None and included[0] > own[0]
            where = f"{relative}:{index + 1}"
            if is_upward and reason is None:
                upward += 1
                problems += 1
                print(f"{where}: upward include of {target}: module {display(own[1])} (floor {own[0]}) includes "
                      f"from {display(included[1])} (floor {included[0]})", file=out)
            elif is_upward and len(reason) < MIN_REASON_LENGTH:
                problems += 1
                print(f"{where}: the layer exception for {target} gives no reason (at least {MIN_REASON_LENGTH} "
                      "characters after 'layer exception:')", file=out)
            elif is_upward:
                excepted += 1
            elif reason is not None:
                problems += 1
                print(f"{where}: layer exception on an include that does not run upward ({target or match.group(1)}"
                      "); remove the comment", file=out)
    for folder in sorted(unlisted):
        problems += 1
        print(f"error: {folder}: sources in a folder that no line of {layers_path} holds; add its module", file=out)
    print(f"module layers: {len(modules)} modules, {upward} upward includes, {excepted} excepted", file=out)
    return 1 if problems else 0


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks that no source includes from a module above its own.")
    parser.add_argument("--top", default=os.path.dirname(here), help="the checkout's top folder")
    parser.add_argument("--layers", help="the layers file (default: <top>/cmake/module-layers.txt)")
    args = parser.parse_args()
    layers = args.layers or os.path.join(args.top, "cmake", "module-layers.txt")
    return check(args.top, layers, sys.stdout)


if __name__ == "__main__":
    sys.exit(main())
