"""The demo course sources: lessons, dictionary, phrases, and the rules the
program uses on them (word tokens, base-form search), so the build can prove
that every lesson word is found before it writes anything."""

import os
import re

DATA = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

NEW_WORD = "\u2606"   # ☆
BAR = "|"
FORBIDDEN = "#*$^"    # separators of the stored formats


class CourseError(Exception):
    pass


class Sentence:
    def __init__(self, english, chinese, speaker=None):
        self.english = english      # as stored: with ☆ and | marks
        self.chinese = chinese
        self.speaker = speaker      # book 1 only; "" = same speaker goes on

    @property
    def plain(self):
        return self.english.replace(NEW_WORD, "").replace(BAR, "")


class Lesson:
    def __init__(self, book, number, path):
        self.book = book
        self.number = number
        self.path = path
        self.title = ""
        self.title_zh = ""
        self.voices = {}            # speaker -> espeak variant; "" key = narrator
        self.pictures = []          # (place 1..n+1, scene, [people])
        self.sentences = []

    @property
    def full_title(self):
        return self.title + " " + self.title_zh

    def flags(self):
        n = len(self.sentences)
        f = ["0"] * (n + 1)
        for place, _, _ in self.pictures:
            f[place - 1] = "1"
        return "".join(f)

    def voice_of(self, sentence):
        if sentence.speaker is not None:
            return self.voices.get(sentence.speaker, "")
        return self.voices.get("", "")


def word_tokens(text):
    """The program's cut: maximal runs of ASCII letters, or of anything else."""
    return re.findall(r"[A-Za-z]+|[^A-Za-z]+", text)


def words_of(text):
    return [t for t in word_tokens(text) if t[-1].isascii() and t[-1].isalpha()]


def parse_lesson(path, book, number):
    lesson = Lesson(book, number, path)
    pending = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for lineno, raw in enumerate(lines, 1):
        line = raw.strip()
        where = "%s:%d" % (os.path.basename(path), lineno)
        if not line or line.startswith("#"):
            continue
        if line.startswith("= "):
            if pending is None:
                raise CourseError(where + ": Chinese line without English line")
            pending.chinese = line[2:].strip()
            lesson.sentences.append(pending)
            pending = None
            continue
        if pending is not None:
            raise CourseError(where + ": English line without Chinese line before it")
        m = re.match(r"^(title|title-zh|voices|picture@(\d+|end)):\s*(.*)$", line)
        if m and not lesson.sentences:
            key, value = m.group(1), m.group(3)
            if key == "title":
                lesson.title = value
            elif key == "title-zh":
                lesson.title_zh = value
            elif key == "voices":
                for part in value.split(","):
                    part = part.strip()
                    if "=" in part:
                        who, variant = part.split("=", 1)
                        lesson.voices[who.strip()] = variant.strip()
                    elif part:
                        lesson.voices[""] = part
            else:
                place = m.group(2)
                scene, _, people = value.partition("|")
                people = [p.strip() for p in people.split(",") if p.strip() and p.strip() != "-"]
                lesson.pictures.append((place, scene.strip(), people))
            continue
        speaker = None
        m = re.match(r"^\[([^\]]*)\]\s*(.*)$", line)
        if m:
            speaker, line = m.group(1).strip(), m.group(2)
        pending = Sentence(line, None, speaker)
    if pending is not None:
        raise CourseError(os.path.basename(path) + ": last English line has no Chinese line")
    n = len(lesson.sentences)
    lesson.pictures = [(n + 1 if p == "end" else int(p), s, ppl) for p, s, ppl in lesson.pictures]
    check_lesson(lesson)
    return lesson


def check_lesson(lesson):
    name = os.path.basename(lesson.path)
    n = len(lesson.sentences)
    if not (8 <= n <= 15):
        raise CourseError("%s: %d sentences (8 to 15 wanted)" % (name, n))
    if not lesson.title or not lesson.title_zh or " " in lesson.title_zh:
        raise CourseError(name + ": needs an English title and a Chinese title without blanks")
    marks = sum(s.english.count(NEW_WORD) for s in lesson.sentences)
    if marks < 3:
        raise CourseError(name + ": fewer than 3 new-word marks")
    for s in lesson.sentences:
        for text in (s.english, s.chinese, s.speaker or ""):
            bad = [c for c in FORBIDDEN if c in text]
            if bad:
                raise CourseError("%s: %r holds %s" % (name, text, "".join(bad)))
        if re.search(NEW_WORD + r"(?<![A-Za-z]" + NEW_WORD + ")", s.english) and \
           not re.fullmatch(r"(?:[^" + NEW_WORD + r"]|(?<=[A-Za-z])" + NEW_WORD + r")*", s.english):
            raise CourseError("%s: a new-word mark must follow a letter: %r" % (name, s.english))
        if lesson.book == 1 and s.speaker is None:
            raise CourseError("%s: book-1 sentence without [speaker]: %r" % (name, s.english))
    for place, _, _ in lesson.pictures:
        if not 1 <= place <= n + 1:
            raise CourseError("%s: picture place %d outside 1..%d" % (name, place, n + 1))
    if lesson.book == 1 and not any(p == 1 for p, _, _ in lesson.pictures):
        raise CourseError(name + ": book-1 lessons open with a picture above sentence 1")


def load_lessons():
    folder = os.path.join(DATA, "lessons")
    lessons = []
    for fn in sorted(os.listdir(folder)):
        m = re.fullmatch(r"(\d+)-(\d+)\.txt", fn)
        if m:
            lessons.append(parse_lesson(os.path.join(folder, fn), int(m.group(1)), int(m.group(2))))
    lessons.sort(key=lambda l: (l.book, l.number))
    return lessons


class Entry:
    def __init__(self, headword, meaning, ipa=None, say=None):
        self.headword = headword
        self.meaning = meaning
        self.ipa = ipa          # written by hand; otherwise from espeak-ng
        self.say = say          # text spoken for the word sound, when not the headword

    @property
    def is_phrase(self):
        return " " in self.headword


def load_dictionary():
    path = os.path.join(DATA, "dictionary.txt")
    entries = []
    seen = {}
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split(" | ")]
            if len(parts) < 2:
                raise CourseError("dictionary.txt:%d: want 'headword | meaning'" % lineno)
            e = Entry(parts[0], parts[1])
            for extra in parts[2:]:
                k, _, v = extra.partition("=")
                if k == "ipa":
                    e.ipa = v
                elif k == "say":
                    e.say = v
                else:
                    raise CourseError("dictionary.txt:%d: unknown field %r" % (lineno, extra))
            if not re.fullmatch(r"[A-Za-z]+( [A-Za-z]+)*", e.headword):
                raise CourseError("dictionary.txt:%d: headword %r" % (lineno, e.headword))
            if any(c in e.meaning for c in "$[]"):
                raise CourseError("dictionary.txt:%d: meaning holds $ [ or ]" % lineno)
            key = e.headword.lower()
            if key in seen:
                raise CourseError("dictionary.txt:%d: %r repeats line %d" % (lineno, e.headword, seen[key]))
            seen[key] = lineno
            entries.append(e)
    entries.sort(key=lambda e: (e.headword.lower(), e.headword))
    return entries


# The base-form search of the program, on a set of headwords: the word itself,
# then the candidates of its ending. Lower-case first letter: exact; capital:
# without regard to case.
ENDINGS = ("s", "ed", "er", "est", "ly", "ing")


def base_candidates(w):
    yield w
    if w.endswith("s"):
        c1 = w[:-1]
        yield c1
        if c1.endswith("e"):
            c2 = w[:-2]
            yield c2
            if c2.endswith("i") and len(w) >= 3:
                yield w[:-3] + "y"
    elif w.endswith("ed"):
        yield w[:-1]
        yield w[:-2]
        if len(w) >= 3:
            yield w[:-3] + "y"
            yield w[:-3]
    elif w.endswith("er"):
        yield w[:-2]
        yield w[:-2] + "e"
        if len(w) >= 3:
            yield w[:-3] + "y"
    elif w.endswith("est"):
        yield w[:-3]
        yield w[:-3] + "e"
        if len(w) >= 4:
            yield w[:-4] + "y"
    elif w.endswith("ly"):
        yield w[:-2]
    elif w.endswith("ing"):
        yield w[:-3]
        yield w[:-3] + "e"
        if len(w) >= 4:
            yield w[:-4]


def find_base(word, headwords, folded):
    """headwords: set of exact headwords; folded: lower-case -> first headword."""
    if not word or not ("a" <= word[0] <= "z" or "A" <= word[0] <= "Z"):
        return None
    exact = "a" <= word[0] <= "z"
    for cand in base_candidates(word):
        if exact:
            if cand in headwords:
                return cand
        elif cand.lower() in folded:
            return folded[cand.lower()]
    return None
