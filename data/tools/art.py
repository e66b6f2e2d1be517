"""Flat, simple artwork drawn with ImageMagick: window skins, button strips,
check images, course pictures, the phonetic chart and the book-1 lesson
pictures. Every picture is one `convert` call built from a small drawing
list, so the pictures come out the same on every run."""

import math
import os
import subprocess

# The program's own look: teal title bands on warm paper.
BLUE_DARK = "#1f5a66"
BLUE = "#2f7d8c"
BLUE_LIGHT = "#4f9aa8"
BODY = "#faf6ee"
BAND = "#f1eadc"
LINE = "#d9cfbd"
INK = "#2b333b"
MUTED = "#6f7a84"
WHITE = "#ffffff"
ACCENT = "#e8b04a"
SEAL = "#c84b31"
SKIN = "#f3cfa8"


def _font(pattern, known, fallback):
    """A font file: fontconfig's choice, else where Debian's packages put it."""
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", pattern],
                             capture_output=True, text=True, timeout=20).stdout.strip()
        if out and os.path.exists(out):
            return out
    except (OSError, subprocess.SubprocessError):
        pass
    for path in known:
        if os.path.exists(path):
            return path
    return fallback


NOTO = "/usr/share/fonts/opentype/noto/"
DEJAVU = "/usr/share/fonts/truetype/dejavu/"
FONT_CJK = _font("Noto Sans CJK SC", [NOTO + "NotoSansCJK-Regular.ttc"], "DejaVu-Sans")
FONT_CJK_BOLD = _font("Noto Sans CJK SC:bold", [NOTO + "NotoSansCJK-Bold.ttc"], FONT_CJK)
FONT_LATIN = _font("DejaVu Sans", [DEJAVU + "DejaVuSans.ttf"], "DejaVu-Sans")
FONT_LATIN_BOLD = _font("DejaVu Sans:bold", [DEJAVU + "DejaVuSans-Bold.ttf"], FONT_LATIN)

# No time stamps or comments in the files: the same drawing gives the same bytes.
_STABLE = ["-define", "png:exclude-chunks=date,time", "+set", "date:create",
           "+set", "date:modify", "-strip"]


def _q(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


class Canvas:
    def __init__(self, w, h, bg=WHITE):
        self.w, self.h, self.bg = w, h, bg
        self.ops = []
        self.layers = []          # gradients laid under the drawing

    # -- primitives -------------------------------------------------------
    def _style(self, fill, stroke, sw):
        self.ops.append("fill %s stroke %s stroke-width %s" % (
            _q(fill or "none"), _q(stroke or "none"), sw if stroke else 0))

    def rect(self, x0, y0, x1, y1, fill, stroke=None, sw=1):
        self._style(fill, stroke, sw)
        self.ops.append("rectangle %g,%g %g,%g" % (x0, y0, x1, y1))

    def rrect(self, x0, y0, x1, y1, r, fill, stroke=None, sw=1):
        self._style(fill, stroke, sw)
        self.ops.append("roundrectangle %g,%g %g,%g %g,%g" % (x0, y0, x1, y1, r, r))

    def circle(self, cx, cy, r, fill, stroke=None, sw=1):
        self._style(fill, stroke, sw)
        self.ops.append("circle %g,%g %g,%g" % (cx, cy, cx + r, cy))

    def ellipse(self, cx, cy, rx, ry, fill, stroke=None, sw=1, a0=0, a1=360):
        self._style(fill, stroke, sw)
        self.ops.append("ellipse %g,%g %g,%g %g,%g" % (cx, cy, rx, ry, a0, a1))

    def poly(self, pts, fill, stroke=None, sw=1):
        self._style(fill, stroke, sw)
        self.ops.append("polygon " + " ".join("%g,%g" % p for p in pts))

    def line(self, x0, y0, x1, y1, stroke, sw=1):
        self._style(None, stroke, sw)
        self.ops.append("line %g,%g %g,%g" % (x0, y0, x1, y1))

    def polyline(self, pts, stroke, sw=1):
        # Round caps and joins: ImageMagick draws spikes at sharp open ends otherwise.
        self._style(None, stroke, sw)
        self.ops.append("stroke-linecap round stroke-linejoin round polyline " +
                        " ".join("%.2f,%.2f" % p for p in pts) +
                        " stroke-linecap butt stroke-linejoin miter")

    def curve(self, p0, p1, p2, stroke, sw):
        """A quadratic Bezier stroke (open paths are closed by `path`, so sample it)."""
        pts = []
        for k in range(25):
            t = k / 24.0
            pts.append(((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                        (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]))
        self.polyline(pts, stroke, sw)

    def arc(self, cx, cy, rx, ry, a0, a1, stroke, sw=2):
        """An open elliptical arc, angles in degrees clockwise from 3 o'clock."""
        n = max(6, int(abs(a1 - a0) / 6))
        pts = [(cx + rx * math.cos(math.radians(a0 + (a1 - a0) * k / float(n))),
                cy + ry * math.sin(math.radians(a0 + (a1 - a0) * k / float(n)))) for k in range(n + 1)]
        self.polyline(pts, stroke, sw)

    def text(self, x, y, s, size, fill=INK, font=None, center=False, weight_bold=False):
        font = font or (FONT_CJK_BOLD if weight_bold else FONT_CJK)
        self.ops.append("fill %s stroke none font %s font-size %g" % (_q(fill), _q(font), size))
        if center:
            # With gravity Center the offsets count from the middle of the picture.
            self.ops.append("gravity Center text %g,%g %s gravity NorthWest" % (
                x - self.w / 2.0, y - self.h / 2.0, _q(s)))
        else:
            self.ops.append("gravity NorthWest text %g,%g %s" % (x, y, _q(s)))

    def gradient(self, x, y, w, h, top, bottom):
        self.layers.append((x, y, w, h, top, bottom))

    # -- output -----------------------------------------------------------
    def command(self, path, extra=()):
        argv = ["convert", "-size", "%dx%d" % (self.w, self.h), "xc:" + self.bg]
        for x, y, w, h, top, bottom in self.layers:
            argv += ["(", "-size", "%dx%d" % (w, h), "gradient:%s-%s" % (top, bottom), ")",
                     "-geometry", "+%d+%d" % (x, y), "-composite"]
        if self.ops:
            argv += ["-draw", "\n".join(self.ops)]
        argv += list(extra) + _STABLE + [path]
        return argv


def strip_command(frames, path):
    """A horizontal strip of equally sized canvases (the image buttons' states)."""
    argv = ["convert", "-background", "none"]
    for c in frames:
        argv += ["("] + _drop_stable(c.command("X")[1:-1]) + [")"]
    argv += ["+append"] + _STABLE + [path]
    return argv


def _drop_stable(args):
    out, i = [], 0
    while i < len(args):
        if args[i] in ("-define", "+set"):
            i += 2
            continue
        if args[i] == "-strip":
            i += 1
            continue
        out.append(args[i])
        i += 1
    return out


# ---------------------------------------------------------------------------
# Window skins

def _title_bar(c, h, title=None, title_size=13):
    c.gradient(0, 0, c.w, h, BLUE_LIGHT, BLUE_DARK)
    c.line(0, h - 0.5, c.w, h - 0.5, "#1a4c56")
    if title:
        c.text(12, (h - title_size * 1.45) / 2, title, title_size, WHITE, weight_bold=True)


def _frame(c):
    c.rect(0.5, 0.5, c.w - 1.5, c.h - 1.5, None, "#1a4c56", 1)


def _book_mark(c, x, y, s, colour=BLUE, page=WHITE):
    """A small open book: the program's emblem."""
    c.poly([(x, y + s * 0.15), (x + s * 0.5, y + s * 0.28), (x + s * 0.5, y + s),
            (x, y + s * 0.87)], page, colour, max(1, s / 24))
    c.poly([(x + s, y + s * 0.15), (x + s * 0.5, y + s * 0.28), (x + s * 0.5, y + s),
            (x + s, y + s * 0.87)], page, colour, max(1, s / 24))
    for k in range(3):
        yy = y + s * (0.42 + 0.14 * k)
        c.line(x + s * 0.1, yy, x + s * 0.4, yy + s * 0.06, LINE, max(1, s / 30))
        c.line(x + s * 0.6, yy + s * 0.06, x + s * 0.9, yy, LINE, max(1, s / 30))


def skin_main():
    c = Canvas(780, 555, BODY)
    _title_bar(c, 34)
    _book_mark(c, 12, 5, 24, WHITE, "#e3f0f2")
    c.text(44, 4, "句读", 17, WHITE, weight_bold=True)
    c.text(92, 11, "英语课文跟读练习", 11, "#e3f0f2")
    # Button column on the left, content card on the right.
    c.rect(0, 34, 122, 555, "#f3ede1")
    c.line(122.5, 34, 122.5, 555, LINE)
    c.line(8, 282, 114, 282, LINE)     # between the reading and the writing modes
    c.rrect(150, 60, 756, 500, 10, WHITE, LINE)
    c.rrect(150, 60, 756, 104, 10, "#f6f0e4")
    c.rect(150, 90, 756, 104, "#f6f0e4")
    c.line(150, 104.5, 756, 104.5, LINE)
    # A quiet picture in the card: an open book over soft waves of sound.
    for k, col in enumerate(("#d5e7ea", "#e1eeef", "#ecf4f4")):
        r = 100 + 26 * k
        c.arc(453, 320, r, r, -30, 30, col, 3)
        c.arc(453, 320, r, r, 150, 210, col, 3)
    _book_mark(c, 383, 250, 140, "#8dbcc4", "#fffdf8")
    c.rect(0, 520, 780, 555, BAND)
    c.line(0, 520.5, 780, 520.5, LINE)
    _frame(c)
    return c


def skin_window(title_h=30, band_top=500):
    """The practice windows and the lesson chooser: a blue title bar, a light
    body and a bottom band (the maximise glyph sits between the title buttons)."""
    c = Canvas(780, 555, BODY)
    _title_bar(c, title_h)
    c.rrect(732, 4, 744, 15, 1, None, WHITE, 1.5)   # maximise glyph
    c.rect(0, band_top, 780, 555, BAND)
    c.line(0, band_top + 0.5, 780, band_top + 0.5, LINE)
    _frame(c)
    return c


def skin_small(w, h, title_h=26, title=None, band=True):
    c = Canvas(w, h, BODY)
    _title_bar(c, title_h, title)
    if band:
        c.rect(0, h - 40, w, h, BAND)
        c.line(0, h - 39.5, w, h - 39.5, LINE)
    _frame(c)
    return c


def skin_login():
    c = Canvas(401, 245, BODY)
    _title_bar(c, 30)
    _book_mark(c, 20, 56, 84, BLUE, WHITE)
    c.text(62, 150, "句读", 20, BLUE_DARK, center=True, weight_bold=True)
    c.line(124.5, 46, 124.5, 200, LINE)
    c.rect(0, 206, 401, 245, BAND)
    c.line(0, 206.5, 401, 206.5, LINE)
    _frame(c)
    return c


def skin_options():
    c = Canvas(226, 175, BODY)
    _title_bar(c, 22, "播放选项", 11)
    _frame(c)
    return c


def frame_pieces():
    """Edges and corners that stretch the full-text skin when maximised."""
    out = {}
    top = Canvas(4, 30)
    top.gradient(0, 0, 4, 30, BLUE_LIGHT, BLUE_DARK)
    out["frame_top.png"] = top
    bottom = Canvas(4, 55, BAND)
    bottom.line(0, 0.5, 4, 0.5, LINE)
    bottom.line(0, 54.5, 4, 54.5, "#1a4c56")
    out["frame_bottom.png"] = bottom
    for name, x in (("frame_left.png", 0.5), ("frame_right.png", 3.5)):
        e = Canvas(4, 4, BODY)
        e.line(x, 0, x, 4, "#1a4c56")
        out[name] = e
    tr = Canvas(30, 30)
    tr.gradient(0, 0, 30, 30, BLUE_LIGHT, BLUE_DARK)
    tr.line(29.5, 0, 29.5, 30, "#1a4c56")
    out["frame_topright.png"] = tr
    for name, x in (("frame_bottomleft.png", 0.5), ("frame_bottomright.png", 29.5)):
        b = Canvas(30, 55, BAND)
        b.line(0, 0.5, 30, 0.5, LINE)
        b.line(0, 54.5, 30, 54.5, "#1a4c56")
        b.line(x, 0, x, 55, "#1a4c56")
        out[name] = b
    return out


def curve_panel():
    c = skin_small(406, 270, 28, None, band=False)
    return c


def curve_plot():
    c = Canvas(384, 182, WHITE)
    for k in range(1, 5):
        y = 182 * k / 5.0
        c.line(0, y, 384, y, "#efe8da")
    for k in range(1, 8):
        x = 384 * k / 8.0
        c.line(x, 0, x, 182, "#f5f0e6")
    c.rect(0.5, 0.5, 382.5, 180.5, None, LINE)
    return c


# ---------------------------------------------------------------------------
# Image buttons: five states side by side (normal, hover, pressed, disabled, focus).

def _button_frame(w, h, fill_top, fill_bottom, border, r=5, inset=0):
    c = Canvas(w, h, "none")
    c.rrect(0.5 + inset, 0.5 + inset, w - 1.5 - inset, h - 1.5 - inset, r, fill_bottom, border, 1)
    c.rrect(1.5 + inset, 1.5 + inset, w - 2.5 - inset, h / 2.0, max(1, r - 1), fill_top)
    return c


def button_strip(w, h, r=5):
    states = [
        ("#fffdf8", "#efe7d8", "#bfb29b"),     # normal
        ("#ffffff", "#dcecee", BLUE),          # hover
        ("#c5e0e4", "#b3d5db", BLUE_DARK),     # pressed
        ("#f3f4f5", "#e9ebed", "#c3c8ce"),     # disabled
        ("#fffdf8", "#efe7d8", ACCENT),        # focus
    ]
    return [_button_frame(w, h, t, b, e, r) for t, b, e in states]


def glyph_strip(w, h, kind):
    """Title-bar buttons: close, minimise, maximise, restore, help."""
    frames = []
    looks = [(None, WHITE), ("#4f9aa8", WHITE), ("#1a4c56", WHITE), (None, "#9fc3ca"), ("#3f8c9a", WHITE)]
    if kind == "close":
        looks = [(None, WHITE), ("#d94f3d", WHITE), ("#b03a2b", WHITE), (None, "#9fc3ca"), ("#c8503d", WHITE)]
    for bg, ink in looks:
        c = Canvas(w, h, "none")
        if bg:
            c.rrect(0.5, 0.5, w - 1.5, h - 1.5, 3, bg)
        cx, cy = w / 2.0, h / 2.0
        if kind == "close":
            c.line(cx - 4, cy - 4, cx + 4, cy + 4, ink, 1.8)
            c.line(cx - 4, cy + 4, cx + 4, cy - 4, ink, 1.8)
        elif kind == "min":
            c.line(cx - 5, cy + 4, cx + 5, cy + 4, ink, 2)
        elif kind == "max":
            c.rect(cx - 5, cy - 4, cx + 5, cy + 4, None, ink, 1.5)
        elif kind == "restore":
            c.rect(cx - 3, cy - 5, cx + 5, cy + 2, None, ink, 1.2)
            c.rect(cx - 5, cy - 2, cx + 3, cy + 5, "none", ink, 1.2)
        elif kind == "help":
            c.text(cx, cy - 1, "?", h * 0.7, ink, FONT_LATIN_BOLD, center=True)
        frames.append(c)
    return frames


def scroll_pieces():
    up, down = [], []
    for bg in ("#f3ede1", "#e3f0f2", "#c5e0e4", "#f0f1f2", "#f3ede1"):
        for lst, pts in ((up, [(8, 5), (3, 11), (13, 11)]), (down, [(3, 6), (13, 6), (8, 12)])):
            c = Canvas(17, 17, "none")
            c.rrect(0.5, 0.5, 15.5, 15.5, 3, bg, LINE)
            c.poly(pts, BLUE_DARK)
            lst.append(c)
    track = Canvas(17, 4, "#f3ede1")
    track.line(0.5, 0, 0.5, 4, LINE)
    track.line(15.5, 0, 15.5, 4, LINE)
    thumb = Canvas(17, 40, "none")
    thumb.rrect(1.5, 0.5, 14.5, 38.5, 5, "#cfc3ab", "#bfb29b")
    return up, down, track, thumb


# ---------------------------------------------------------------------------
# Small images the windows load by name.

def check_image(on, size=15):
    c = Canvas(size, size, "none")
    c.rrect(0.5, 0.5, size - 1.5, size - 1.5, 3, WHITE if not on else BLUE, BLUE_DARK if on else "#bfb29b")
    if on:
        c.polyline([(3.5, size / 2.0), (size / 2.0 - 1, size - 4.5), (size - 3.5, 3.5)], WHITE, 2)
    return c


def option_image(on, size=15):
    c = Canvas(size, size, "none")
    m = size / 2.0 - 0.5
    c.circle(m, m, m - 0.5, WHITE, BLUE_DARK if on else "#bfb29b")
    if on:
        c.circle(m, m, m - 4, BLUE)
    return c


def book_icon(current):
    c = Canvas(49, 49, BODY)
    if current:
        c.rrect(1, 1, 47, 47, 8, "#fbeee0", ACCENT, 2)
    cover = SEAL if current else BLUE
    c.rrect(12, 7, 38, 42, 3, cover, "#1a4c56" if not current else "#8f3522")
    c.rect(14, 9, 16, 40, "#ffffff40")
    c.rect(20, 14, 34, 22, WHITE)
    c.line(22, 17, 32, 17, LINE)
    c.line(22, 19.5, 30, 19.5, LINE)
    c.rect(13, 40, 37, 44, "#f7f2e8", "#1a4c56" if not current else "#8f3522")
    return c


# ---------------------------------------------------------------------------
# The phonetic chart: the 48 symbol buttons under their hot spots.

PHONETIC_CHART = [
    ("p", 2805, 1005, 570), ("t", 3405, 1005, 570), ("k", 3990, 1005, 570), ("f", 4590, 1005, 570),
    ("s", 5205, 1005, 570), ("θ", 5805, 1005, 570), ("ʃ", 6405, 1005, 570), ("h", 7035, 1005, 570),
    ("tʃ", 2790, 1560, 570), ("ts", 3405, 1560, 570), ("tr", 3975, 1560, 570),
    ("b", 2805, 2190, 570), ("d", 3390, 2190, 570), ("g", 3990, 2190, 570), ("v", 4590, 2190, 570),
    ("ð", 5205, 2190, 570), ("z", 5805, 2190, 570), ("ʒ", 6405, 2190, 570), ("r", 7035, 2190, 570),
    ("dʒ", 2790, 2775, 570), ("dz", 3375, 2760, 570), ("dr", 3975, 2775, 570),
    ("j", 2790, 3330, 570), ("w", 3375, 3330, 570), ("m", 3975, 3330, 570), ("n", 4590, 3315, 570),
    ("ŋ", 5190, 3330, 570), ("l", 5790, 3330, 570),
    ("iː", 2790, 4200, 570), ("əː", 3390, 4170, 570), ("ɑː", 4005, 4170, 570), ("ɔː", 4620, 4170, 570),
    ("uː", 5205, 4185, 570),
    ("i", 2790, 4845, 570), ("e", 3392, 4845, 570), ("æ", 3994, 4845, 570), ("ə", 4610, 4845, 570),
    ("ʌ", 5198, 4845, 570), ("ɔ", 5800, 4845, 570), ("u", 6405, 4845, 570),
    ("ei", 2790, 5460, 585), ("ai", 3390, 5460, 585), ("ɔi", 3990, 5460, 585), ("əu", 4590, 5460, 585),
    ("au", 5205, 5460, 585), ("iə", 5805, 5460, 585), ("ɛə", 6405, 5460, 585), ("uə", 7005, 5460, 585),
]


def phonetic_chart():
    c = Canvas(540, 450, BODY)
    c.gradient(0, 0, 540, 44, "#ffffff", "#f1eadc")
    c.line(0, 44.5, 540, 44.5, LINE)
    c.text(16, 9, "英语音标", 18, BLUE_DARK, weight_bold=True)
    c.text(400, 16, "点击按钮可发音", 11, MUTED)
    groups = [  # label, top, bottom (pixels), colour
        ("清辅音", 64, 140, "#e3f0f2"), ("浊辅音", 143, 219, "#e3f0f2"), ("其他辅音", 220, 260, "#e3f0f2"),
        ("长元音", 275, 316, "#f8ead3"), ("短元音", 318, 358, "#f8ead3"), ("双元音", 360, 400, "#f8ead3"),
    ]
    c.text(18, 52, "全部音标", 12, INK, weight_bold=True)
    c.rrect(14, 72, 52, 262, 6, "#e3f0f2")
    c.text(33, 167, "辅音", 14, BLUE_DARK, center=True, weight_bold=True)
    c.rrect(14, 272, 52, 402, 6, "#f5e0c0")
    c.text(33, 337, "元音", 14, "#a35f16", center=True, weight_bold=True)
    for label, top, bottom, colour in groups:
        c.rrect(60, top + 4, 176, bottom - 2, 5, colour)
        c.text(118, (top + bottom) / 2.0 + 1, label, 12, INK, center=True)
    for sym, left, top, width in PHONETIC_CHART:
        x, y, w, h = left / 15.0, top / 15.0, width / 15.0, 525 / 15.0
        vowel = top >= 4000
        c.rrect(x + 1, y + 1, x + w - 2, y + h - 2, 5, "#fffaf2" if vowel else WHITE,
                "#d3a064" if vowel else "#bfb29b", 1.2)
        c.text(x + w / 2.0, y + h / 2.0 - 1, sym, 17 if len(sym) < 3 else 15, INK, FONT_LATIN, center=True)
    return c


# ---------------------------------------------------------------------------
# Book-1 lesson pictures: people and a few places, drawn flat.

PEOPLE = {
    # shirt, trousers/skirt, hair colour, hair style, height
    "Tom": ("#3f7fc4", "#3a4654", "#8a5a2b", "short", 1.0),
    "Li Ming": ("#4aa267", "#2f3a46", "#1f1f1f", "short", 1.0),
    "Lucy": ("#e0728e", "#e0728e", "#e6b84c", "long", 0.98),
    "Shopkeeper": ("#f4f4f0", "#5b6572", "#9a9a9a", "short", 1.12),
    "Mum": ("#8d63b8", "#5a4a78", "#6b3f22", "long", 1.12),
}


def person(c, name, x, ground, facing=1, label=True, s=1.0):
    shirt, legs, hair, style, tall = PEOPLE[name]
    s *= tall
    head_r = 15 * s
    body_h = 46 * s
    leg_h = 34 * s
    top_body = ground - leg_h - body_h
    hy = top_body - head_r + 2 * s
    # legs (or skirt)
    if style == "long" and name == "Lucy":
        c.poly([(x - 14 * s, top_body + body_h - 6 * s), (x + 14 * s, top_body + body_h - 6 * s),
                (x + 20 * s, ground - 16 * s), (x - 20 * s, ground - 16 * s)], shirt)
        c.rect(x - 8 * s, ground - 16 * s, x - 4 * s, ground, SKIN)
        c.rect(x + 4 * s, ground - 16 * s, x + 8 * s, ground, SKIN)
    else:
        c.rrect(x - 11 * s, top_body + body_h - 6 * s, x - 1 * s, ground, 3 * s, legs)
        c.rrect(x + 1 * s, top_body + body_h - 6 * s, x + 11 * s, ground, 3 * s, legs)
    c.rrect(x - 13 * s, ground - 4 * s, x - 1 * s, ground + 2 * s, 2 * s, "#2a2a2a")
    c.rrect(x + 1 * s, ground - 4 * s, x + 13 * s, ground + 2 * s, 2 * s, "#2a2a2a")
    # arms and body
    c.rrect(x - 21 * s, top_body + 4 * s, x - 12 * s, top_body + body_h - 4 * s, 4 * s, shirt, "#00000022")
    c.rrect(x + 12 * s, top_body + 4 * s, x + 21 * s, top_body + body_h - 4 * s, 4 * s, shirt, "#00000022")
    c.circle(x - 16.5 * s, top_body + body_h - 2 * s, 4 * s, SKIN)
    c.circle(x + 16.5 * s, top_body + body_h - 2 * s, 4 * s, SKIN)
    c.rrect(x - 15 * s, top_body, x + 15 * s, top_body + body_h, 8 * s, shirt, "#00000030")
    if name == "Shopkeeper":       # apron
        c.rrect(x - 11 * s, top_body + 10 * s, x + 11 * s, top_body + body_h + 8 * s, 3 * s, "#7fb3d9")
    # head and hair
    if style == "long":
        c.rrect(x - head_r - 2 * s, hy - 4 * s, x + head_r + 2 * s, hy + head_r + 12 * s, 8 * s, hair)
    c.circle(x, hy, head_r, SKIN)
    c.ellipse(x, hy - 5 * s, head_r + 1.5 * s, head_r * 0.75, hair, None, 1, 180, 360)
    c.poly([(x - head_r - 1 * s, hy - 5 * s), (x + head_r + 1 * s, hy - 5 * s),
            (x + head_r * 0.2 * facing, hy - 1 * s)], hair)
    ex = 4.5 * s
    c.circle(x - ex + 2 * s * facing, hy + 1 * s, 1.7 * s, "#2a2a2a")
    c.circle(x + ex + 2 * s * facing, hy + 1 * s, 1.7 * s, "#2a2a2a")
    c.arc(x + 2 * s * facing, hy + 5 * s, 5 * s, 3.5 * s, 20, 160, "#b5523b", 1.6 * s)
    c.circle(x - 9 * s + 2 * s * facing, hy + 5 * s, 2.2 * s, "#f2a9a0")
    c.circle(x + 9 * s + 2 * s * facing, hy + 5 * s, 2.2 * s, "#f2a9a0")
    if label:
        c.text(x, ground + 12, name, 11, INK, FONT_LATIN, center=True)


def _sky(c, ground):
    c.gradient(0, 0, c.w, ground, "#cfe6fb", "#eef7ff")
    c.rect(0, ground, c.w, c.h, "#cfe3b8")
    c.line(0, ground, c.w, ground, "#a9c98f", 2)


def _cloud(c, x, y, s=1.0):
    for dx, dy, r in ((0, 0, 12), (14, -6, 15), (30, 0, 12), (15, 4, 13)):
        c.circle(x + dx * s, y + dy * s, r * s, WHITE)


def scene_gate(c, people):
    ground = 168
    _sky(c, ground)
    _cloud(c, 52, 36)
    _cloud(c, 290, 28, 0.8)
    c.rect(150, 52, 350, ground, "#f1dcc0", "#c9a77f")
    c.poly([(140, 56), (250, 22), (360, 56)], "#c7634a")
    c.rrect(206, 62, 294, 80, 3, WHITE, "#c9a77f")
    c.text(250, 71, "SCHOOL", 11, "#8a4b36", FONT_LATIN_BOLD, center=True)
    for wx in (166, 196, 282, 312):
        for wy in (92, 124):
            c.rect(wx, wy, wx + 20, wy + 18, "#bfe0f6", "#c9a77f")
    c.rect(236, 120, 264, ground, "#9b6b43")
    c.rect(120, 96, 134, ground, "#b7b7b7")
    c.rect(366, 96, 380, ground, "#b7b7b7")
    c.circle(60, 130, 26, "#7fb661")
    c.rect(57, 140, 63, ground, "#8b5e3c")
    _place(c, people, ground + 18, (96, 196))


def scene_classroom(c, people):
    c.rect(0, 0, c.w, c.h, "#f6efe3")
    c.rect(0, 160, c.w, c.h, "#d9c3a2")
    c.rrect(96, 22, 300, 106, 4, "#2f5d4a", "#7a5a3a", 4)
    c.text(198, 48, "Class Three", 15, "#f5f5f5", FONT_LATIN, center=True)
    c.text(198, 78, "Welcome!", 13, "#f5e7a1", FONT_LATIN, center=True)
    c.rect(310, 28, 350, 86, "#bfe0f6", "#a58460", 2)
    for dx in (20, 250):
        c.rect(dx, 132, dx + 90, 142, "#b07a4a")
        c.rect(dx + 6, 142, dx + 12, 176, "#8b5e3c")
        c.rect(dx + 78, 142, dx + 84, 176, "#8b5e3c")
    _place(c, people, 190, (150, 230))


def scene_shop(c, people):
    c.rect(0, 0, c.w, c.h, "#fbf3e4")
    c.rect(0, 0, c.w, 26, "#e27d60")
    for k in range(0, c.w, 30):
        c.rect(k, 0, k + 15, 26, "#f4a582")
    c.rect(0, 26, c.w, 30, "#c4603f")
    for sy in (50, 96):
        c.rect(20, sy + 30, 340, sy + 34, "#b98a5a")
    fruit = [("#d9413c", 30), ("#8cc152", 110), ("#f4c542", 190), ("#e8822f", 270)]
    for col, fx in fruit:
        for k in range(4):
            c.circle(fx + 12 + k * 14, 72, 7, col, "#00000030")
            c.circle(fx + 19 + k * 14, 118, 7, col, "#00000030")
    c.rect(0, 196, c.w, c.h, "#e6d3b3")
    ground = 198
    _place(c, people, ground, (110, 260))
    c.rect(40, 150, 190, 200, "#c58b57", "#8b5e3c")
    c.rect(40, 146, 190, 152, "#8b5e3c")


def scene_fruit(c, people):
    c.rect(0, 0, c.w, c.h, "#fdf7ec")
    c.rect(0, 150, c.w, c.h, "#e9d5b5")
    c.ellipse(110, 150, 80, 22, "#b98a5a", "#8b5e3c")
    c.rect(30, 128, 190, 150, "#c8955f")
    for k, (ax, ay) in enumerate(((70, 118), (96, 114), (122, 118), (148, 114), (84, 100), (112, 98), (138, 100))):
        c.circle(ax, ay, 13, "#d9413c", "#a82e2a")
        c.line(ax, ay - 13, ax + 2, ay - 19, "#6b4a2b", 2)
        c.ellipse(ax + 6, ay - 17, 5, 2.5, "#6aa84f")
    for k in range(3):
        bx, by = 236 + k * 14, 58 + k * 12
        pts = ((bx, by), (bx + 30, by + 44), (bx + 88, by + 30))
        c.curve(*pts, "#c99a1c", 17)
        c.curve(*pts, "#f6cd4c", 13)
        c.circle(bx - 1, by - 1, 4, "#6b4a2b")
    c.rrect(222, 150, 334, 186, 5, WHITE, "#8ea8c6")
    c.text(278, 168, "£2 a kilo", 14, INK, FONT_LATIN_BOLD, center=True)


def scene_bedroom(c, people):
    c.rect(0, 0, c.w, c.h, "#eaf2fb")
    c.rect(0, 170, c.w, c.h, "#cdb79a")
    c.rect(220, 24, 300, 94, "#ffe9a8", "#9b7b55", 3)
    c.circle(262, 56, 14, "#f5b930")
    c.line(260, 24, 260, 94, "#9b7b55", 2)
    c.line(220, 59, 300, 59, "#9b7b55", 2)
    c.rrect(20, 110, 200, 172, 6, "#7aa6d6")
    c.rrect(20, 96, 34, 180, 3, "#8b5e3c")
    c.rrect(186, 120, 200, 180, 3, "#8b5e3c")
    c.rrect(36, 104, 86, 124, 8, WHITE)
    # a sleepy Tom under the covers
    c.circle(70, 102, 14, SKIN)
    c.ellipse(70, 96, 15, 10, "#8a5a2b", None, 1, 180, 360)
    c.arc(64, 104, 3, 1.5, 0, 180, "#2a2a2a", 1.4)
    c.arc(76, 104, 3, 1.5, 0, 180, "#2a2a2a", 1.4)
    c.rrect(50, 112, 196, 164, 8, "#5e8fc4")
    c.text(110, 86, "z z z", 12, MUTED, FONT_LATIN_BOLD)
    people = [p for p in people if p != "Tom"]
    _place(c, people, 196, (300, 300))
    c.text(112, 190, "Tom", 11, INK, FONT_LATIN, center=True)


def scene_clock(c, people):
    c.rect(0, 0, c.w, c.h, "#f4f7fb")
    cx, cy, r = 180, 104, 78
    c.circle(cx, cy + 4, r, "#d7dee7")
    c.circle(cx, cy, r, WHITE, BLUE_DARK, 6)
    for k in range(12):
        a = math.radians(k * 30)
        x0, y0 = cx + math.sin(a) * (r - 10), cy - math.cos(a) * (r - 10)
        x1, y1 = cx + math.sin(a) * (r - 20 if k % 3 == 0 else r - 15), cy - math.cos(a) * (r - 20 if k % 3 == 0 else r - 15)
        c.line(x0, y0, x1, y1, INK, 4 if k % 3 == 0 else 2)
    # twenty to eight: minute hand on 8, hour hand two thirds of the way to 8
    for deg, length, width, col in ((7 * 30 + 20, r - 40, 8, INK), (240, r - 18, 4, ACCENT)):
        a = math.radians(deg)
        c.line(cx, cy, cx + math.sin(a) * length, cy - math.cos(a) * length, col, width)
    c.circle(cx, cy, 6, ACCENT)
    c.rrect(282, 150, 346, 182, 6, INK)
    c.text(314, 166, "7:40", 17, "#9be39b", FONT_LATIN_BOLD, center=True)


def scene_bus(c, people):
    ground = 176
    _sky(c, ground)
    c.rect(0, ground, c.w, c.h, "#9aa3ad")
    for k in range(10, c.w, 60):
        c.rect(k, ground + 18, k + 30, ground + 22, WHITE)
    _cloud(c, 280, 32, 0.9)
    c.rrect(150, 70, 340, 166, 12, "#d8473d", "#9e2f28", 2)
    for wx in (162, 200, 238, 276):
        c.rrect(wx, 82, wx + 30, 112, 3, "#cde7f7")
    c.rect(314, 82, 332, 150, "#cde7f7", "#9e2f28")
    c.rect(150, 124, 340, 130, "#f4c542")
    for wx in (190, 300):
        c.circle(wx, 166, 15, "#333")
        c.circle(wx, 166, 6, "#bbb")
    c.rect(40, 80, 44, ground, "#707a84")
    c.rrect(26, 62, 60, 84, 4, "#3a78b8")
    c.text(43, 73, "BUS", 10, WHITE, FONT_LATIN_BOLD, center=True)
    _place(c, people, ground + 4, (100, 100), s=0.82)


SCENES = {
    "gate": scene_gate, "classroom": scene_classroom, "shop": scene_shop, "fruit": scene_fruit,
    "bedroom": scene_bedroom, "clock": scene_clock, "bus": scene_bus,
}


def _place(c, people, ground, xs, s=1.0):
    if not people:
        return
    left, right = xs
    if len(people) == 1:
        spots = [(left + right) / 2.0]
    else:
        spots = [left + (right - left) * k / (len(people) - 1.0) for k in range(len(people))]
    for k, (name, x) in enumerate(zip(people, spots)):
        facing = 1 if k == 0 and len(people) > 1 else -1 if len(people) > 1 else 1
        person(c, name, x, ground, facing, True, s)


def lesson_picture(scene, people):
    c = Canvas(360, 220, WHITE)
    SCENES[scene](c, people)
    c.rect(0.5, 0.5, 358.5, 218.5, None, LINE)
    return c


# ---------------------------------------------------------------------------

def all_images(course_lessons):
    """(relative path, canvas or strip) for every picture of the folder."""
    out = []
    B = "Bitmap/"
    out.append((B + "checked.bmp", check_image(True, 15)))
    out.append((B + "unchecked.bmp", check_image(False, 15)))
    out.append((B + "check_1.bmp", check_image(True, 13)))
    out.append((B + "check_0.bmp", check_image(False, 13)))
    out.append((B + "Allcheck_1.bmp", check_image(True, 15)))
    out.append((B + "Allcheck_0.bmp", check_image(False, 15)))
    out.append((B + "option_1.bmp", option_image(True)))
    out.append((B + "option_0.bmp", option_image(False)))
    out.append((B + "book.jpg", book_icon(False)))
    out.append((B + "curbook.jpg", book_icon(True)))
    out.append((B + "skin_main.png", skin_main()))
    out.append((B + "skin_window.png", skin_window()))
    out.append((B + "skin_login.png", skin_login()))
    out.append((B + "skin_tips.png", skin_small(336, 220, 26)))
    out.append((B + "skin_dialog.png", skin_small(355, 219, 26)))
    out.append((B + "skin_options.png", skin_options()))
    out.append((B + "skin_curve.png", curve_panel()))
    out.append((B + "curve_plot.png", curve_plot()))
    out.append((B + "pron_chart.png", phonetic_chart()))
    for name, canvas in frame_pieces().items():
        out.append((B + name, canvas))
    out.append((B + "button.png", button_strip(91, 29)))
    out.append((B + "button_small.png", button_strip(60, 24, 4)))
    out.append((B + "button_wide.png", button_strip(120, 29)))
    out.append((B + "title_close.png", glyph_strip(21, 19, "close")))
    out.append((B + "title_min.png", glyph_strip(20, 19, "min")))
    out.append((B + "title_max.png", glyph_strip(20, 19, "max")))
    out.append((B + "title_restore.png", glyph_strip(20, 19, "restore")))
    out.append((B + "title_help.png", glyph_strip(19, 19, "help")))
    up, down, track, thumb = scroll_pieces()
    out.append((B + "scroll_up.png", up))
    out.append((B + "scroll_down.png", down))
    out.append((B + "scroll_track.png", track))
    out.append((B + "scroll_thumb.png", thumb))
    for lesson in course_lessons:
        if lesson.book != 1:
            continue
        for m, (place, scene, people) in enumerate(sorted(lesson.pictures)):
            out.append(("Picture/%d/%d.gif" % (lesson.number, m), lesson_picture(scene, people)))
    return out


def image_command(path, what):
    """The command that writes one picture (a canvas, or a strip of canvases)."""
    if isinstance(what, list):
        return strip_command(what, path)
    fmt = ""
    if path.endswith(".bmp"):
        fmt = "BMP3:"
        return what.command(fmt + path, ["-background", BODY, "-flatten", "-type", "TrueColor"])
    if path.endswith(".jpg"):
        return what.command(path, ["-quality", "92", "-sampling-factor", "1x1"])
    if path.endswith(".gif"):
        return what.command(path, ["-colors", "96", "+dither"])
    return what.command(path)
