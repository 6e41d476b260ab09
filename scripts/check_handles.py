#!/usr/bin/env python3
"""Checks that every call in the Windows code that makes a handle (a GDI or
USER object, a kernel object, a wait, a WinHttp, COM or module handle) hands
it to someone who releases it.

    python3 scripts/check_handles.py [SOURCE_DIR]

A call passes when
  - an owner (platform/win32/owned_handle.h, or an owner declared with
    `using X = Owned<...>`) takes its result where it is made:
    `Owner name(Call(...))`, `Owner(Call(...))`, `owner.reset(Call(...))`,
    or the call writes its handle into `owner.Put()`;
  - or its result (or what it writes through `&variable`) goes into a
    variable that an owner takes, or that the handle's release call is
    given, later in the same function; every `return` in between must sit
    under a test of that variable or of the call itself, or come after the
    release in its own block;
  - or a comment `// handle: REASON` stands on the call's line or on the line
    above the statement, for a handle that neither fits (one the system owns
    once it is handed over, one kept for the program's life).
Prints `file:line: Call: why` for every other call and exits 1; prints a
one-line summary and exits 0 when there is none."""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import WINDOWS_FOLDERS  # noqa: E402  the folders whose code calls Windows directly

SOURCE_ENDINGS = (".cpp", ".h", ".c", ".hpp")
OWNER_HEADER = "platform/win32/owned_handle.h"

# The calls that make a handle (names separated by spaces), with the calls
# that release what they make.
MADE_AND_RELEASED = [
    ("CreateFontW CreateFontA CreateFontIndirectW CreateFontIndirectA CreateFontIndirectExW CreateSolidBrush "
     "CreateHatchBrush CreatePatternBrush CreateBrushIndirect CreateDIBPatternBrushPt CreatePen CreatePenIndirect "
     "ExtCreatePen CreateCompatibleBitmap CreateBitmap CreateBitmapIndirect CreateDIBitmap CreateDIBSection "
     "CreateRectRgn CreateRectRgnIndirect CreateRoundRectRgn CreateEllipticRgn CreateEllipticRgnIndirect "
     "CreatePolygonRgn CreatePolyPolygonRgn ExtCreateRegion GetHBITMAP", ["DeleteObject"]),
    ("CreateCompatibleDC CreateDCW CreateDCA CreateICW CreateICA", ["DeleteDC"]),
    ("GetDC GetDCEx GetWindowDC", ["ReleaseDC"]),
    ("BeginPaint", ["EndPaint"]),
    ("LoadImageW LoadImageA CopyImage", ["DestroyIcon", "DestroyCursor", "DeleteObject"]),
    ("CreateIcon CreateIconIndirect CreateIconFromResource CreateIconFromResourceEx CopyIcon ExtractIconW "
     "ExtractIconA", ["DestroyIcon"]),
    ("CreateCursor", ["DestroyCursor"]),
    ("CreateMenu CreatePopupMenu LoadMenuW LoadMenuA", ["DestroyMenu"]),
    ("CreateWindowExW CreateWindowExA CreateWindowW CreateWindowA CreateDialogParamW CreateDialogParamA",
     ["DestroyWindow"]),
    ("SetWindowsHookExW SetWindowsHookExA", ["UnhookWindowsHookEx"]),
    ("GlobalAddAtomW GlobalAddAtomA", ["GlobalDeleteAtom"]),
    ("CreateEventW CreateEventA CreateEventExW CreateWaitableTimerW CreateWaitableTimerA CreateWaitableTimerExW "
     "CreateThread _beginthreadex CreateMutexW CreateMutexA CreateSemaphoreW CreateSemaphoreA CreateFileW "
     "CreateFileA CreateFileMappingW CreateFileMappingA OpenProcess OpenThread OpenEventW OpenEventA "
     "CreateToolhelp32Snapshot CreateProcessW CreateProcessA CreateIoCompletionPort", ["CloseHandle"]),
    ("RegisterWaitForSingleObject", ["UnregisterWait", "UnregisterWaitEx"]),
    ("FindFirstFileW FindFirstFileA FindFirstFileExW", ["FindClose"]),
    ("FindFirstUrlCacheEntryA FindFirstUrlCacheEntryW", ["FindCloseUrlCache"]),
    ("WinHttpOpen WinHttpConnect WinHttpOpenRequest", ["WinHttpCloseHandle"]),
    ("CoCreateInstance SHCreateMemStream CreateStreamOnHGlobal", ["->Release"]),
    ("LoadLibraryA LoadLibraryW LoadLibraryExA LoadLibraryExW", ["FreeLibrary"]),
    ("RegOpenKeyExW RegOpenKeyExA RegCreateKeyExW RegCreateKeyExA", ["RegCloseKey"]),
    ("midiOutOpen", ["midiOutClose"]),
]
RELEASES = {call: releases for calls, releases in MADE_AND_RELEASED for call in calls.split()}
# The character-set macros the W and A calls are also called by (CreateFont, LoadLibrary).
RELEASES.update({call[:-1]: releases for call, releases in list(RELEASES.items()) if call[-1] in "WA"})

# These write their handle through a pointer argument instead of returning it.
OUT_PARAM = set("BeginPaint CreateProcess CreateProcessW CreateProcessA RegisterWaitForSingleObject "
                "CoCreateInstance CreateStreamOnHGlobal GetHBITMAP RegOpenKeyEx RegOpenKeyExW RegOpenKeyExA "
                "RegCreateKeyEx RegCreateKeyExW RegCreateKeyExA midiOutOpen".split())
METHODS = {"GetHBITMAP"}  # members of an object, the others free functions

CALL = re.compile(r"(?<![\w])(" + "|".join(sorted(RELEASES, key=len, reverse=True)) + r")\s*\(")
HANDLE_COMMENT = re.compile(r"//\s*handle:\s*\S")
CONTROL_WORDS = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof"}
BASE_OWNERS = ["Owned", "ComPtr", "WindowDc", "PutSlot"]
OWNER_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*(?:\w+::)*Owned\s*<")


# ---- reading the code --------------------------------------------------------------------------------------------

def mask(text):
    """The text with comments and string and character literals blanked
    (newlines kept, so offsets and lines stay), and the lines that carry a
    `// handle:` comment."""
    out = list(text)
    marked = set()
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            if HANDLE_COMMENT.match(text, i):
                marked.add(line)
            for k in range(i, end):
                out[k] = " "
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            for k in range(i, end):
                if text[k] == "\n":
                    line += 1
                else:
                    out[k] = " "
            i = end
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            for k in range(i + 1, end):
                if text[k] == "\n":
                    line += 1
                else:
                    out[k] = " "
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                i += 1  # a digit separator: 1'000
                continue
            k = i + 1
            while k < n and text[k] != c and text[k] != "\n":
                k += 2 if text[k] == "\\" else 1
            for j in range(i + 1, min(k, n)):
                out[j] = " "
            i = k + 1
        else:
            i += 1
    return "".join(out), marked


def pairs(code):
    """Index of each bracket to its partner."""
    partner, stack = {}, []
    for i, c in enumerate(code):
        if c in "([{":
            stack.append(i)
        elif c in ")]}" and stack:
            j = stack.pop()
            partner[i], partner[j] = j, i
    return partner


class Source:
    def __init__(self, path, text):
        self.path = path
        self.code, self.marked = mask(text)
        self.partner = pairs(self.code)
        self.line_starts = [0] + [i + 1 for i, c in enumerate(self.code) if c == "\n"]

    def line_of(self, at):
        lo, hi = 0, len(self.line_starts) - 1
        while lo < hi:
            mid = (lo + hi + 1) // 2
            if self.line_starts[mid] <= at:
                lo = mid
            else:
                hi = mid - 1
        return lo + 1

    def back(self, at, skip, stops):
        """Walks back from `at` over the bracket pairs closed by a character
        of `skip` to the first character of `stops`: its index, or -1."""
        i = at - 1
        while i >= 0:
            c = self.code[i]
            if c in skip and i in self.partner:
                i = self.partner[i] - 1
            elif c in stops:
                return i
            else:
                i -= 1
        return -1

    def statement_start(self, at):
        """Just after the `;`, `{` or `}` that ends what comes before `at`."""
        return self.back(at, ")]", ";{}") + 1

    def statement_end(self, at):
        i, n = at, len(self.code)
        while i < n:
            c = self.code[i]
            if c in "([{" and i in self.partner:
                i = self.partner[i] + 1
                continue
            if c in ";}":
                return i + 1
            i += 1
        return n

    def innermost_opener(self, at):
        """The bracket `(` or `{` left open before `at` within its statement,
        or -1."""
        i = self.back(at, ")]}", "({;")
        return i if i >= 0 and self.code[i] != ";" else -1

    def enclosing_brace(self, at):
        return self.back(at, ")]}", "{")

    def is_function_body(self, brace):
        before = self.code[:brace].rstrip()
        before = re.sub(r"->\s*[\w:<>,\s*&]+$", "", before).rstrip()  # a trailing return type
        before = re.sub(r"(\b(const|override|noexcept|mutable|final)\b\s*)+$", "", before).rstrip()
        if before.endswith("]"):
            return True  # a lambda without parameters
        if not before.endswith(")"):
            return False
        opener = self.partner.get(len(before) - 1)
        if opener is None:
            return False
        word = re.search(r"(\w+)\s*$", self.code[:opener])
        return not (word and word.group(1) in CONTROL_WORDS)

    def function_end(self, at):
        """End of the innermost function or lambda body holding `at`."""
        i = at
        while True:
            opener = self.enclosing_brace(i)
            if opener < 0:
                return len(self.code)
            if self.is_function_body(opener):
                return self.partner.get(opener, len(self.code))
            i = opener


# ---- judging one call --------------------------------------------------------------------------------------------

def owner_before(text, owners):
    """Does `text` (what precedes an opening bracket) end in an owner's
    construction or reset?"""
    text = text[-300:]
    pattern = (r"(?:^|[^\w:])(?:\w+::)*(?:" + "|".join(owners) + r")(?:\s*<[^;(){}]*>)?(?:\s+\w+)?\s*$"
               r"|(?:\.|->)\s*reset\s*$")
    return re.search(pattern, text) is not None


def opener_context(src, at):
    """Skips the casts around a call: the bracket that really takes its result."""
    opener = src.innermost_opener(at)
    while opener >= 0 and re.search(r"_cast\s*<[^;]*>\s*$", src.code[max(0, opener - 200):opener]):
        opener = src.innermost_opener(opener)
    return opener


def call_args(src, paren):
    end = src.partner.get(paren, paren)
    return src.code[paren + 1:end], end


def variables(src, name, call_at, paren, stmt_start):
    """The variables the call's handle goes into."""
    args, _ = call_args(src, paren)
    found = []
    if name in OUT_PARAM:
        found += re.findall(r"&\s*(\w+(?:(?:\.|->)\w+)*)", args)
    prefix = src.code[stmt_start:call_at]
    assigned = re.search(r"([\w.\->\[\]]+)\s*=(?!=)[^=;]*$", prefix)
    if assigned and not re.search(r"[<>!]$", prefix[:assigned.end(1)].rstrip()):
        found.append(assigned.group(1))
    opener = src.innermost_opener(call_at)
    if opener >= 0:
        declared = re.match(r"\s*(?:const\s+)?([\w:<>]+)[\s*&]+(\w+)\s*$", src.code[stmt_start:opener])
        if declared and not {declared.group(1), declared.group(2)} & CONTROL_WORDS:
            found.append(declared.group(2))
    return found


def uses(var):
    return re.escape(var) + r"(?:(?:\.|->)\w+)*"


def release_spots(code, var, releases):
    """Offsets (ends) of the calls in `code` that release `var`."""
    spots = []
    for release in releases:
        if release == "->Release":
            spots += [m.end() for m in re.finditer(r"\b" + re.escape(var) + r"\s*->\s*Release\s*\(", code)]
            continue
        for m in re.finditer(r"\b" + release + r"\s*\(", code):
            depth, k = 1, m.end()
            while k < len(code) and depth:
                depth += {"(": 1, ")": -1}.get(code[k], 0)
                k += 1
            if re.search(r"(?<![\w.>])" + uses(var) + r"\b", code[m.end():k]):
                spots.append(k)
    return spots


def owner_spots(code, var, owners):
    pattern = (r"(?:(?:\w+::)*(?:" + "|".join(owners) + r")(?:\s*<[^;(){}]*>)?(?:\s+\w+)?\s*[({]"
               r"|(?:\.|->)\s*reset\s*\()\s*(?:std::move\s*\()?\s*" + uses(var) + r"\s*[)}]")
    return [m.end() for m in re.finditer(pattern, code)]


def guarded(src, ret, var, name, releases):
    """Is the `return` at `ret` under a test of `var` or of the call, or
    after the release in its own block?"""
    block = src.enclosing_brace(ret)
    start = src.statement_start(ret)
    # The condition of the `if` that holds the return: braceless, or the block's.
    head = src.code[start:ret]
    if block >= 0 and not re.search(r"\bif\s*\(", head):
        head = src.code[src.statement_start(block):block]
    failed = (r"!\s*" + uses(var) + r"\b|\b" + uses(var) + r"\s*[!=]=|[!=]=\s*" + uses(var) + r"\b|\b" + name +
              r"\s*\(")
    if re.search(r"\bif\s*\(", head) and re.search(failed, head):
        return True
    return bool(release_spots(src.code[block + 1 if block >= 0 else 0:ret], var, releases))


def judge(src, owners, m):
    """None when the call at match `m` passes, else why not."""
    name, at = m.group(1), m.start(1)
    paren = m.end() - 1
    stmt_start = src.statement_start(at)
    first = stmt_start + len(src.code[stmt_start:at]) - len(src.code[stmt_start:at].lstrip())
    if src.line_of(at) in src.marked or src.line_of(first) - 1 in src.marked:
        return None
    args, _ = call_args(src, paren)
    if name.startswith(("LoadImage", "CopyImage")) and "LR_SHARED" in args:
        return None  # the system's shared copy
    if re.search(r"(?:\.|->)\s*Put\s*\(\s*\)", args):
        return None
    opener = opener_context(src, at)
    if opener >= 0 and owner_before(src.code[:opener], owners):
        return None
    releases = RELEASES[name]
    stmt_end = src.statement_end(paren)
    func_end = src.function_end(at)
    rest = src.code[stmt_end:func_end]
    candidates = variables(src, name, at, paren, stmt_start)
    if not candidates:
        return "no owner takes its handle"
    for var in candidates:
        spots = owner_spots(rest, var, owners) + release_spots(rest, var, releases)
        if not spots:
            continue
        if re.search(r"\breturn\s+" + re.escape(var) + r"\s*;", rest):
            return var + " is handed out bare: return an owner"
        last = stmt_end + max(spots)
        loose = [r.start() for r in re.finditer(r"\breturn\b", src.code[stmt_end:last])]
        if all(guarded(src, stmt_end + r, var, name, releases) for r in loose):
            return None
        return "a return on the way leaves " + var + " unreleased"
    return "neither taken by an owner nor released in its function (" + ", ".join(candidates) + ")"


# ---- the tree ----------------------------------------------------------------------------------------------------

def sources(root):
    for folder in WINDOWS_FOLDERS:
        top = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames[:] = sorted(d for d in dirnames if d != "build" and not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/"), path


def check(root):
    files = [(rel, open(path, encoding="utf-8", errors="replace").read()) for rel, path in sources(root)]
    owners = BASE_OWNERS + sorted({a for _, text in files for a in OWNER_ALIAS.findall(mask(text)[0])})
    problems, calls = [], 0
    for rel, text in files:
        if rel == OWNER_HEADER:
            continue
        src = Source(rel, text)
        for m in CALL.finditer(src.code):
            before = src.code[max(0, m.start(1) - 40):m.start(1)].rstrip()
            member = re.search(r"(?:\.|->)$", before) is not None
            if member != (m.group(1) in METHODS) or re.search(r"\w::$", before):
                continue  # another object's member, or another scope's function of that name
            calls += 1
            why = judge(src, owners, m)
            if why:
                problems.append(f"{rel}:{src.line_of(m.start(1))}: {m.group(1)}: {why}")
    return problems, calls, len(files)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems, calls, files = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_handles: {len(problems)} of {calls} calls that make a handle are not owned, released in their "
              f"function or marked `// handle: REASON`")
        return 1
    print(f"check_handles: {calls} calls that make a handle in {files} files, each owned, released in its function "
          f"or marked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
