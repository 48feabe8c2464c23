#!/usr/bin/env python3
"""Fails when an include or a library link goes against plind's floors.

Floors, lowest first: common < frame < api < {setters, values, igd,
features, firmware} < wiring (with plind/main.cc). A file may include its
own folder and any lower floor. Folders of the same floor include each other
only where ALLOWED says so. Includes that cross folders name the folder
("api/vocabulary.h", "common/nvram.h"). The libraries' links (from the
CMakeLists.txt files) must form no cycle.

Usage: check_floors.py SOURCE_DIR
"""
import os
import re
import sys

FLOOR = {"common": 0, "frame": 1, "api": 2, "setters": 3, "values": 3, "igd": 3,
         "features": 3, "firmware": 3, "wiring": 4}

# Same-floor includes that are allowed, and why.
ALLOWED = {
    # Setters apply arguments through the static-route, media-server and
    # factory-reset operations of those modules.
    ("setters", "features"),
    ("setters", "firmware"),
    # The 5 GHz channel setter checks a channel against the channel list the
    # wireless value handlers report.
    ("setters", "values"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(root, path):
    rel = os.path.relpath(path, root).split(os.sep)
    if rel[0] == "common":
        return "common"
    if rel[0] == "plind":
        return "wiring" if len(rel) == 2 else rel[1]
    return None


def target_of(root, path, name, own):
    if "/" in name:
        head = name.split("/")[0]
        return head if head in FLOOR else None
    if os.path.exists(os.path.join(os.path.dirname(path), name)):
        return own
    if own == "common":  # backend files under common/ include its headers bare
        for dirpath, _, files in os.walk(os.path.join(root, "common")):
            if name in files:
                return "common"
    return "unnamed"


def source_files(root):
    for top in ("common", "plind"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if f.endswith((".h", ".cc")):
                    yield os.path.join(dirpath, f)


def include_problems(root):
    problems, edges = [], set()
    for path in source_files(root):
        own = folder_of(root, path)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for name in INCLUDE.findall(text):
            to = target_of(root, path, name, own)
            rel = os.path.relpath(path, root)
            if to is None or to == own:
                continue
            if to == "unnamed":
                problems.append(f'{rel}: "{name}" comes from another folder: name it')
                continue
            edges.add((own, to))
            if FLOOR[to] > FLOOR[own]:
                problems.append(f'{rel}: {own} may not include {name} from the floor above')
            elif FLOOR[to] == FLOOR[own] and (own, to) not in ALLOWED:
                problems.append(f'{rel}: {own} may not include {name} from {to} (same floor, not allowed)')
    return problems, edges


def find_cycle(edges):
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def link_edges(root):
    targets, links = set(), []
    for top in ("common", "plind", "lexfetch", "sim", "tools"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            if "CMakeLists.txt" not in files:
                continue
            with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
                text = f.read()
            targets.update(re.findall(r"add_(?:library|executable)\(\s*(\w+)", text))
            for name, rest in re.findall(r"target_link_libraries\(\s*(\w+)([^)]*)\)", text):
                links.extend((name, dep) for dep in rest.split())
    return {(a, b) for a, b in links if a in targets and b in targets}


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems, edges = include_problems(root)
    cycle = find_cycle(edges)
    if cycle:
        problems.append("folder cycle: " + " -> ".join(cycle))
    cycle = find_cycle(link_edges(root))
    if cycle:
        problems.append("library link cycle: " + " -> ".join(cycle))
    for p in problems:
        print(p)
    if not problems:
        print("floors hold:", ", ".join(f"{a} -> {b}" for a, b in sorted(edges)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
