#!/usr/bin/env python3
"""Checks that every include between the program's folders points down the
layering described in docs/architecture.md, that no two top-level folders
include each other (directly or round a longer loop), and that Windows
headers stay in the folders that talk to Windows.

    python3 scripts/check_layers.py [SOURCE_DIR]

Prints each offending line and exits 1; prints a one-line summary and exits 0
when everything keeps to the layering."""
import os
import re
import sys

# What each folder may include (besides the C++ and system headers). A folder
# is named by its first path component, or its first two where a row for the
# two exists (platform/win32 is not platform).
SYSTEM = ["platform", "core", "vpn", "netenv", "iplookup", "supervision", "dynamic", "resources", "ui", "ledger"]
RULES = {
    "platform": ["platform"],
    "platform/posix": ["platform"],
    "platform/win32": ["platform"],
    # The wire the sandbox provider shares with the program's sandbox client.
    "platform/sandbox": ["platform"],
    "core": ["platform", "core"],
    "resources": ["platform", "core", "resources"],
    "vpn": ["platform", "core", "vpn"],
    "netenv": ["platform", "core", "vpn", "netenv"],
    "iplookup": ["platform", "core", "vpn", "iplookup"],
    # The address ledger: its file, its index, and what the lines tell it.
    "ledger": ["platform", "core", "ledger"],
    "supervision": ["platform", "core", "vpn", "netenv", "iplookup", "resources", "supervision"],
    "dynamic": ["platform", "core", "vpn", "netenv", "iplookup", "supervision", "resources", "ledger", "dynamic"],
    # The control interface for scripts drives the line from above the lines' own folders.
    "control": ["platform", "core", "vpn", "netenv", "iplookup", "supervision", "dynamic", "resources", "ledger",
                "control"],
    "ui": SYSTEM,
    "ui/headless": ["platform", "core", "resources", "ui", "ui/headless"],
    "ui/skin_library": ["ui", "ui/skin_library"],
    "ui/win32": SYSTEM + ["platform/win32", "ui/win32"],
    # The simulated platform and the sandbox client: platform backends that build on core.
    "backends": ["platform", "platform/sandbox", "core", "backends"],
    "app": SYSTEM + ["app", "control"],
    # The Windows program's entry: picks the backends and opens the real windows.
    "app/win32": SYSTEM + ["app", "control", "platform/win32", "backends", "ui/win32"],
    # The stand-in provider shares only the wire format with the program.
    "sandbox": ["platform", "platform/posix", "platform/sandbox", "sandbox"],
}
# Folders above everything: they may include whatever they need.
ANYTHING = ["tools", "tests"]
# Folders whose code calls Windows directly.
WINDOWS_FOLDERS = ["platform/win32", "ui/win32", "ui/skin_library", "app/win32", "tools"]

SOURCE_ENDINGS = (".cpp", ".h", ".c", ".hpp")
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
WINDOWS_HEADER = re.compile(
    r'^\s*#\s*include\s+<((windows|winsock2|ws2tcpip|winhttp|wininet|winreg|winuser|ras|raserror|shellapi|shlobj|'
    r'shlwapi|commctrl|commdlg|objbase|ole2|oleauto|olectl|exdisp|mshtml|mmsystem|mmeapi|wbemidl|netcon|urlmon|'
    r'gdiplus|tlhelp32|psapi|iphlpapi|wincrypt|process|io|direct)\.h)>',
    re.IGNORECASE)


def folder_of(path):
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in RULES:
        return "/".join(parts[:2])
    return parts[0]


def check(root):
    problems = []
    files = 0
    # Top-level folder -> top-level folder it includes -> the first such include.
    edges = {}
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top == "build" or not os.path.isdir(os.path.join(root, top)):
            continue
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            dirnames[:] = [d for d in dirnames if d != "build" and not d.startswith(".")]
            for name in sorted(filenames):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                files += 1
                problems += check_file(root, path, edges)
    return problems + loops(edges), files


def check_file(root, path, edges):
    here = folder_of(path)
    top = here.split("/")[0]
    allowed = RULES.get(here)
    if allowed is None and top not in ANYTHING:
        return [f"{path}: the folder {here} has no row in scripts/check_layers.py; add one and say in docs/architecture.md where it sits"]
    windows_ok = any(here == w or here.startswith(w + "/") for w in WINDOWS_FOLDERS)
    out = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = QUOTED.match(line)
            if m and "/" in m.group(1):
                target_top = m.group(1).split("/")[0]
                if target_top != top and os.path.isdir(os.path.join(root, target_top)):
                    edges.setdefault(top, {}).setdefault(target_top, f"{path}:{number} includes {m.group(1)}")
                if top in ANYTHING:
                    continue
                target = folder_of(m.group(1))
                if target not in allowed and target != here:
                    out.append(f"{path}:{number}: {here} may not include {m.group(1)} ({target} is not below it)")
            w = WINDOWS_HEADER.match(line)
            if w and not windows_ok:
                out.append(f"{path}:{number}: <{w.group(1)}> belongs in platform/win32 or ui/win32, behind the platform seam")
    return out


def path_between(edges, start, goal):
    """The folders from start to goal along includes, or None."""
    came = {start: None}
    queue = [start]
    while queue:
        here = queue.pop(0)
        if here == goal:
            route = [goal]
            while came[route[-1]] is not None:
                route.append(came[route[-1]])
            return route[::-1]
        for nxt in sorted(edges.get(here, {})):
            if nxt not in came:
                came[nxt] = here
                queue.append(nxt)
    return None


def loops(edges):
    """Each pair of top-level folders that reach each other through includes,
    with the includes that make the loop: every folder must sit wholly above
    or wholly below every other."""
    out = []
    tops = sorted(edges)
    for i, a in enumerate(tops):
        for b in tops[i + 1:]:
            there, back = path_between(edges, a, b), path_between(edges, b, a)
            if there and back:
                route = there + back[1:]
                steps = "; ".join(edges[x][y] for x, y in zip(route, route[1:]))
                out.append(f"{a}/ and {b}/ include each other ({' -> '.join(route)}): {steps}")
    return out


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems, files = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} include(s) out of place in {files} files (see docs/architecture.md)")
        return 1
    print(f"layering: {files} files keep to it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
