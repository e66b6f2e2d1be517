#!/usr/bin/env python3
"""Builds the demo program folder from the texts under data/.

usage: build.py OUTDIR

Everything is made here: lesson texts with the times of every sentence,
British and American recordings (espeak-ng, sox, lame), the dictionary with
phonetics and word sounds, title lists, the phrase list, the user store,
settings template, usage tips, phonetic samples, interface sounds, pictures
and the local help pages. The same sources give the same folder."""

import array
import concurrent.futures
import os
import shutil
import subprocess
import sys
import time
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art      # noqa: E402
import course   # noqa: E402
import texts    # noqa: E402

DATA = course.DATA
RATE = 22050
# 64 kbit/s mono keeps lame's gapless header, so a decoder gives back exactly
# the samples that went in and the sentence times stay exact; at 48 kbit/s and
# below the decoded length no longer matches.
LAME = ["lame", "--quiet", "-m", "m", "-b", "64", "--resample", "22.05"]
ROMAN = {1: "I", 2: "II", 3: "III", 4: "IV"}
SPEED = {1: 140, 2: 145, 3: 150, 4: 155}       # words per minute, rising with the books
LEAD, GAP, TAIL = 0.6, 0.9, 0.8                # seconds of silence in a lesson recording
VOICES = (("uk", "en-gb"), ("us", "en-us"))
WORD_VOICE = "en-gb-x-rp"      # word sounds and phonetics: the British standard accent


def run(argv, **kw):
    r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (argv[0], r.returncode,
                                                  r.stderr.decode("utf-8", "replace")[-800:]))
    return r.stdout.decode("utf-8", "replace")


def write_936(path, text, crlf=False):
    """Code page 936 text (GB18030, so phonetic symbols survive too)."""
    if crlf:
        text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode("gb18030"))


def wav_frames(path):
    with wave.open(path, "rb") as w:
        if w.getframerate() != RATE or w.getnchannels() != 1 or w.getsampwidth() != 2:
            raise RuntimeError("%s: unexpected format" % path)
        return w.readframes(w.getnframes())


def write_wav(path, frames):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def silence(seconds):
    return b"\x00\x00" * int(round(seconds * RATE))


# ---------------------------------------------------------------------------
# Phonetics: espeak-ng's IPA, written the way learners' dictionaries write it.

VOWELS = set("aeiouæɑɒɔəɜɛɪʊʌɐᵻɚɘɵ")
ONSETS2 = {"pl", "pr", "bl", "br", "tr", "dr", "kl", "kr", "ɡl", "ɡr", "fl", "fr", "θr", "ʃr",
           "sp", "st", "sk", "sm", "sn", "sl", "sw", "tw", "kw", "dw", "pj", "bj", "tj", "dj",
           "kj", "ɡj", "fj", "vj", "mj", "nj", "hj", "lj", "sf", "θw", "ɡw"}
ONSETS3 = {"spr", "str", "skr", "spl", "skw", "stj", "skj", "spj"}


def _segments(word):
    """Split an IPA word into units: affricates and single symbols; length and
    stress marks stay as units of their own."""
    out, i = [], 0
    while i < len(word):
        two = word[i:i + 2]
        if two in ("tʃ", "dʒ"):
            out.append(two)
            i += 2
        else:
            out.append(word[i])
            i += 1
    return out


def _is_consonant(u):
    return u not in ("ˈ", "ˌ", "ː", "-") and not any(ch in VOWELS for ch in u)


def dictionary_ipa(raw):
    ipa = raw.strip()
    for a, b in (("ɹ", "r"), ("ɐ", "ə"), ("ᵻ", "ɪ"), ("ɛ", "e"), ("ɾ", "t"), ("ʔ", ""), ("̩", "")):
        ipa = ipa.replace(a, b)
    words = []
    for word in ipa.split():
        units = _segments(word)
        k = 0
        while k < len(units):
            if units[k] in ("ˈ", "ˌ") and k > 0:
                # Move the stress mark before the longest onset the syllable can take.
                j = k
                while j > 0 and _is_consonant(units[j - 1]):
                    j -= 1
                cons = units[j:k]
                take = 0
                for n in (3, 2, 1):
                    if len(cons) >= n:
                        cl = "".join(cons[-n:])
                        if n == 1 or (n == 2 and cl in ONSETS2) or (n == 3 and cl in ONSETS3):
                            take = n
                            break
                if take:
                    mark = units.pop(k)
                    units.insert(k - take, mark)
            k += 1
        word = "".join(units)
        # One syllable: dictionaries mark no stress.
        nuclei = 0
        prev_vowel = False
        for ch in word:
            v = ch in VOWELS
            if v and not prev_vowel:
                nuclei += 1
            if ch != "ː":
                prev_vowel = v
        if nuclei <= 1:
            word = word.replace("ˈ", "").replace("ˌ", "")
        words.append(word)
    return " ".join(words)


# The phonetic chart of the program writes the symbols of the older Chinese
# textbooks (i, u, ɔ, əː, ei, əu, ɛə …); the dictionary writes its phonetics
# with the same symbols, so a learner finds every sound of a word on the chart.
CHART_SPELLING = [("eə", "ɛə"), ("ɜː", "əː"), ("ɪ", "i"), ("ʊ", "u"), ("ɒ", "ɔ"), ("ɡ", "g")]
CHART_SYMBOLS = sorted({sym for sym, _, _, _ in art.PHONETIC_CHART}, key=len, reverse=True)


def chart_phonetic(ipa):
    """A phonetic in the chart's symbols; already charted text stays as it is."""
    for a, b in CHART_SPELLING:
        ipa = ipa.replace(a, b)
    return ipa


def off_chart(phonetic):
    """The parts of a phonetic that no chart symbol spells (stress marks and
    blanks aside); empty when all of it is on the chart."""
    rest, i = [], 0
    while i < len(phonetic):
        if phonetic[i] in "ˈˌ ":
            i += 1
            continue
        sym = next((s for s in CHART_SYMBOLS if phonetic.startswith(s, i)), None)
        if sym is None:
            rest.append(phonetic[i])
            i += 1
        else:
            i += len(sym)
    return rest


# ---------------------------------------------------------------------------
# Jobs run in parallel: each makes files and returns what the texts need.

def synth(voice, speed, text, out_wav, ipa=False):
    argv = ["espeak-ng", "-v", voice, "-s", str(speed), "-w", out_wav]
    if ipa:
        argv.append("--ipa")
    argv.append(text)
    return run(argv).strip()


def job_word(out, entry):
    folder = os.path.join(out, "words", entry.headword[0])
    os.makedirs(folder, exist_ok=True)
    wav = os.path.join(folder, entry.headword + ".wav")
    got = synth(WORD_VOICE, 130, entry.say or entry.headword, wav, ipa=True)
    phonetic = chart_phonetic(entry.ipa or dictionary_ipa(got.replace("\n", " ")))
    stray = off_chart(phonetic)
    if stray:
        raise course.CourseError("%s: phonetic [%s] has %s, which the phonetic chart lacks" % (
            entry.headword, phonetic, " ".join(stray)))
    return entry.headword, phonetic


def job_sentence(tmp, lesson, k, key, voice):
    s = lesson.sentences[k]
    variant = lesson.voice_of(s)
    v = voice + ("+" + variant if variant else "")
    path = os.path.join(tmp, "%d-%02d-%s-%02d.wav" % (lesson.book, lesson.number, key, k))
    synth(v, SPEED[lesson.book], s.plain, path)
    return path


def job_lesson_audio(tmp, out_mp3, parts):
    """Joins the sentences with pauses, then normalises and encodes.
    Returns [(start, end)] in seconds and the length of the recording."""
    frames = [silence(LEAD)]
    times = []
    pos = len(frames[0]) // 2
    for k, part in enumerate(parts):
        data = wav_frames(part)
        n = len(data) // 2
        times.append((pos / float(RATE), (pos + n) / float(RATE)))
        frames.append(data)
        pos += n
        gap = silence(GAP if k + 1 < len(parts) else TAIL)
        frames.append(gap)
        pos += len(gap) // 2
    stem = os.path.join(tmp, os.path.basename(os.path.dirname(out_mp3)) + "-" +
                        os.path.basename(out_mp3))
    joined = stem + ".join.wav"
    write_wav(joined, b"".join(frames))
    normal = stem + ".norm.wav"
    run(["sox", "-R", joined, normal, "gain", "-n", "-1.5"])
    os.makedirs(os.path.dirname(out_mp3), exist_ok=True)
    run(LAME + [normal, out_mp3])
    os.remove(joined)
    os.remove(normal)
    return times, pos / float(RATE)


# The phonetic chart's samples: the sound alone, then a word that has it.
# Columns: sample name, espeak-ng's phoneme for the British voice, the IPA
# espeak-ng must say it gives for that phoneme (a check on the phoneme
# names, whose spellings are easy to get wrong), and the word. A voiced stop
# or affricate makes no sound of its own in the synthesiser: a weak schwa
# after it carries it, as teachers say it.
PRON_SAMPLES = [
    ("p", "p", "p", "pen"), ("t", "t", "t", "ten"), ("k", "k", "k", "cat"), ("f", "f", "f", "fish"),
    ("si", "s", "s", "sun"), ("s", "T", "θ", "think"), ("ss", "S", "ʃ", "ship"), ("h", "h", "h", "hat"),
    ("tss", "tS", "tʃ", "chair"), ("ts", "ts", "ts", "cats"), ("tr", "tr", "tr", "tree"),
    ("b", "b@", "bə", "bed"), ("d", "d@", "də", "dog"), ("g", "g@", "ɡə", "go"), ("v", "v", "v", "van"),
    ("qq", "D", "ð", "this"), ("z", "z", "z", "zoo"), ("n3", "Z", "ʒ", "measure"), ("r", "r", "r", "red"),
    ("d3", "dZ@", "dʒə", "jump"), ("dz", "dz", "dz", "beds"), ("dr", "dr", "dr", "dry"),
    ("j", "j", "j", "yes"), ("w", "w", "w", "wet"), ("m", "m", "m", "man"), ("n", "n", "n", "nose"),
    ("ng", "N", "ŋ", "sing"), ("l", "l", "l", "leg"),
    ("i-sound2", "i:", "iː", "see"), ("er-sound", "3:", "ɜː", "bird"), ("a-sound2", "A:", "ɑː", "car"),
    ("o-sound2", "O:", "ɔː", "door"), ("u-sound2", "u:", "uː", "food"),
    ("i-sound", "I", "ɪ", "sit"), ("e-sound", "E", "ɛ", "bed"), ("an-sound", "a", "a", "cat"),
    ("^-sound", "V", "ʌ", "cup"), ("o-sound", "0", "ɒ", "hot"), ("u-sound", "U", "ʊ", "book"),
    ("ei", "eI", "eɪ", "day"), ("ai", "aI", "aɪ", "my"), ("oi", "OI", "ɔɪ", "boy"), ("eu", "oU", "əʊ", "go"),
    ("ao", "aU", "aʊ", "now"), ("ir", "i@", "iə", "ear"), ("er", "e@", "eə", "hair"), ("uer", "U@", "ʊə", "tour"),
]


def peak(frames):
    samples = array.array("h", frames)
    if sys.byteorder == "big":
        samples.byteswap()
    return max((abs(x) for x in samples), default=0), samples


def job_pron(out, tmp, name, phoneme, ipa, example):
    base = os.path.join(tmp, "pron-" + name)
    said = synth("en-gb", 120, "[[" + phoneme + "]]", base + "-1.wav", ipa=True)
    if said.replace("ˈ", "").replace("ˌ", "") != ipa:
        raise RuntimeError("phonetic sample %s: [[%s]] is /%s/, not /%s/" % (name, phoneme, said, ipa))
    synth("en-gb", 130, example, base + "-2.wav")
    word = wav_frames(base + "-2.wav")
    # A consonant alone comes out far quieter than the word after it: bring
    # the sound near the word's level so that it can be heard at all.
    sound_peak, samples = peak(wav_frames(base + "-1.wav"))
    word_peak, _ = peak(word)
    if sound_peak < 100:
        raise RuntimeError("phonetic sample %s: espeak-ng gave no sound for [[%s]]" % (name, phoneme))
    gain = 0.7 * word_peak / sound_peak
    samples = array.array("h", (max(-32767, min(32767, int(round(x * gain)))) for x in samples))
    if sys.byteorder == "big":
        samples.byteswap()
    sound = samples.tobytes()
    data = sound + silence(0.3) + sound + silence(0.45) + word + silence(0.2)
    write_wav(base + ".wav", data)
    target = os.path.join(out, "pron", name + ".mp3")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    run(LAME + [base + ".wav", target])
    return name


# Interface sounds: short notes (frequency, seconds, wave, volume) joined in order.
EFFECTS = {
    "soundeffect/moudown.wav": [(1250, 0.035, "sine", 0.30)],
    "soundeffect/mouup.wav": [(940, 0.030, "sine", 0.25)],
    "soundeffect/readmoudown.wav": [(660, 0.05, "sine", 0.30), (990, 0.06, "sine", 0.30)],
    "soundeffect/Type.wav": [(2400, 0.018, "square", 0.08)],
    "soundeffect/wrong.wav": [(330, 0.12, "triangle", 0.45), (247, 0.20, "triangle", 0.45)],
    "soundeffect/wordright.wav": [(880, 0.08, "sine", 0.40), (1320, 0.16, "sine", 0.40)],
    "soundeffect/wordwrong.wav": [(220, 0.16, "triangle", 0.50)],
    "soundeffect/SenDone.wav": [(523.25, 0.11, "sine", 0.40), (659.25, 0.11, "sine", 0.40),
                                (783.99, 0.26, "sine", 0.40)],
    "soundeffect/Sen100.wav": [(523.25, 0.09, "sine", 0.40), (659.25, 0.09, "sine", 0.40),
                               (783.99, 0.09, "sine", 0.40), (1046.5, 0.34, "sine", 0.45)],
    "media/wright.wav": [(784, 0.07, "sine", 0.40), (1175, 0.15, "sine", 0.40)],
    "media/type.wav": [(2000, 0.018, "square", 0.08)],
}


def job_effect(out, tmp, rel, notes):
    parts = []
    for k, (freq, secs, shape, vol) in enumerate(notes):
        p = os.path.join(tmp, "fx-%s-%d.wav" % (rel.replace("/", "_"), k))
        fade_in = min(0.004, secs / 4)
        run(["sox", "-R", "-n", "-r", str(RATE), "-c", "1", "-b", "16", p,
             "synth", "%g" % secs, shape, "%g" % freq,
             "fade", "q", "%g" % fade_in, "%g" % secs, "%g" % (secs * 0.6), "vol", "%g" % vol])
        parts.append(p)
    target = os.path.join(out, rel)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if len(parts) == 1:
        shutil.copyfile(parts[0], target)
    else:
        run(["sox", "-R"] + parts + [target])
    return rel


def job_image(out, rel, what):
    target = os.path.join(out, rel)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    run(art.image_command(target, what))
    return rel


# ---------------------------------------------------------------------------

def check_course(lessons, entries):
    books = {}
    for l in lessons:
        books.setdefault(l.book, []).append(l.number)
    for b in (1, 2, 3, 4):
        nums = books.get(b, [])
        want = [2 * i + 1 for i in range(len(nums))] if b == 1 else list(range(1, len(nums) + 1))
        if len(nums) < 3 or nums != want:
            raise course.CourseError("book %d: lessons %s (want %s, at least 3)" % (b, nums, want))
    headwords = {e.headword for e in entries}
    folded = {}
    for e in entries:
        folded.setdefault(e.headword.lower(), e.headword)
    missing = set()
    for l in lessons:
        for s in l.sentences:
            for w in course.words_of(s.english):
                if course.find_base(w, headwords, folded) is None:
                    missing.add(w)
    if missing:
        raise course.CourseError("no dictionary entry for: " + " ".join(sorted(missing)))
    titles = [l.full_title for l in lessons]
    if len(set(titles)) != len(titles):
        raise course.CourseError("lesson titles must differ")


def fmt_time(t):
    return "%.3f" % t


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: build.py OUTDIR")
    out = os.path.abspath(sys.argv[1])
    t0 = time.time()
    lessons = course.load_lessons()
    entries = course.load_dictionary()
    check_course(lessons, entries)

    tmp = os.path.join(out, ".build-tmp")
    os.makedirs(tmp, exist_ok=True)
    try:
        workers = max(2, len(os.sched_getaffinity(0)))
    except AttributeError:
        workers = max(2, os.cpu_count() or 2)
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        sentence_jobs = {}
        for l in lessons:
            for key, voice in VOICES:
                for k in range(len(l.sentences)):
                    sentence_jobs[(l.book, l.number, key, k)] = pool.submit(job_sentence, tmp, l, k, key, voice)
        word_jobs = [pool.submit(job_word, out, e) for e in entries]
        other = [pool.submit(job_pron, out, tmp, *p) for p in PRON_SAMPLES]
        other += [pool.submit(job_effect, out, tmp, rel, notes) for rel, notes in EFFECTS.items()]
        other += [pool.submit(job_image, out, rel, what) for rel, what in art.all_images(lessons)]

        audio_jobs = {}
        for l in lessons:
            for key, _ in VOICES:
                parts = [sentence_jobs[(l.book, l.number, key, k)].result() for k in range(len(l.sentences))]
                if key == "uk":
                    mp3 = os.path.join(out, "sound", str(l.book), "%d.mp3" % l.number)
                else:
                    mp3 = os.path.join(out, "sound", "第%d册" % l.book,
                                       "%s-%02d.mp3" % (ROMAN[l.book], l.number))
                audio_jobs[(l.book, l.number, key)] = pool.submit(job_lesson_audio, tmp, mp3, parts)
        phonetics = dict(j.result() for j in word_jobs)
        for j in other:
            j.result()
        timing = {k: j.result() for k, j in audio_jobs.items()}

    # Lesson texts with the sentence times of both recordings.
    for l in lessons:
        uk, uk_len = timing[(l.book, l.number, "uk")]
        us, us_len = timing[(l.book, l.number, "us")]
        records = []
        for k, s in enumerate(l.sentences):
            fields = [s.english, s.chinese, "000", " ",
                      fmt_time(uk[k][0]), fmt_time(uk[k][1]), fmt_time(us[k][0]), fmt_time(us[k][1])]
            records.append("#".join(fields))
        text = "*" + "*".join(records) + "*"
        for folder in ("book", os.path.join("user", texts.DEFAULT_USER, "book")):
            write_936(os.path.join(out, folder, str(l.book), "%d.knt" % l.number), text)

    texts.write_all(out, lessons, entries, phonetics, write_936)
    shutil.rmtree(tmp)
    print("demo folder: %d lessons, %d dictionary entries, %.1f s" % (
        len(lessons), len(entries), time.time() - t0))


if __name__ == "__main__":
    try:
        main()
    except course.CourseError as e:
        sys.exit("demo course: " + str(e))
