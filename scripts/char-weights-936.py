#!/usr/bin/env python3
"""Writes src/platform/CharWeights936.cpp: for every double-byte code of code
page 936, how many bits a character of it costs in Chinese text (-log2 of how
often it comes), which the choice of a plain text file's form weighs its two
readings by (TextCodec.cpp).

Hanzi: the word frequencies of jieba's dictionary (Debian's python3-jieba),
counted per character, for simplified Chinese; the same words turned into
traditional characters by OpenCC (Debian's opencc, s2tw), for traditional
Chinese. A character costs what it costs in the form where it is commoner.
Punctuation, full-width forms, kana and the other rows of symbols have no
counts there: they get fixed costs by their kind, below. A code that is no
character, or a character neither count holds, costs the most.

  python3 scripts/char-weights-936.py           writes the table again
  python3 scripts/char-weights-936.py --check   fails when it is not up to date

Only a developer who changes the weights runs it; the build needs neither
package.
"""
import collections
import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src/platform/CharWeights936.cpp")
JIEBA = "/usr/lib/python3/dist-packages/jieba/dict.txt"

MOST = 25  # bits of a code that is no character, or a character never counted
LEAST = 4

# Symbols by kind, in bits. The commas, stops and quotes of Chinese text are
# about as common as its commonest hanzi; other punctuation as a common
# hanzi; the rest as rare ones.
COMMON_PUNCTUATION = "，。、“”：；？！（）"
PUNCTUATION = "‘’《》…—·「」『』【】〈〉〔〕～．"


def symbol_cost(ch, lead):
    if ch in COMMON_PUNCTUATION:
        return 7
    if ch in PUNCTUATION:
        return 9
    if lead == 0xA3:  # full-width digits, letters and signs
        return 13
    if lead in (0xA4, 0xA5):  # kana
        return 13
    if lead in (0xA1, 0xA2, 0xA6, 0xA7, 0xA8):  # signs, numbers, Greek, Cyrillic, pinyin
        return 15
    return 18  # box drawing and GBK's own symbols


def frequencies():
    words = []
    with open(JIEBA, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2:
                words.append((parts[0], int(parts[1])))
    traditional = subprocess.run(["opencc", "-c", "s2tw.json"], input="\n".join(w for w, _ in words),
                                 capture_output=True, text=True, check=True).stdout.split("\n")
    if len(traditional) < len(words):
        sys.exit("opencc gave fewer lines than it was given")
    simp, trad = collections.Counter(), collections.Counter()
    for (word, n), tword in zip(words, traditional):
        for ch in word:
            simp[ch] += n
        for ch in tword:
            trad[ch] += n
    ts, tt = sum(simp.values()), sum(trad.values())
    bits = {}
    for ch in set(simp) | set(trad):
        p = max(simp[ch] / ts, trad[ch] / tt)
        bits[ch] = max(LEAST, min(MOST - 1, round(-math.log2(p))))
    return bits


def table(bits):
    rows = []
    for lead in range(0x81, 0xFF):
        row = []
        for trail in range(0x40, 0xFF):
            cost = MOST
            if trail != 0x7F:
                try:
                    ch = bytes([lead, trail]).decode("gbk")
                except UnicodeDecodeError:
                    ch = None
                if ch is not None and len(ch) == 1:
                    if "\u4e00" <= ch <= "\u9fff" or "\uf900" <= ch <= "\ufaff":
                        cost = bits.get(ch, MOST)
                    elif not ("\ue000" <= ch <= "\uf8ff"):  # not a private use code
                        cost = symbol_cost(ch, lead)
            row.append(chr(ord("A") + cost))
        rows.append("".join(row))
    return rows


def source(rows):
    out = [
        "// Written by scripts/char-weights-936.py: do not edit. How many bits each",
        "// double-byte character of code page 936 costs in Chinese text, as the letter",
        "// 'A' + bits, one row of trail bytes 40..FE for each lead byte 81..FE.",
        "// The counts come from jieba's dictionary (simplified) and the same words in",
        "// traditional characters (OpenCC); see the script for the symbols.",
        '#include "platform/CharWeights936.h"',
        "",
        "namespace platform {",
        "",
        "const char CharWeights936[126][192] = {",
    ]
    for lead, row in zip(range(0x81, 0xFF), rows):
        out.append('    "%s", // %02X' % (row, lead))
    out += ["};", "", "} // namespace platform", ""]
    return "\n".join(out)


def main():
    text = source(table(frequencies()))
    if "--check" in sys.argv[1:]:
        with open(OUT, encoding="utf-8") as f:
            if f.read() != text:
                sys.exit("src/platform/CharWeights936.cpp is not what scripts/char-weights-936.py writes")
        return
    with open(OUT, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
