"""The text files of the demo folder: title lists, dictionary, phrase list,
user store, settings template, review record, book-1 speaker and picture
tables, usage tips and the local help pages."""

import os
import re
import shutil
import wave

import course

DEFAULT_USER = "默认用户"

# The template set.ini: the 78 keys in the order the program reads them.
# Every practice window starts with three plays of a sentence and a pause
# of two seconds between them.
# Colours are 24-bit numbers with red in the low byte.
RED = 255
SETTINGS = [
    ("课程", [("书本", "1"), ("课文", "1"), ("名称", None)]),       # the title of book 1, lesson 1
    ("课文浏览", [("朗读次数", "3"), ("间隔时间", "2"), ("英文", "True"), ("中文", "True"),
                  ("注释", "True"), ("自动播放", "True"), ("关键词颜色", str(RED)), ("句子", "1"),
                  ("拼写框", "0"), ("英文字号", "18"), ("英文字体", "Times New Roman"),
                  ("中文字号", "11"), ("中文字体", "新宋体")]),
    ("听写练习", [("朗读次数", "3"), ("间隔时间", "2"), ("显示中文", "1"), ("词长", "True"),
                  ("解释", "False"), ("音标", "False"), ("读音", "False"), ("字母", "False"),
                  ("单词", "False"), ("整句", "False"), ("只听写关键词", "1"), ("听写模式", "1"),
                  ("句子", "1")]),
    ("全文模式", [("学习模式", "1"), ("朗读次数", "3"), ("间隔时间", "2"), ("中文", "1"),
                  ("自动播放", "False"), ("显示生词", "1"), ("生词颜色", str(RED)),
                  ("窗口最大化", "False"), ("英文字号", "14"), ("英文字体", "Times New Roman"),
                  ("中文字号", "11"), ("中文字体", "新宋体"), ("显示句子序号", "False")]),
    ("小窗口", [("朗读次数", "3"), ("间隔时间", "2"), ("句子", "1"), ("显示中文", "1"),
                ("字体颜色", "4210752"), ("背景颜色", "15201279"), ("半透明", "0"),
                ("英文字体", "16"), ("中文字体", "11"), ("英文名称", "Times New Roman"),
                ("中文名称", "新宋体")]),
    ("使用要点", [("要点%d" % k, "1") for k in range(1, 8)]),
    ("英汉互译", [("学习方式", "3")]),
    ("听写测试", [("朗读次数", "3"), ("间隔时间", "2"), ("显示中文", "1"), ("句子", "1"),
                  ("进步曲线", "1")]),
    ("生词浏览", [("单词朗读次数", "2"), ("单词间隔时间", "1"), ("句子朗读次数", "1"),
                  ("句子间隔时间", "2"), ("单词位置", "1"), ("词义缓出", "1"), ("播放模式", "1"),
                  ("单词标注色", str(RED))]),
    ("发音方式", [("播放器", "1"), ("语音", "1"), ("速度", "1"), ("自动跳转下一课", "1")]),
]


def settings_text(first_title):
    lines = []
    for section, keys in SETTINGS:
        lines.append("[%s]" % section)
        for key, value in keys:
            lines.append("%s=%s" % (key, first_title if value is None else value))
        lines.append("")
    assert sum(len(k) for _, k in SETTINGS) == 78
    return "\n".join(lines)


def load_tips():
    """data/tips.txt: "== n" opens the tips of page n; every other line is one tip."""
    pages, current = {}, None
    with open(os.path.join(course.DATA, "tips.txt"), encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            m = re.fullmatch(r"==\s*(\d+)", line)
            if m:
                current = int(m.group(1))
                pages[current] = []
            elif current is None or "$" in line:
                raise course.CourseError("tips.txt: bad line %r" % line)
            else:
                pages[current].append(line)
    return pages


def speaker_table(lessons):
    out = []
    for l in lessons:
        if l.book == 1:
            out.append("[%d]*%s*" % (l.number, "*".join(s.speaker for s in l.sentences)))
    return "".join(out) + "["       # every section, the last too, is closed by a "["


def picture_table(lessons):
    return "".join("[%d]%s" % (l.number, l.flags()) for l in lessons if l.book == 1) + "["


def write_all(out, lessons, entries, phonetics, write_936):
    first = lessons[0]
    by_book = {}
    for l in lessons:
        by_book.setdefault(l.book, []).append(l)

    for book, ls in sorted(by_book.items()):
        write_936(os.path.join(out, "Title", "%d.knt" % book), "^" + "^".join(l.full_title for l in ls) + "^")

    dictionary = "$" + "$".join("%s[%s]%s" % (e.headword, phonetics[e.headword], e.meaning)
                                for e in entries) + "$"
    write_936(os.path.join(out, "dkl.ocb"), dictionary)
    phrases = [e.headword for e in entries if e.is_phrase and e.headword.count(" ") == 1]
    write_936(os.path.join(out, "ab.scc"), "$" + "$".join(phrases) + "$")

    user = os.path.join(out, "user")
    write_936(os.path.join(user, "UserInfo.sim"), "$%s@$" % DEFAULT_USER)
    write_936(os.path.join(user, "UserIndex.sim"), "0")
    write_936(os.path.join(user, "userauto.sim"), "0")
    settings = settings_text(first.full_title)
    for folder in (out, os.path.join(user, DEFAULT_USER)):
        write_936(os.path.join(folder, "set.ini"), settings, crlf=True)
        write_936(os.path.join(folder, "review.sim"), "^")

    write_936(os.path.join(out, "Picture", "ntshru.dll"), speaker_table(lessons))
    write_936(os.path.join(out, "Picture", "pjlon.dll"), picture_table(lessons))

    for page, tips in sorted(load_tips().items()):
        write_936(os.path.join(out, "help", "%d.knt" % page), "$" + "$".join(tips) + "$")

    pages = os.path.join(course.DATA, "pages")
    for name in sorted(os.listdir(pages)):
        shutil.copyfile(os.path.join(pages, name), os.path.join(out, name))

    # The sentence window's recording before the learner has made one: a moment of quiet.
    with wave.open(os.path.join(out, "Recorder.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(b"\x00\x00" * 11025)
