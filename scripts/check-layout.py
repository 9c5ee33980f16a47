#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when the source tree's includes stop pointing one way.

The layers, lowest first, are the LAYERS table below. An include may point to its own
folder or to a lower layer, never up and never sideways between two tool folders. No two
units (a .h with its .cpp) may include each other, directly or round a circle. A file built
into an engine library (tidymoor_platform, tidymoor_search, tidymoor_app and every
tidymoor_*_engine: read from each folder's CMakeLists.txt) includes only engine files and no
Qt Widgets header, so the command line and the engine tests never need a display.

The libraries (tidymoor_library() in each folder's CMakeLists.txt) link the same way: only
libraries of lower layers, or a widget half its own folder's engine half; an engine library
links no widget library and no Qt module with widgets. The linker then refuses a call that
the includes hide (a function declared low and defined high).

    scripts/check-layout.py [SOURCE_DIR]    checks the tree (default: the one it lives in)
    scripts/check-layout.py --self-test     shows that each rule fails on a tree that breaks it
"""

import os
import re
import sys
import tempfile

# Folder -> layer. A tool folder is any folder under tools/; tools share one layer and may not
# include one another.
LAYERS = [
    ("platform", "the operating system: walk, trash, move, drives, desktop files and shell"),
    ("search", "the engine: shared state, walk, matching, removal, the log, undo, settings"),
    ("ui", "widgets and drawing any tool may use"),
    ("groups", "named file-type groups, their field and their editor"),
    ("results", "what several tools share: summary, results grid, log viewer, Move To"),
    ("tools/*", "one folder per tool, each with an engine half and a widget half"),
    ("shell", "the main window, its toolbar and menus, the start-up, the Help windows"),
    ("app", "main() and the command-line requests"),
]
ENGINE_TARGETS = ("tidymoor_platform", "tidymoor_search", "tidymoor_app")
WIDGET_MODULES = ("Qt6::Widgets", "Qt6::PrintSupport", "Qt6::Gui", "Qt6::OpenGLWidgets")
SKIPPED = ("tests", "bench", "build", "debian", "docs", "assets", "scripts", ".git", ".ci")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(folder):
    for rank, (name, _) in enumerate(LAYERS):
        if name == folder or (name.endswith("/*") and folder.startswith(name[:-1])
                              and "/" not in folder[len(name) - 1:]):
            return rank
    return None


def source_files(root):
    found = []
    for folder, subfolders, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel.split(os.sep)[0] in SKIPPED or "_autogen" in rel:
            subfolders[:] = []
            continue
        for name in names:
            if name.endswith((".h", ".cpp")):
                found.append(os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/"))
    return sorted(found)


def is_engine(target):
    return target in ENGINE_TARGETS or target.endswith("_engine")


def libraries(root, files):
    """{library: (folder, [linked names])} from the tidymoor_library() calls."""
    found = {}
    call = re.compile(r"tidymoor_library\(\s*(\w+)(.*?)\)", re.S)
    for folder in sorted({os.path.dirname(f) for f in files}):
        lists = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(lists):
            continue
        text = re.sub(r"#[^\n]*", "", open(lists, encoding="utf-8").read())
        for name, linked in call.findall(text):
            found[name] = (folder, linked.split())
    return found


def link_problems(root, files):
    problems = []
    found = libraries(root, files)
    for name, (folder, linked) in sorted(found.items()):
        rank = layer_of(folder)
        for other in linked:
            where = f"{folder}/CMakeLists.txt: {name} links {other}"
            if other in WIDGET_MODULES:
                if is_engine(name):
                    problems.append(f"{where}, a widget module, from an engine library")
                continue
            if other not in found:
                continue
            other_folder = found[other][0]
            other_rank = layer_of(other_folder)
            if is_engine(name) and not is_engine(other):
                problems.append(f"{where}, which is not engine")
            if other_folder == folder:
                if is_engine(other) and not is_engine(name):
                    continue
                problems.append(f"{where}, of its own folder")
            elif rank is not None and other_rank is not None and other_rank > rank:
                problems.append(f"{where}, a layer above it")
            elif rank is not None and other_rank == rank:
                problems.append(f"{where}, from another tool")
    return problems


def engine_files(root, files):
    """The files a folder's CMakeLists.txt adds to an engine library."""
    engine = set()
    block = re.compile(r"target_sources\(\s*(\w+)\s+PRIVATE(.*?)\)", re.S)
    for folder in sorted({os.path.dirname(f) for f in files}):
        lists = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.exists(lists):
            continue
        text = re.sub(r"#[^\n]*", "", open(lists, encoding="utf-8").read())
        for target, names in block.findall(text):
            if is_engine(target):
                engine.update(f"{folder}/{n}" for n in names.split())
    return engine


def widget_headers():
    """The Qt Widgets module's headers, by the names code includes them with."""
    names = {"QtWidgets"}
    for base in ("/usr/include/x86_64-linux-gnu/qt6", "/usr/include/aarch64-linux-gnu/qt6",
                 "/usr/include/qt6"):
        folder = os.path.join(base, "QtWidgets")
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                names.add(name)
                names.add("QtWidgets/" + name)
    # Without the headers installed, the classes every widget file names are still known.
    names.update({"QWidget", "QApplication", "QDialog", "QMainWindow", "QLabel", "QPushButton",
                  "QMessageBox", "QLineEdit", "QComboBox", "QCheckBox", "QFrame", "QStyle"})
    return names


def includes_of(root, path, files):
    """(kind, target) for each include: kind 'file' for a tree file, 'system' otherwise."""
    out = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            here = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if quote == '"' and name in files:
                out.append((number, "file", name))
            elif quote == '"' and here in files:
                out.append((number, "file", here))
            else:
                out.append((number, "system", name))
    return out


def cycles(edges):
    """Strongly connected components with more than one node (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def check(root):
    files = source_files(root)
    file_set = set(files)
    engine = engine_files(root, files)
    widgets = widget_headers()
    problems = []
    units = {}
    for path in files:
        folder = os.path.dirname(path)
        rank = layer_of(folder)
        if rank is None:
            problems.append(f"{path}: its folder {folder or '.'} has no layer in check-layout.py")
            continue
        unit = os.path.splitext(path)[0]
        units.setdefault(unit, set())
        for number, kind, target in includes_of(root, path, file_set):
            where = f"{path}:{number}"
            if kind == "system":
                if path in engine and target in widgets:
                    problems.append(f"{where}: an engine file includes the widget header <{target}>")
                continue
            target_folder = os.path.dirname(target)
            target_rank = layer_of(target_folder)
            if target_folder != folder and target_rank is not None:
                if target_rank > rank:
                    problems.append(f"{where}: {folder} includes {target}, a layer above it")
                elif target_rank == rank:
                    problems.append(f"{where}: {folder} includes {target}, from another tool")
            if path in engine and target not in engine and target.endswith(".h"):
                problems.append(f"{where}: an engine file includes {target}, which is not engine")
            target_unit = os.path.splitext(target)[0]
            if target_unit != unit:
                units[unit].add(target_unit)
    problems += link_problems(root, files)
    for component in cycles(units):
        problems.append("units include each other in a circle: " + " -> ".join(component))
    return problems


def self_test():
    """Each rule, broken once in a small tree of its own, must be reported."""
    cases = {
        "upward include": {"search/A.h": '#include "shell/B.h"\n', "shell/B.h": ""},
        "tool includes tool": {"tools/one/A.h": '#include "tools/two/B.h"\n',
                               "tools/two/B.h": ""},
        "unit circle": {"search/A.h": "", "search/A.cpp": '#include "search/B.h"\n',
                        "search/B.h": "", "search/B.cpp": '#include "search/A.h"\n'},
        "engine includes widgets": {"search/A.cpp": "#include <QWidget>\n",
                                    "search/CMakeLists.txt":
                                        "target_sources(tidymoor_search PRIVATE A.cpp)\n"},
        "engine includes widget half": {
            "tools/one/A.cpp": '#include "tools/one/B.h"\n', "tools/one/B.h": "",
            "tools/one/CMakeLists.txt": "target_sources(tidymoor_one_engine PRIVATE A.cpp)\n"
                                        "target_sources(tidymoor_one_ui PRIVATE B.h)\n"},
        "library links up": {"search/S.h": "", "shell/W.h": "",
                             "search/CMakeLists.txt": "tidymoor_library(tidymoor_search tidymoor_shell)\n",
                             "shell/CMakeLists.txt": "tidymoor_library(tidymoor_shell)\n"},
        "tool links tool": {"tools/one/A.h": "", "tools/two/B.h": "",
                            "tools/one/CMakeLists.txt": "tidymoor_library(tidymoor_one_ui tidymoor_two_ui)\n",
                            "tools/two/CMakeLists.txt": "tidymoor_library(tidymoor_two_ui)\n"},
        "engine links widgets": {"tools/one/A.h": "",
                                 "tools/one/CMakeLists.txt":
                                     "tidymoor_library(tidymoor_one_engine Qt6::Widgets)\n"},
        "engine half links widget half": {
            "tools/one/A.h": "",
            "tools/one/CMakeLists.txt": "tidymoor_library(tidymoor_one_engine tidymoor_one_ui)\n"
                                        "tidymoor_library(tidymoor_one_ui)\n"},
    }
    clean = {"platform/P.h": "",
             "platform/CMakeLists.txt": "tidymoor_library(tidymoor_platform Qt6::Core)\n"
                                        "target_sources(tidymoor_platform PRIVATE P.h)\n",
             "search/S.h": '#include "platform/P.h"\n',
             "search/S.cpp": '#include "search/S.h"\n#include <QString>\n',
             "search/CMakeLists.txt": "tidymoor_library(tidymoor_search tidymoor_platform)\n"
                                      "target_sources(tidymoor_search PRIVATE S.h S.cpp)\n",
             "tools/one/O.h": "",
             "tools/one/CMakeLists.txt": "tidymoor_library(tidymoor_one_engine tidymoor_search)\n"
                                         "tidymoor_library(tidymoor_one_ui tidymoor_one_engine Qt6::Widgets)\n",
             "shell/W.cpp": '#include "search/S.h"\n#include <QWidget>\n'}
    failed = []
    for name, tree in list(cases.items()) + [("clean", clean)]:
        with tempfile.TemporaryDirectory() as root:
            for path, text in tree.items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text)
            problems = check(root)
            if (name == "clean") == bool(problems):
                failed.append(f"{name}: {problems or 'not reported'}")
    for line in failed:
        print("self-test:", line)
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(root))
    for line in problems:
        print(line)
    if problems:
        print(f"{len(problems)} include(s) break the layering (see scripts/check-layout.py)")
        return 1
    print("the includes point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
