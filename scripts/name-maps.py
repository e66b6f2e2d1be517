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
Run from the repository root: python3 scripts/name-maps.py
"""
import os
import re
import sys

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
DECL = re.compile(r"^\s*(?:static\s+|mutable\s+|inline\s+)*[A-Za-z_][\w:<>, \*&]*?[\s\*&>]\s*\**\s*(\w+)\s*(?:\{[^}]*\}|=\s*[^;,]*)?\s*[;,]")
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
    """class -> member -> (objectName, original name, what it is)."""
    out = {}
    path = "docs/names/original-names.tsv"
    if not os.path.exists(path):
        return out
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        cls, member, obj, old, what = (line.rstrip("\n").split("\t") + [""] * 5)[:5]
        out.setdefault(cls, {})[member] = (obj, old, what)
    return out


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


def main():
    root = os.getcwd()
    os.makedirs("docs/names", exist_ok=True)
    index = []
    kept = record()
    bases = {}
    for cls, stem in WINDOWS:
        header = stem + ".h"
        if not os.path.exists(header):
            sys.exit(f"name-maps: {header} is missing")
        body = class_body(open(header, encoding="utf-8").read(), cls)
        decl = members(body)
        sources = [open(p, encoding="utf-8").read()
                   for p in (stem + ".cpp", header) if os.path.exists(p)]
        named, own = object_names(sources)
        was = kept.get(cls, {})
        # A base's controls that this window names (the name differs
        # between the windows that share the base).
        for base, base_decl in bases.items():
            if re.search(r"\bclass\s+" + cls + r"\b[^{;]*\b" + base + r"\b", open(header, encoding="utf-8").read()):
                for member, what in base_decl.items():
                    if member in named and member not in decl:
                        decl[member] = what + f" (a member of {base})" if what else f"a member of {base}"
        bases[cls] = decl
        rows = []
        for member, what in decl.items():
            names = sorted(set(named.get(member, [])))
            obj, old, said = was.get(member, ("", "", ""))
            if not names and obj:
                names = [obj]
            if names:
                rows.append((", ".join(f'"{n}"' for n in names), member, what or said))
        steps = []
        for member in sorted(functions(body)):
            obj, old, said = was.get(member, ("", "", ""))
            if old and old != member:
                steps.append((old, member, said))
        steps.sort()
        rows.sort(key=lambda r: (re.sub(r"\d+", lambda d: d.group(0).zfill(3), r[0])))
        lines = [f"# {cls}", "",
                 f"Generated by scripts/name-maps.py from {header} and its source; do not edit.", ""]
        if own:
            lines += [f'The window\'s own objectName: "{own}".', ""]
        lines += ["| objectName | member | what it is |", "| --- | --- | --- |"]
        lines += [f"| {cell(o)} | `{m}` | {cell(w)} |" for o, m, w in rows]
        if steps:
            lines += ["", "Steps that had the original's procedure names:", "",
                      "| original procedure | function | what it does |", "| --- | --- | --- |"]
            lines += [f"| {cell(o)} | `{m}()` | {cell(w)} |" for o, m, w in steps]
        with open(f"docs/names/{cls}.md", "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        index.append(f"- [{cls}]({cls}.md)" + (f' ("{own}")' if own else ""))
    with open("docs/names/README.md", "w", encoding="utf-8") as f:
        f.write("# Name maps\n\nOne page per window: the original control names, kept as each "
                "widget's objectName, beside the member that holds the control and what it is. "
                "Generated by scripts/name-maps.py; do not edit.\n\n" + "\n".join(index) + "\n")


if __name__ == "__main__":
    main()
