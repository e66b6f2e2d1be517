#!/usr/bin/env python3
"""Writes docs/names/<Class>.md for every window: the original form and
control names (kept as objectNames) beside the members that hold them now and
what each one is, so a reader holding the old form designs finds every
control.

Read from the sources: a member's objectName is the name literal given where
the member is made or named; what it is comes from the comment on or above
its declaration. docs/names/original-names.tsv, the record kept when the code
took its role names, fills in what the sources don't say (controls whose name
is given inside a shared maker, steps that had an event procedure's name).
Every row of the record must name a class or namespace of the sources and a
member or function that it (or a base) has: a row that names none stops the
script, so that a rename cannot drop a control from the pages unseen.

  python3 scripts/name-maps.py          writes the pages again
  python3 scripts/name-maps.py --check  writes nothing; fails when a row names
                                        nothing or a page is not up to date
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RECORD = "docs/names/original-names.tsv"

# class -> (header, sources) of the windows, bases first.
WINDOWS = [
    ("PracticeWindow", "src/windows/practicebase/PracticeWindow"),
    ("ReadingWindow", "src/windows/practicebase/ReadingWindow"),
    ("ExerciseWindow", "src/windows/exercise/ExerciseWindow"),
    ("MainWindow", "src/app/MainWindow"),
    ("SignInWindow", "src/app/SignInWindow"),
    ("OptionsPanel", "src/app/OptionsPanel"),
    ("SentenceWindow", "src/windows/sentence/SentenceWindow"),
    ("FullTextWindow", "src/windows/fulltext/FullTextWindow"),
    ("TranslationWindow", "src/windows/translation/TranslationWindow"),
    ("FillInWindow", "src/windows/exercise/FillInWindow"),
    ("DictationWindow", "src/windows/exercise/DictationWindow"),
    ("NewWordWindow", "src/windows/newwords/NewWordWindow"),
    ("MiniBar", "src/windows/mini/MiniBar"),
    ("MiniPlaybackDialog", "src/windows/mini/MiniPlaybackDialog"),
    ("LessonChooser", "src/windows/chooser/LessonChooser"),
    ("ReviewRecorder", "src/windows/review/ReviewRecorder"),
    ("TipsWindow", "src/ui/TipsWindow"),
    ("MenuHost", "src/ui/MenuHost"),
    ("PhoneticChartWindow", "src/ui/PhoneticChartWindow"),
]

OLD = r"(?:Form|Label|Picture|Text|Check|Command|Option|Timer|Combo|List|Frame|Image|Shape|Line|HScroll|VScroll|MMControl|RichTextBox|mnu|Menu)\w*"
SET_NAME = re.compile(r"\b(\w+)(\[[^\]]*\])?\s*->\s*setObjectName\(\s*QStringLiteral\(\"([^\"]+)\"\)(\.arg\([^)]*\))?")
OWN_NAME = re.compile(r"(?<![\w>.])setObjectName\(\s*QStringLiteral\(\"([^\"]+)\"\)")
MADE_AS = re.compile(r"\b(\w+)(\[[^\]]*\])?\s*=\s*[^;=]*?QStringLiteral\(\"(" + OLD + r")\"\)")
DECL = re.compile(r"^\s*(?:static\s+|mutable\s+|inline\s+)*[A-Za-z_][\w:<>, \*&]*?[\s\*&>]\s*\**\s*(\w+)\s*(?:\[[^\]]*\])?\s*(?:\{[^}]*\}|=\s*[^;,]*)?\s*[;,]")
MORE_DECL = re.compile(r",\s*\*?\s*(\w+)\s*(?:=\s*[^;,]*)?")


def class_body(text, name):
    m = re.search(r"\bclass\s+" + name + r"\b[^;{]*\{", text)
    if not m:
        return ""
    depth, i = 1, m.end()
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[m.end():i - 1]


def members(body):
    """member -> what it is, from the comment on its line or above it."""
    out = {}
    above = []
    depth = 0
    for line in body.splitlines():
        s = line.strip()
        if depth == 0 and s.startswith("//"):
            above.append(s.lstrip("/ ").strip())
            continue
        code, _, comment = line.partition("//")
        if depth == 0 and "(" not in code:
            m = DECL.match(code)
            if m:
                what = comment.strip() or " ".join(above)
                names = [m.group(1)] + MORE_DECL.findall(code[m.end() - 1:])
                for n in names:
                    out.setdefault(n, what)
        depth += code.count("{") - code.count("}")
        if s == "" or not s.startswith("//"):
            above = []
    return out


FUNC = re.compile(r"^\s*(?:virtual\s+|static\s+|explicit\s+|inline\s+)*(?:[\w:<>,\*&]+\s+)+\**&?(\w+)\s*\(")


def functions(body):
    out = set()
    depth = 0
    for line in body.splitlines():
        code = line.partition("//")[0]
        if depth == 0:
            m = FUNC.match(code)
            if m:
                out.add(m.group(1))
        depth += code.count("{") - code.count("}")
    return out


def record():
    """The rows of the record: (line, class, member, objectName, original
    name, what it is). A member may have several rows (a control and a step
    that both had the original's names)."""
    rows = []
    path = os.path.join(ROOT, RECORD)
    if not os.path.exists(path):
        return rows
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        if line.startswith("#") or not line.strip():
            continue
        cls, member, obj, old, what = (line.rstrip("\n").split("\t") + [""] * 5)[:5]
        rows.append((number, cls, member, obj, old, what))
    return rows


class Sources:
    """The classes and namespaces of src/ and tests/, found by name."""

    def __init__(self):
        self.texts = {}
        for pattern in ("src/**/*.h", "src/**/*.cpp", "tests/**/*.h", "tests/**/*.cpp"):
            for path in sorted(glob.glob(os.path.join(ROOT, pattern), recursive=True)):
                self.texts[os.path.relpath(path, ROOT)] = open(path, encoding="utf-8").read()
        self._classes = {}

    def class_scope(self, name):
        """(members, functions, bases) of class or struct `name`, or None."""
        if name not in self._classes:
            found = None
            for text in self.texts.values():
                m = re.search(r"\b(?:class|struct)\s+" + name + r"\b\s*(?:final\s*)?(:[^;{]*)?\{", text)
                if m:
                    bases = [re.sub(r"<.*>", "", part).split()[-1].split("::")[-1]
                             for part in (m.group(1) or ":")[1:].split(",") if part.strip()]
                    body = braced(text, m.end())
                    found = (members(body), functions(body), bases)
                    break
            self._classes[name] = found
        return self._classes[name]

    def has_namespace(self, name):
        return any(re.search(r"\bnamespace\s+" + name + r"\s*\{", t) for t in self.texts.values())

    def in_namespace(self, name, member):
        """Whether a block of namespace `name` declares `member`."""
        for text in self.texts.values():
            for m in re.finditer(r"\bnamespace\s+" + name + r"\s*\{", text):
                block = braced(text, m.end())
                if re.search(r"\b" + re.escape(member) + r"\s*(?:\(|=|;|\{|\[)", block):
                    return True
        return False

    def owner(self, cls, member, seen=()):
        """The class (`cls` or a base) whose body names `member`: a member
        or a function; None when none does."""
        scope = self.class_scope(cls)
        if scope is None or cls in seen:
            return None
        decl, funcs, bases = scope
        if member in decl or member in funcs:
            return cls
        for base in bases:
            found = self.owner(base, member, seen + (cls,))
            if found:
                return found
        return None

    def problem(self, cls, member):
        """What is wrong with a row naming `member` of `cls`; "" when it
        names something that exists."""
        if self.class_scope(cls) is not None:
            if not member or self.owner(cls, member):
                return ""
            return f"{cls} (or a class it derives from) has no member or function `{member}`"
        if self.has_namespace(cls):
            if not member or self.in_namespace(cls, member):
                return ""
            return f"namespace {cls} declares no `{member}`"
        return f"no class or namespace `{cls}` in src/ or tests/"


def braced(text, start):
    """The text from `start` (just past a "{") to its matching "}"."""
    depth, i = 1, start
    while i < len(text) and depth:
        depth += {"{": 1, "}": -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def object_names(sources):
    """member -> the objectNames given to it; and the window's own name."""
    named, own = {}, None
    for text in sources:
        for m in SET_NAME.finditer(text):
            name = m.group(3) + ("…" if m.group(4) else "")
            named.setdefault(m.group(1), []).append(name)
        for m in MADE_AS.finditer(text):
            named.setdefault(m.group(1), []).append(m.group(3))
        for m in OWN_NAME.finditer(text):
            own = own or m.group(1)
    return named, own


def cell(text):
    return text.replace("|", "\\|") or "—"


def check_record(rows, sources):
    """Stops with every row that names no member or function."""
    bad = [f"  {RECORD}:{line}: {cls}\t{member or '(the class itself)'}"
           f"{chr(9) + old if old else ''}: {sources.problem(cls, member)}"
           for line, cls, member, obj, old, what in rows if sources.problem(cls, member)]
    if bad:
        sys.exit("name-maps: rows of the record name nothing in the sources (a member renamed or\n"
                 "removed? give the row the member's present name, or remove the row with what\n"
                 "it named):\n" + "\n".join(bad))


def pages(rows, sources):
    """docs/names/<page> -> its text."""
    out = {}
    index = []
    kept = {}
    for line, cls, member, obj, old, what in rows:
        kept.setdefault(cls, {}).setdefault(member, []).append((obj, old, what))
    bases = {}
    for cls, stem in WINDOWS:
        header = stem + ".h"
        if not os.path.exists(header):
            sys.exit(f"name-maps: {header} is missing")
        body = class_body(open(header, encoding="utf-8").read(), cls)
        decl = members(body)
        own_functions = functions(body)
        sources_text = [open(p, encoding="utf-8").read()
                        for p in (stem + ".cpp", header) if os.path.exists(p)]
        named, own = object_names(sources_text)
        was = kept.get(cls, {})
        # A base's controls that this window names or has a row for (the
        # name differs between the windows that share the base).
        for base, base_decl in bases.items():
            if re.search(r"\bclass\s+" + cls + r"\b[^{;]*\b" + base + r"\b", open(header, encoding="utf-8").read()):
                for member, what in base_decl.items():
                    recorded = any(obj for obj, old, said in was.get(member, []))
                    if (member in named or recorded) and member not in decl:
                        decl[member] = what + f" (a member of {base})" if what else f"a member of {base}"
        bases[cls] = dict(decl)
        controls = []
        for member, what in decl.items():
            names = sorted(set(named.get(member, [])))
            recorded = [r for r in was.get(member, []) if r[0]]
            obj, old, said = recorded[0] if recorded else ("", "", "")
            if not names and obj:
                names = [obj]
            if names:
                controls.append((", ".join(f'"{n}"' for n in names), member, what or said))
        # The record's other rows: steps (functions) and fields that had
        # the original's names, the base's among them.
        shown = {member for o, member, w in controls}
        steps, fields = [], []
        for member, recorded in was.items():
            if not member or member in shown:
                continue
            owner = cls if member in own_functions else sources.owner(cls, member)
            step = member in own_functions or member in sources.class_scope(owner)[1]
            for obj, old, said in recorded:
                if old and old != member:
                    if owner != cls:
                        kind = "function" if step else "member"
                        said = said + f" (a {kind} of {owner})" if said else f"a {kind} of {owner}"
                    (steps if step else fields).append((old, member, said))
        steps.sort()
        fields.sort(key=lambda r: r[1])
        controls.sort(key=lambda r: (re.sub(r"\d+", lambda d: d.group(0).zfill(3), r[0])))
        lines = [f"# {cls}", "",
                 f"Generated by scripts/name-maps.py from {header} and its source; do not edit.", ""]
        if own:
            lines += [f'The window\'s own objectName: "{own}".', ""]
        lines += ["| objectName | member | what it is |", "| --- | --- | --- |"]
        lines += [f"| {cell(o)} | `{m}` | {cell(w)} |" for o, m, w in controls]
        if steps:
            lines += ["", "Steps that had the original's procedure names:", "",
                      "| original procedure | function | what it does |", "| --- | --- | --- |"]
            lines += [f"| {cell(o)} | `{m}()` | {cell(w)} |" for o, m, w in steps]
        if fields:
            lines += ["", "Other members that had the original's names:", "",
                      "| original name | member | what it is |", "| --- | --- | --- |"]
            lines += [f"| {cell(o)} | `{m}` | {cell(w)} |" for o, m, w in fields]
        out[f"docs/names/{cls}.md"] = "\n".join(lines) + "\n"
        index.append(f"- [{cls}]({cls}.md)" + (f' ("{own}")' if own else ""))
    out["docs/names/README.md"] = (
        "# Name maps\n\nOne page per window: the original control names, kept as each "
        "widget's objectName, beside the member that holds the control and what it is. "
        "Generated by scripts/name-maps.py; do not edit.\n\n" + "\n".join(index) + "\n")
    return out


def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        sys.exit("usage: python3 scripts/name-maps.py [--check]")
    os.chdir(ROOT)
    sources = Sources()
    rows = record()
    check_record(rows, sources)
    written = pages(rows, sources)
    if check:
        stale = [path for path, text in written.items()
                 if not os.path.exists(path) or open(path, encoding="utf-8").read() != text]
        if stale:
            sys.exit("name-maps: not up to date with the sources (run python3 scripts/name-maps.py):\n  "
                     + "\n  ".join(stale))
        return
    os.makedirs("docs/names", exist_ok=True)
    for path, text in written.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
