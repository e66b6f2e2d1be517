/*
 * Turns a lesson's text into positioned labels, and edited labels back into text. LayOutLesson
 * picks the style for a window and mode and runs a Builder, which fills the templates, cuts the
 * text into records, flows each record's words and places its tail and what hangs on it. Indexes
 * are shared: a word, its underline and its cover have one index, as do a record tail, its note
 * marker, Chinese line and band. The handlers further down change labels in place, and
 * RebuildLessonText writes marks and notes back only from a complete layout whose mode allows it.
 */
#include "lessons/LessonLayout.h"
#include "lessons/LayoutTables.h"
#include "lessons/WordLabels.h"
#include "platform/TextMeasure.h"
#include "platform/VbText.h"
#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace lessons {

// ---- the model -------------------------------------------------------------

LabelArray &LessonLayout::array(LayoutArray a)
{
    switch (a) {
    case LayoutArray::Pictures: return pictures;
    case LayoutArray::Chinese: return chinese;
    case LayoutArray::Words: return words;
    case LayoutArray::Underlines: return underlines;
    case LayoutArray::Covers: return covers;
    case LayoutArray::Bands: return bands;
    case LayoutArray::Numbers: return numbers;
    case LayoutArray::PlayButtons: return playButtons;
    case LayoutArray::NoteMarkers: return noteMarkers;
    case LayoutArray::Speakers: return speakers;
    }
    // Reached only by a value outside the enumerators, so that the function still returns a
    // reference.
    return words;
}

const LabelArray &LessonLayout::array(LayoutArray a) const
{
    // The non-const overload only picks a member and changes nothing, and its result goes out as
    // const again, so one switch serves both.
    return const_cast<LessonLayout *>(this)->array(a);
}

ItemKind LessonLayout::kind(LayoutArray a, int index) const
{
    // Index 0 is the template and not an item of the lesson, so it has no kind.
    if (index < 1 || !array(a).exists(index)) return ItemKind::None;
    switch (a) {
    case LayoutArray::Words: {
        const LabelItem &it = words[index];
        // Tested before the caption: a tail holds raw record text, which must not be taken for a
        // word or punctuation.
        if (it.recordTail) return ItemKind::RecordTail;
        if (IsWordToken(it.caption)) return ItemKind::Word;
        return it.caption.trimmed().isEmpty() ? ItemKind::Blank : ItemKind::Punctuation;
    }
    case LayoutArray::Pictures: return ItemKind::Picture;
    case LayoutArray::Chinese: return ItemKind::ChineseLine;
    case LayoutArray::Underlines: return ItemKind::Underline;
    case LayoutArray::Covers: return ItemKind::Cover;
    case LayoutArray::Bands: return ItemKind::Band;
    case LayoutArray::Numbers: return ItemKind::Number;
    case LayoutArray::PlayButtons: return ItemKind::PlayButton;
    case LayoutArray::NoteMarkers: return ItemKind::NoteMarker;
    case LayoutArray::Speakers: return ItemKind::Speaker;
    }
    return ItemKind::None;
}

// Counts record tails, so a record without English counts as a sentence too, although it gets no
// number in the column.
int LessonLayout::sentenceCount() const
{
    int n = 0;
    for (int i = 1; i <= words.ubound(); ++i)
        if (words.exists(i) && words[i].recordTail) ++n;
    return n;
}

namespace {

// ---- the lesson text -------------------------------------------------------

// One record: its English and the rest of it, from the first "#" through
// the closing "*". A record without "#" keeps all of itself in the rest, so
// that it comes back as it was. The positions (0-based) say where both stand
// in the lesson text, so that a change goes back to its own place.
struct Record {
    QString english;
    QString rest;
    qsizetype englishAt = 0;
    qsizetype restAt = 0;
};

struct RecordWalk {
    QVector<Record> records;
    bool trailing = false;  // text after the last "*", or no "*" at all
};

// Line breaks and blanks after the last "*" are how editors end a file,
// not text of the lesson.
bool OnlyBlanks(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (!text.at(i).isSpace()) return false;
    return true;
}

// The records from the first "*" to the last one. The walk ends at the end
// of the text whatever it holds.
RecordWalk WalkRecords(const QString &text)
{
    // Each "*" both closes one record and opens the next. For "*A#b*C#d*" the first round finds
    // marks at 0 and 4 and cuts "A#b*" into English "A" at 1 and rest "#b*" at 2; the second
    // starts from the mark at 4 and gives "C" at 5 and "#d*" at 6.
    RecordWalk w;
    qsizetype pos = text.indexOf(RecordMark);
    if (pos < 0) {
        // Without a "*" there are no records, and text that is not empty counts as left over, even
        // if it is only blanks.
        w.trailing = !text.isEmpty();
        return w;
    }
    for (;;) {
        const qsizetype next = text.indexOf(RecordMark, pos + 1);
        if (next < 0) {
            w.trailing = !OnlyBlanks(text, pos + 1);
            break;
        }
        // The length next - pos takes in the closing "*", so English and rest together cover the
        // record without a gap. LaidOutText needs that to put a changed tail back.
        const QString rec = text.mid(pos + 1, next - pos);
        const qsizetype h = rec.indexOf(FieldMark);
        if (h < 0) w.records.append({QString(), rec, pos + 1, pos + 1});
        else w.records.append({rec.left(h), rec.mid(h), pos + 1, pos + 1 + h});
        pos = next;
    }
    return w;
}

// The fields of a record tail ("#" Chinese "#" ... "*"); a tail without "#"
// is a whole record.
SentenceFields TailFields(const QString &tail)
{
    QString rest = tail;
    // The closing "*" belongs to the tail but not to its last field, so it goes before the cut.
    if (rest.endsWith(RecordMark)) rest.chop(1);
    return CutRecord(rest);
}

// The note of a tail, between its third and fourth "#"; nullopt without them.
std::optional<QString> TailNote(const QString &tail, qsizetype *from = nullptr, qsizetype *to = nullptr)
{
    qsizetype a = -1;
    // Steps to the third "#". In "#a#b#n#*" the marks are at 0, 2, 4 and 6, so a is 4, b is 6 and
    // the note is "n". from and to are written only on success and give the places of the two
    // marks themselves.
    for (int i = 0; i < 3; ++i) {
        a = tail.indexOf(FieldMark, a + 1);
        if (a < 0) return std::nullopt;
    }
    const qsizetype b = tail.indexOf(FieldMark, a + 1);
    if (b < 0) return std::nullopt;
    if (from) *from = a;
    if (to) *to = b;
    return tail.mid(a + 1, b - a - 1);
}

// ---- the builder -----------------------------------------------------------

const QColor UnderlineColour(120, 120, 120);
// Hiding by colour is also how state is kept: ToggleChineseLine compares a line's colour with this
// one to tell whether the line is hidden.
const QColor PanelColour(255, 255, 255);  // the text panel; a word in it is hidden
const QColor TailColour(255, 255, 255);   // never shown
constexpr double OnePixel = 15;           // an underline's thickness

// Lays out one lesson in one mode and style, for a single run(). It keeps references to the
// request and the window table, so both must outlive it, and the finished layout keeps a pointer
// to the table beyond that. run() fills L as far as it gets and puts the reason for an incomplete
// result into missing.
class Builder {
public:
    enum class Outcome { Complete, TextIncomplete, StyleFailed };

    Builder(const LayoutRequest &q, const WindowLayout &w, int mode, LayoutStyle style)
        : q(q), w(w), m(w.mode(mode)), g(w.style(style)), style(style)
    {
        L.window = &w;
        L.mode = mode;
        L.style = style;
        L.text = q.text;
        L.panelWidth = q.panelWidth;
    }

    Outcome run();
    LessonLayout L;
    QString missing;

private:
    // Table lengths go through here once, where they are used. Widths and heights that come from a
    // measure, a picture or the request are used as they are and must not be scaled again.
    double s(double twips) const { return twips * q.scale; }
    std::unique_ptr<platform::TextMeasure> measure(const QFont &f, const QString &sample = QString()) const;
    void prepareTemplates();
    bool prepareBookOne(int sentences);
    std::optional<double> sentenceStart(int prevTail, int sentence);
    double runOnGap(int prevTail, const QString &english) const;
    void columnItems(int first, double lineTop, int number);
    void addTail(int t, const QString &caption);
    void addNote(int t);
    void addChinese(int t);
    void placeSpeaker(int sentence, double lineTop, double lineHeight);
    bool placePicture(int number, double left, double top);
    void placeFirstItems(bool before);
    void finish(int lastTail);
    void mask();
    void underline(int k, const LabelItem &word, double offset);

    const LayoutRequest &q;
    const WindowLayout &w;
    const ModeLayout &m;
    const StyleGeometry &g;
    LayoutStyle style;

    std::unique_ptr<platform::TextMeasure> en, zh, num, spk;
    // The width of the bar mark in the English font, for styles that pull a bar by its own width.
    double barWidth = 0;

    // Book 1.
    QString flags;
    QStringList speakerNames;
    PictureLookup pictures;
    // Number of the last picture asked for. The picture above the text is number 0, so the first
    // one between sentences is 1 whether or not there is one at the top.
    int pictureNumber = 0;
    // Stays 0 unless a picture follows the last sentence; finish() adds it to the panel's height.
    double lastPictureHeight = 0;
};

// A measure that remembers the widths it gave: a lesson repeats its blanks,
// punctuation and common words many times, and shaping a text costs more
// than looking it up.
class RememberingMeasure final : public platform::TextMeasure {
public:
    explicit RememberingMeasure(std::unique_ptr<platform::TextMeasure> measure)
        : m_measure(std::move(measure)), m_height(m_measure->height()) {}
    double width(const QString &text) const override
    {
        // The cache is keyed by text alone, which holds because each object wraps the measure of
        // one font. The height is fixed too and is read once in the constructor, after m_measure
        // is set, as the member order ensures.
        auto it = m_widths.constFind(text);
        if (it == m_widths.cend()) it = m_widths.insert(text, m_measure->width(text));
        return *it;
    }
    double height() const override { return m_height; }
private:
    std::unique_ptr<platform::TextMeasure> m_measure;
    double m_height;
    mutable QHash<QString, double> m_widths;
};

std::unique_ptr<platform::TextMeasure> Builder::measure(const QFont &f, const QString &sample) const
{
    // The request may bring its own measures; when it brings none, or gives null for this font,
    // the font itself is measured. A sample text matters only in that second case.
    std::unique_ptr<platform::TextMeasure> m = q.measureOf ? q.measureOf(f) : nullptr;
    if (!m && sample.isEmpty()) m = std::make_unique<platform::FontMeasure>(f);
    if (!m) m = std::make_unique<platform::FontMeasure>(f, sample);
    return std::make_unique<RememberingMeasure>(std::move(m));
}

// Fills the templates, whose values loaded items start from: columnItems, for one, sets no left,
// width or height on a play button. So this runs before anything is loaded, and a change for all
// items of a kind belongs here.
void Builder::prepareTemplates()
{
    const TemplateDesign &d = w.design;
    QFont numberFont(QString::fromLatin1(d.numberFamily));
    // Kept at 1 point or more, because Qt refuses a point size of 0 or less. At scale 1 a font
    // delta of -2 gives 14.25 - 2 = 12.25 points; the delta itself is not scaled.
    numberFont.setPointSizeF(std::max(1.0, d.numberPoints * q.scale + m.numberFontDelta));
    QFont speakerFont(QStringLiteral("Arial"));
    speakerFont.setBold(true);
    const double englishPoints = q.englishFont.pointSizeF();
    // At scale 1 an English font of 24 points gives names of 12 points, and one of exactly 20
    // still gives 10.5. A font sized in pixels reports -1 and also gets 10.5.
    speakerFont.setPointSizeF(englishPoints > w.bookOne.largeEnglishPoints * q.scale
                                  ? englishPoints / 2
                                  : w.bookOne.speakerPoints * q.scale);
    en = measure(q.englishFont);
    // A Chinese line is as high as its glyphs, wherever they come from.
    zh = measure(q.chineseFont, QStringLiteral("中文"));
    num = measure(numberFont);
    spk = measure(speakerFont);
    barWidth = en->width(QString(BarMark));

    L.columnLeft = s(d.columnLeft);
    L.columnWidth = s(d.columnWidth);
    L.plainColour = Qt::black;
    // Without a valid colour in the request, new words look like plain ones; their newWord flag
    // still holds the mark.
    L.newWordColour = q.newWordColour.isValid() ? q.newWordColour : L.plainColour;

    LabelItem &t = L.words.templ();
    t.caption = QStringLiteral("n");
    t.font = q.englishFont;
    t.fore = L.plainColour;
    t.back = Qt::transparent;
    t.pointer = WordPointer;
    t.width = en->width(t.caption);
    t.height = en->height();
    // The right edge of the template lies on the right edge of the column.
    t.left = L.columnLeft + L.columnWidth - t.width;
    // With a shift of -370 the first line starts at 570 - 370 = 200 twips, before scaling.
    t.top = s(d.textTop) + s(m.textShift);
    t.visible = false;

    LabelItem &u = L.underlines.templ();
    u.kind = LabelItem::Line;
    u.fore = UnderlineColour;
    u.height = OnePixel;
    u.visible = false;

    LabelItem &c = L.chinese.templ();
    c.font = q.chineseFont;
    c.fore = Qt::black;
    c.back = d.chineseBack;
    // Chinese lines start just right of the column, so this needs columnLeft and columnWidth set
    // above.
    c.left = L.columnLeft + L.columnWidth + s(d.chineseIndent);
    c.pointer = m.chinesePointer;
    c.visible = false;

    LabelItem &b = L.bands.templ();
    b.left = c.left;
    b.back = Qt::transparent;
    b.pointer = WordPointer;

    L.covers.templ().back = Qt::transparent;
    L.covers.templ().pointer = WordPointer;

    LabelItem &n = L.numbers.templ();
    n.caption = QStringLiteral("1.");
    n.font = numberFont;
    n.fore = Qt::black;
    n.back = Qt::transparent;
    // 0 is a real place; only a negative value means the design place. In the full-text window,
    // mode 2 gives -30 + 280 = 250 and mode 1 gives -30 + 300 = 270.
    n.left = L.columnLeft + s(m.numberLeft >= 0 ? m.numberLeft : d.numberLeft);
    n.top = s(d.numberTop);
    n.width = num->width(n.caption);
    n.height = num->height();

    LabelItem &p = L.playButtons.templ();
    p.left = L.columnLeft + s(d.buttonLeft);
    p.top = s(d.buttonTop);
    p.width = s(d.buttonWidth);
    p.height = s(d.buttonHeight);
    p.pointer = WordPointer;
    p.back = Qt::transparent;

    LabelItem &nm = L.noteMarkers.templ();
    nm.width = s(d.noteWidth);
    nm.height = s(d.noteHeight);
    nm.pointer = WordPointer;
    nm.back = Qt::transparent;

    LabelItem &sp = L.speakers.templ();
    sp.font = speakerFont;
    sp.fore = Qt::black;
    sp.back = Qt::transparent;
    sp.height = spk->height();

    L.pictures.templ().back = Qt::transparent;
}

bool Builder::placePicture(int number, double left, double top)
{
    // No lookup and no picture under this number both give false, with nothing loaded, so the
    // caller can choose another place for the text.
    const std::optional<LessonPicture> pic = pictures ? pictures(number) : std::nullopt;
    if (!pic) return false;
    // Picture n stands at index n + 1, since index 0 is the template: picture 0, above the text,
    // is item 1.
    LabelItem &p = L.pictures.load(number + 1);
    p.tagText = pic->path;
    p.tag = number;
    p.left = left;
    p.top = top;
    p.width = pic->width;
    p.height = pic->height;
    p.visible = true;
    return true;
}

// Changes the templates for a lesson with speakers and pictures, so it has to run after
// prepareTemplates and before the first word is placed. A false return makes LayOutLesson drop
// this builder. A missing speaker table is no failure: the names then stay empty.
bool Builder::prepareBookOne(int sentences)
{
    const BookOneTables tables = q.bookOne ? *q.bookOne : ReadBookOneTables(q.lesson);
    flags = tables.pictureFlags.value_or(QString());
    pictures = q.pictures ? q.pictures : LessonPictures(q.lesson);
    if (tables.speakers) {
        const SpeakerNames names = ReadSpeakerNames(*tables.speakers);
        if (!names.wellFormed) {
            missing = QStringLiteral("说话人表 %1 中第 %2 课的一节没有以“*”开头和结尾")
                          .arg(QString::fromUtf16(SpeakerTableFile)).arg(q.lesson);
            return false;
        }
        speakerNames = names.names;
    }

    const BookOneGeometry &b = w.bookOne;
    LabelItem &t = L.words.templ();
    t.top += s(b.firstLineDrop);
    // Flag 1 stands for a picture before sentence 1. This one is required, while a picture missing
    // further down only leaves the usual gap.
    if (PictureAt(flags, 1)) {
        pictureNumber = 0;
        // The left edge is provisional: the column's width depends on the names and is known only
        // further down, where the picture is moved.
        if (!placePicture(0, 0, s(b.topPictureTop))) {
            missing = QStringLiteral("找不到本课的第一幅插图 %1").arg(LessonPictureName(q.lesson, 0));
            return false;
        }
        // The text starts below the picture, whatever the picture's height:
        // a first line placed by the height alone ran into its lower edge.
        t.top = L.pictures[1].top + L.pictures[1].height + s(b.topPictureGap);
    }

    double widest = 0;
    for (const QString &name : std::as_const(speakerNames)) widest = std::max(widest, spk->width(name));
    // The column is 120 plus the widest name and the names start 60 inside it, so the widest name
    // ends 60 short of the text, before scaling. The colon added later has to fit in there.
    L.columnWidth = s(b.measureLeft) + widest;
    L.columnLeft += s(b.columnShift);
    t.left = L.columnLeft + L.columnWidth;
    if (L.pictures.exists(1)) L.pictures[1].left = t.left;
    L.speakers.templ().left = L.columnLeft + s(b.speakerLeft);
    L.numbers.templ().left += s(b.columnShift);
    // Sentence 1 gets its name here from the template's line, because the loop in run() places
    // names only from the second record on.
    if (sentences > 0) placeSpeaker(1, t.top, t.height);
    return true;
}

void Builder::placeSpeaker(int sentence, double lineTop, double lineHeight)
{
    // A lesson with more sentences than names leaves the rest without a speaker label.
    if (sentence < 1 || sentence > speakerNames.size()) return;
    const QString &name = speakerNames.at(sentence - 1);
    LabelItem &sp = L.speakers.load(sentence);
    // An empty name stays empty, so that no lone colon shows.
    sp.caption = name.isEmpty() ? name : name + u':';
    sp.width = spk->width(sp.caption);
    sp.height = spk->height();
    // Centred on the line: top 1000, line height 300 and label height 200 give 1000 + 150 - 100 =
    // 1050.
    sp.top = lineTop + lineHeight / 2 - sp.height / 2;
    sp.visible = true;
}

// The Top of the first line of sentence `sentence` (from 2), whose previous
// sentence's tail is `prevTail`; nullopt when it runs on.
std::optional<double> Builder::sentenceStart(int prevTail, int sentence)
{
    const LabelArray &T = L.words;
    // This is more than a query: it can load a picture, advance pictureNumber and widen the
    // previous Chinese line. run() therefore calls it once per sentence, in order, after the
    // previous tail and its Chinese line are in place.
    switch (g.start) {
    case StyleGeometry::Start::RunOn:
        return std::nullopt;
    case StyleGeometry::Start::BelowLastWord:
        // The item before the tail is the last word. If the previous record had no English, it is
        // the tail before that or, at the very start, the template.
        return T[prevTail - 1].top + T[prevTail - 1].height + s(g.startGap);
    case StyleGeometry::Start::BelowChinese: {
        LabelItem &c = L.chinese[prevTail];
        if (g.chineseFullWidthBefore) {
            // Only the width changes, as the height was settled when the line was wrapped. The
            // last line of the lesson has no sentence after it and keeps its measured width.
            c.width = q.panelWidth - s(g.chineseMargin);
            if (g.bands) L.bands[prevTail].width = c.width;
        }
        return c.top + c.height + s(g.startGap);
    }
    case StyleGeometry::Start::BelowTail: {
        const BookOneGeometry &b = w.bookOne;
        const double tailTop = T[prevTail].top;
        if (PictureAt(flags, sentence)) {
            // Counted even when the picture turns out to be missing, so that later pictures keep
            // their numbers.
            ++pictureNumber;
            if (placePicture(pictureNumber, L.words[0].left, tailTop + s(b.pictureGap))) {
                const LabelItem &p = L.pictures[pictureNumber + 1];
                // At scale 1, with the tail at 2000 and a picture 900 high, the picture stands at
                // 2080 and the sentence at 2080 + 900 + 80 = 3060. Without the picture the
                // sentence starts at 2115.
                return p.top + p.height + s(b.pictureGap);
            }
        }
        return tailTop + s(g.startGap);
    }
    }
    return std::nullopt;
}

// The room between a sentence and the next one when that one runs on after
// it: a blank's width, unless a blank already ends the one or opens the
// other. A lesson's full stop is often followed by no blank, and running
// text must not show "family.There".
double Builder::runOnGap(int prevTail, const QString &english) const
{
    if (english.isEmpty() || english.front().isSpace()) return 0;
    for (int i = prevTail; i >= 1; --i) {
        const LabelItem &it = L.words[i];
        // Steps over tails, so that records without English do not hide the last real label before
        // them.
        if (it.recordTail) continue;
        return !it.caption.isEmpty() && it.caption.back().isSpace() ? 0 : en->width(QStringLiteral(" "));
    }
    return 0; // the first words of the text follow nothing
}

void Builder::columnItems(int first, double lineTop, int number)
{
    // Called for sentences after the first only; placeFirstItems sees to sentence 1. Number and
    // button are stored under the index of the sentence's first word, not under the sentence
    // number.
    if (g.column == StyleGeometry::Column::None) return;
    const double lineHeight = L.words[first].height;
    // A hidden number stands at the Top of its sentence's first line.
    LabelItem &n = L.numbers.load(first);
    n.caption = QString::number(number) + u'.';
    n.width = num->width(n.caption);
    n.top = lineTop;
    // Starts from the left edge loaded with the item, so the shift does not add up from one
    // sentence to the next.
    if (number > 9) n.left -= s(g.tenShift);
    switch (g.column) {
    case StyleGeometry::Column::NumberThenButton: {
        // With the line at 1000 and 300 high and a number 200 high, the number goes to 1000 + 150
        // - 100 - 40 = 1010 and the button to 1025. Both are placed, but only one of them shows.
        n.top = lineTop + lineHeight / 2 - n.height / 2 - s(g.numberRaise);
        n.visible = q.showNumbers;
        LabelItem &b = L.playButtons.load(first);
        b.top = n.top + s(g.buttonBelowNumber);
        b.visible = !q.showNumbers;
        break;
    }
    case StyleGeometry::Column::ButtonThenNumber: {
        LabelItem &b = L.playButtons.load(first);
        b.top = lineTop + lineHeight / 2 - b.height / 2 - s(g.numberRaise);
        b.visible = true;
        break;
    }
    case StyleGeometry::Column::HiddenNumber:
    case StyleGeometry::Column::None:
        break;
    }
}

// Gives item k of Words its line, directly from the item's present left and width, so it must run
// after the item is placed. The line stays invisible until a handler shows it. A negative offset
// draws it up into the label.
void Builder::underline(int k, const LabelItem &word, double offset)
{
    LabelItem &u = L.underlines.load(k);
    u.left = word.left;
    u.width = word.width;
    u.top = word.top + word.height + offset;
}

// Closes a sentence with the label that keeps the rest of its record. The tail ends the walk over
// a sentence, and the note marker, the Chinese line and the next sentence are placed from it, so
// it must be added before them.
void Builder::addTail(int t, const QString &caption)
{
    LabelArray &T = L.words;
    LabelItem &tail = T.load(t);
    const LabelItem &before = T[t - 1];
    tail.caption = caption;
    tail.recordTail = true;
    tail.fore = TailColour;
    tail.pointer = Qt::ArrowCursor;
    if (g.tailRunsOn) {
        tail.left = before.left + before.width;
        tail.top = before.top;
    } else {
        // Item 1 gives the left edge and the height for each tail. In a lesson whose first record
        // has no English, the tail is item 1 itself and keeps what it was loaded with.
        tail.left = T[1].left;
        tail.top = before.top + before.height;
    }
    tail.width = 1; // not scaled
    tail.height = T[1].height;
    // Tails get a line too, so that Underlines has an item for each index the handlers and mask()
    // walk over.
    underline(t, tail, 0);
}

void Builder::addNote(int t)
{
    const LabelItem &last = L.words[t - 1];
    LabelItem &nm = L.noteMarkers.load(t);
    nm.left = last.left + last.width + (last.caption.endsWith(u' ') ? 0 : s(g.noteGap));
    nm.top = last.top + s(g.noteDrop);
    // " " is how an empty note is stored; any other note, "" too, shows.
    const std::optional<QString> note = TailNote(L.words[t].caption);
    // A tail with fewer than four "#" has no note at all, and its marker stays hidden.
    nm.visible = note && *note != QLatin1String(" ");
}

void Builder::addChinese(int t)
{
    LabelItem &c = L.chinese.load(t);
    c.caption = TailFields(L.words[t].caption).chinese;
    c.top = L.words[t].top + s(g.chineseDrop);
    c.width = zh->width(c.caption);
    c.height = zh->height();
    if (g.chineseMargin > 0) {
        const double limit = q.panelWidth - s(g.chineseMargin);
        // In a panel narrower than the margin the limit is zero or less and there is nothing to
        // wrap into, so the line keeps its one-line size.
        if (vb::RoundHalfEven(limit) > 0) {
            const WrappedLineBox box = WrappedLine(c.width, zh->height(), limit);
            c.width = box.width;
            c.height = box.height;
        }
    }
    // Painted in the panel's colour rather than made invisible, so it keeps its room and can still
    // be clicked.
    if (m.chineseHidden) c.fore = PanelColour;
    c.visible = g.chineseShown;
    if (g.bands) {
        LabelItem &b = L.bands.load(t);
        // At scale 1 a line at 1000, 300 high, gets a band from 870 that is 599 high: 130 above
        // the line and 169 below it.
        b.top = c.top - s(g.bandRaise);
        b.width = s(g.bandWidth);
        b.height = c.height + s(g.bandExtra);
        b.visible = m.bandsShown;
    }
}

// Places the button and number of sentence 1, which have no earlier sentence to hang on. Called
// with true before any word exists, it uses the word template's line and leaves the number's top
// as loaded; called with false, it uses the first real label. Exactly one of the two is then
// visible.
void Builder::placeFirstItems(bool before)
{
    LabelItem &b = L.playButtons.load(1);
    LabelItem &n = L.numbers.load(1);
    if (before) {
        const LabelItem &t = L.words[0];
        b.top = t.top + t.height / 2 - b.height / 2 - s(g.firstButtonRaise);
    } else {
        const LabelItem &first = L.words[1];
        n.top = first.top + first.height / 2 - n.height / 2 - s(g.numberRaise);
        b.top = n.top + s(g.buttonBelowNumber);
    }
    const bool number = m.first == ModeLayout::First::Number
        || (m.first == ModeLayout::First::ByShowNumbers && q.showNumbers);
    n.visible = number;
    b.visible = !number;
}

// Greys the finished layout over, so it has to be the last step: it changes widths and underline
// places that earlier steps read. It reads a Chinese line for each record tail, so a masked mode
// needs a style with chineseLines on.
void Builder::mask()
{
    const MaskGeometry &k = w.mask;
    LabelArray &T = L.words;
    int last = 0;
    for (int i = 1; i <= T.ubound(); ++i) {
        if (!T.exists(i)) continue;
        // Text and background get one colour, which makes the word unreadable while the label
        // stays in place and can be clicked.
        T[i].back = k.word;
        T[i].fore = k.word;
        T[i].covered = !T[i].recordTail;
        if (T[i].recordTail) {
            last = i;
            LabelItem &c = L.chinese[i];
            c.fore = c.back = k.chinese;
            c.pointer = WordPointer;
            c.left -= s(k.chineseLeft);
            c.width += s(k.chineseWiden);
            LabelItem &b = L.bands.load(i);
            b.visible = true;
            // Taken from the Chinese line after it was moved and widened above, so that the band
            // matches it.
            b.height = c.height + s(k.bandExtra);
            b.top = c.top - s(k.bandRaise);
            b.fore = b.back = k.chinese;
            b.pointer = WordPointer;
            b.left = c.left;
            b.width = c.width;
            if (i - 1 >= 1) T[i - 1].width = q.panelWidth - s(k.lastWordMargin);
        }
        LabelItem &u = L.underlines[i];
        u.fore = k.underline;
        u.top += s(k.underlineDrop);
    }
    // The last sentence's band reaches the panel's edge.
    if (last > 0) {
        L.bands[last].left = L.chinese[last].left;
        L.bands[last].width = q.panelWidth;
    }
}

// Settles the panel's height from the last tail, then does the steps that need all labels in
// place. lastTail is 0 when no record was laid out; the panel then ends below the template's line.
void Builder::finish(int lastTail)
{
    const LabelArray &T = L.words;
    if (lastTail == 0) {
        L.panelHeight = T[0].top + T[0].height;
    } else {
        switch (g.bottom) {
        case StyleGeometry::Bottom::BelowChinese:
            L.panelHeight = L.chinese[lastTail].top + L.chinese[lastTail].height + s(g.bottomMargin);
            break;
        case StyleGeometry::Bottom::BelowTail:
            L.panelHeight = T[lastTail].top + T[lastTail].height + lastPictureHeight;
            break;
        case StyleGeometry::Bottom::BelowLastTop:
            L.panelHeight = T[lastTail].top + s(g.bottomMargin);
            break;
        }
    }
    L.scrolls = L.panelHeight > q.viewportHeight;
    if (lastTail > 0 && g.firstPlace == StyleGeometry::FirstPlace::AfterLayout) placeFirstItems(false);
    if (m.wordsShortened) {
        // Done after the positions, underlines and covers were worked out from the full height, so
        // the lines keep their distance and only the labels shrink.
        for (int i = 1; i <= L.words.ubound(); ++i) L.words[i].height -= s(g.extraHeight);
    }
    if (m.masked) mask();
}

// The order matters: templates first, then the book-1 changes to them, then sentence 1's early
// items, then one round per record, and finish() at the end. Only a failed book-1 preparation
// stops it early. The other problems still leave a layout to show, reported as incomplete.
Builder::Outcome Builder::run()
{
    prepareTemplates();
    const RecordWalk walk = WalkRecords(q.text);
    const int sentences = int(walk.records.size());
    if (style == LayoutStyle::SpeakerText && !prepareBookOne(sentences)) return Outcome::StyleFailed;
    if (sentences > 0 && g.firstPlace == StyleGeometry::FirstPlace::BeforeLayout) placeFirstItems(true);

    WordFlow flow;
    flow.lineStartLabel = 1;
    flow.wrapRight = q.panelWidth - s(g.wrapMargin);
    // An unscaled gap is used as it stands in the table, at whatever scale.
    flow.lineGap = g.lineGapScaled ? s(g.lineGap) : g.lineGap;
    flow.extraHeight = s(g.extraHeight);
    flow.fExtra = s(g.fExtra);
    flow.barFromFirst = false;
    switch (g.bar) {
    case StyleGeometry::Bar::PullByBarWidth: flow.barWidth = barWidth; break;
    case StyleGeometry::Bar::PullBy: flow.barWidth = s(g.barPull); break;
    case StyleGeometry::Bar::OpensParagraph:
        flow.barOpensLine = true;
        flow.barWidth = s(g.barPull);
        flow.barLineGap = s(g.paragraphGap);
        break;
    }
    flow.lineEndWidth = s(g.lineEndWidth);
    // A "☆" opening a sentence follows no word: it stays, and comes back.
    flow.keepOpeningMark = true;

    const auto marked = [this](LabelItem &before) {
        // Only the colour depends on the mode. The newWord flag stays set without it, and
        // LaidOutText reads the flag, so marks survive in modes that do not show them.
        if (m.newWordsColoured && before.newWord) before.fore = L.newWordColour;
    };
    const auto placed = [this](int k, LabelItem &word) {
        // Labels that got another pointer from the flow keep it; only clickable ones take the
        // mode's pointer.
        if (word.pointer == WordPointer) word.pointer = m.wordPointer;
        underline(k, word, s(g.underlineOffset));
        if (!m.englishCovered) return;
        word.covered = true;
        if (g.coverHidesWord) word.visible = false;
        else word.fore = PanelColour;
        LabelItem &c = L.covers.load(k);
        // At scale 1 a raise of 150 and an extra of 220 make the cover start 150 above the word
        // and end 70 below it.
        c.left = word.left;
        c.top = word.top - s(g.coverRaise);
        c.width = word.width;
        c.height = word.height + s(g.coverExtra);
        c.visible = true;
    };

    int k = 0;        // the last item of Words
    int number = 1;   // of the sentence being laid out
    bool tooLong = false;
    for (int si = 0; si < sentences; ++si) {
        const Record &rec = walk.records.at(si);
        // Every token and the tail take one index each.
        if (k + rec.english.size() + 1 > LabelArray::MaxIndex) {
            tooLong = true;
            break;
        }
        const int first = k + 1;
        const std::optional<double> start = si > 0 ? sentenceStart(k, si + 1) : std::nullopt;
        flow.firstLineTop = start;
        // The flow places a sentence that runs on right after the tail
        // before it: the tail holds the gap while the words are placed, so
        // that a first word that no longer fits wraps.
        const double gap = si > 0 && !start ? runOnGap(k, rec.english) : 0;
        // For the first record k is 0 and the gap is 0, so the template is not changed. After the
        // flow the same amount comes off again, and the tail is back to its width of 1.
        L.words[k].width += gap;
        const int last = FlowWordLabels(L.words, first, rec.english, flow, *en, marked, placed);
        L.words[k].width -= gap;
        // A record without English gets no number and does not use one up, while speakers are
        // counted by record. With records "A", "" and "B", the last gets number 2 but the third
        // speaker.
        if (last >= first && si > 0) {
            ++number;
            // A sentence that runs on has no start of its own until the flow has placed its first
            // word.
            const double lineTop = start ? *start : L.words[first].top;
            columnItems(first, lineTop, number);
            if (style == LayoutStyle::SpeakerText) placeSpeaker(si + 1, lineTop, L.words[first].height);
        }
        const int t = last + 1;
        addTail(t, rec.rest);
        if (g.noteMarkers) addNote(t);
        if (g.chineseLines) addChinese(t);
        // Widened only now, because the tail and the note marker may be placed from the right edge
        // of the last word.
        if (m.englishCovered && g.lastCoverWidth > 0 && last >= first) {
            L.words[last].width = s(g.lastCoverWidth);
            L.covers[last].width = s(g.lastCoverWidth);
        }
        k = t;
    }

    // The flag after the last sentence's stands for a picture below the text: flag 6 for 5
    // sentences. It comes before finish(), which needs the picture's height.
    if (style == LayoutStyle::SpeakerText && k > 0 && PictureAt(flags, sentences + 1)) {
        ++pictureNumber;
        const LabelItem &last = L.words[k - 1];
        if (placePicture(pictureNumber, L.words[0].left, last.top + last.height + s(w.bookOne.lastPictureGap)))
            lastPictureHeight = L.pictures[pictureNumber + 1].height;
    }
    finish(k);
    for (LayoutArray a : {LayoutArray::Pictures, LayoutArray::Chinese, LayoutArray::Words, LayoutArray::Underlines,
                          LayoutArray::Covers, LayoutArray::Bands, LayoutArray::Numbers, LayoutArray::PlayButtons,
                          LayoutArray::NoteMarkers, LayoutArray::Speakers})
        L.array(a).touch();

    // Only the first problem that applies is reported. With any of them the layout is not
    // complete, so it is shown but not written back.
    if (tooLong) {
        missing = QStringLiteral("课文太长：一课最多能显示 %1 个词").arg(LabelArray::MaxIndex);
        return Outcome::TextIncomplete;
    }
    if (sentences == 0) {
        missing = QStringLiteral("课文中没有完整的句子");
        return Outcome::TextIncomplete;
    }
    if (walk.trailing) {
        missing = QStringLiteral("课文最后一个“*”之后还有文字");
        return Outcome::TextIncomplete;
    }
    return Outcome::Complete;
}

} // namespace

// ---- laying out and rebuilding --------------------------------------------

LessonLayout LayOutLesson(const LayoutRequest &request)
{
    // The layout keeps a pointer to this table, so a window passed in the request has to outlive
    // the layout.
    const WindowLayout &w = request.window ? *request.window : FullTextLayout();
    const ModeLayout &mode = w.mode(request.mode);
    LayoutStyle style = mode.style;
    if (style == LayoutStyle::RunningText && mode.speakersForBookOne && request.book == 1)
        style = LayoutStyle::SpeakerText;

    QString missing;
    if (style == LayoutStyle::None) {
        missing = QStringLiteral("没有第 %1 种显示方式").arg(request.mode);
    } else {
        Builder b(request, w, request.mode, style);
        const Builder::Outcome outcome = b.run();
        if (outcome != Builder::Outcome::StyleFailed) {
            b.L.complete = outcome == Builder::Outcome::Complete;
            b.L.missing = b.missing;
            return std::move(b.L);
        }
        missing = b.missing;
    }

    // Plain running text stands in, and the lesson text is not written back
    // from it: what the asked mode would have shown is not there.
    const ModeLayout &plain = w.mode(w.fallbackMode);
    // The style is taken straight from the table, without the book-1 switch, so the failure that
    // led here cannot repeat.
    Builder b(request, w, w.fallbackMode, plain.style);
    b.run();
    // The handlers look up the mode by this number, so they act by the mode that was asked for.
    b.L.mode = request.mode;
    b.L.complete = false;
    b.L.fellBack = true;
    b.L.missing = missing;
    // b.L is a member of a local object, so without the explicit move it would be copied.
    return std::move(b.L);
}

QString LaidOutText(const LessonLayout &layout)
{
    // The text laid out, with only what the learner changed on the labels
    // put back into it: a mark set after a word, the marks after a word
    // taken away, a record tail whose note was rewritten. Everything else
    // (text before the first "*", doubled marks, line ends, what follows
    // the last "*") stays byte for byte.
    const QString &src = layout.text;
    const LabelArray &T = layout.words;
    QString out;
    qsizetype copied = 0;
    // Copies the untouched text up to pos and remembers how far it got. Moving copied on by hand,
    // as done below, leaves text out.
    const auto copyTo = [&](qsizetype pos) {
        out += QStringView(src).mid(copied, pos - copied);
        copied = pos;
    };
    const RecordWalk walk = WalkRecords(src);
    int k = 0;
    for (const Record &rec : walk.records) {
        const QStringList tokens = WordTokens(rec.english);
        // Relies on the flow giving each token one label: the labels of this record are k + 1
        // onwards and its tail follows them. A change in how tokens become labels has to be made
        // in both places.
        const int tail = k + int(tokens.size()) + 1;
        if (!T.exists(tail) || !T[tail].recordTail) break; // laid out only this far
        qsizetype pos = rec.englishAt;
        for (int j = 0; j < tokens.size(); ++j) {
            const QString &token = tokens.at(j);
            pos += token.size();
            if (!IsWordToken(token)) continue;
            // The word's marks in the text: all the "☆" that open the next
            // token when the first of them marks it.
            qsizetype marks = 0;
            if (IsNewWordMarkAt(src, int(pos) + 1))
                while (pos + marks < src.size() && src.at(pos + marks) == NewWordMark) ++marks;
            const bool marked = T[k + 1 + j].newWord;
            if (marked && marks == 0) {
                copyTo(pos);
                out += NewWordMark;
            } else if (!marked && marks > 0) {
                // In "*a☆☆ b#x*" with the mark taken off "a", pos is 2 and marks is 2: "*a" is
                // copied and copied moves to 4, so " b#x*" follows directly.
                copyTo(pos);
                copied = pos + marks;
            }
        }
        if (T[tail].caption != rec.rest) {
            copyTo(rec.restAt);
            out += T[tail].caption;
            copied = rec.restAt + rec.rest.size();
        }
        k = tail;
    }
    copyTo(src.size());
    return out;
}

bool RebuildLessonText(const LessonLayout &layout, QString &lessonText)
{
    // On false lessonText is left as it was, so the caller keeps the stored lesson.
    if (!layout.complete || !layout.window || !layout.window->mode(layout.mode).writesBack) return false;
    lessonText = LaidOutText(layout);
    return true;
}

QString LayoutProblem(const LessonLayout &layout)
{
    if (layout.complete) return QString();
    if (layout.fellBack)
        return QStringLiteral("%1。\n课文改以原文方式显示，这次所做的生词标记和注释不会保存。").arg(layout.missing);
    return QStringLiteral("%1。\n这次所做的生词标记和注释不会保存。").arg(layout.missing);
}

// ---- what handlers do on it -----------------------------------------------

SentenceSpan SentenceAt(const LessonLayout &layout, int index)
{
    const LabelArray &T = layout.words;
    SentenceSpan span;
    const int last = T.ubound();
    for (int i = std::max(index, 1); i <= last; ++i) {
        if (T.exists(i) && T[i].recordTail) {
            span.tail = i;
            break;
        }
    }
    if (!span.tail) return span;
    span.first = 1;
    for (int i = span.tail - 1; i >= 1; --i) {
        if (T.exists(i) && T[i].recordTail) {
            span.first = i + 1;
            break;
        }
    }
    return span;
}

int NextSentenceTail(const LessonLayout &layout, int tail)
{
    // From 0 or below this is the first sentence, so a caller can start a walk with 0.
    const SentenceSpan next = SentenceAt(layout, std::max(tail, 0) + 1);
    return next.tail;
}

SentenceFields FieldsAt(const LessonLayout &layout, int tail)
{
    const SentenceSpan span = SentenceAt(layout, tail);
    // Takes the tail's own index only; the index of a word gives empty fields.
    if (!span.valid() || span.tail != tail) return SentenceFields();
    const QString rest = layout.words[tail].caption;
    // The English is read back from the labels. A tail that does not open with "#" already holds
    // its whole record and needs nothing in front.
    QString record = rest.startsWith(FieldMark)
        ? EnglishFromLabels(layout.words, span.first, tail - 1) + rest
        : rest;
    if (record.endsWith(RecordMark)) record.chop(1);
    return CutRecord(record);
}

namespace {

// Calls `each` for every label of the sentence of label `index`: back to
// the record tail before it (or the first label), on to its own record
// tail, both tails left out. A record tail itself has no labels to walk.
// Returns the sentence's record tail, 0 when none follows.
int ForEachInSentence(const LabelArray &T, int index, const std::function<void(int)> &each)
{
    // Both loops start at index, so each runs twice for that label. The callback must therefore
    // set values and not toggle them.
    for (int k = index; k >= 1 && !T[k].recordTail; --k) each(k);
    for (int k = index; k <= T.ubound(); ++k) {
        if (T[k].recordTail) return k;
        each(k);
    }
    return 0;
}

} // namespace

void HideUnderlines(LessonLayout &layout)
{
    LabelArray &u = layout.underlines;
    for (int i = 1; i <= u.ubound(); ++i)
        if (u.exists(i)) u[i].visible = false;
    u.touch();
}

// Shows the lines of one sentence only and returns its tail. Without wordsShown the words stay as
// they are; with it, visible and covered are set together as opposites.
int UnderlineSentence(LessonLayout &layout, int index, std::optional<bool> wordsShown)
{
    HideUnderlines(layout);
    LabelArray &T = layout.words;
    const auto pass = [&](int k) {
        layout.underlines[k].visible = true;
        if (wordsShown) {
            T[k].visible = *wordsShown;
            T[k].covered = !*wordsShown;
        }
    };
    const int tail = ForEachInSentence(T, index, pass);
    T.touch();
    return tail;
}

void SetNewWord(LessonLayout &layout, int index, bool on)
{
    // Blanks, punctuation and record tails cannot carry a mark. For a word the newWord flag is
    // what gets saved; the colour only shows it.
    if (layout.kind(LayoutArray::Words, index) != ItemKind::Word) return;
    LabelItem &it = layout.words[index];
    it.newWord = on;
    it.fore = on ? layout.newWordColour : layout.plainColour;
    // A hidden word shows in its new colour (on its mask, if it has one).
    it.covered = false;
    layout.words.touch();
}

bool WordCovered(const LessonLayout &layout, int index)
{
    return layout.words.exists(index) && layout.words[index].covered;
}

// Covers or uncovers a sentence by colour and leaves visible alone, so a word that was made
// invisible takes UnderlineSentence to show. In modes that neither mask nor cover, only the flag
// and the underlines change.
int CoverSentence(LessonLayout &layout, int index, bool covered)
{
    HideUnderlines(layout);
    LabelArray &T = layout.words;
    static const ModeLayout noMode;
    const ModeLayout &m = layout.window ? layout.window->mode(layout.mode) : noMode;
    const QColor mask = layout.window ? layout.window->mask.word : QColor();
    const auto recolour = [&](int k) {
        LabelItem &it = T[k];
        layout.underlines[k].visible = true;
        it.covered = covered;
        if (m.masked) {
            it.fore = covered ? mask : it.newWord ? layout.newWordColour : layout.plainColour;
            // An uncovered word gets the panel's colour behind it and not the transparent
            // background it was first laid out with.
            it.back = covered ? mask : PanelColour;
        } else if (m.englishCovered) {
            it.fore = covered ? PanelColour : it.newWord ? layout.newWordColour : layout.plainColour;
        }
    };
    const int tail = ForEachInSentence(T, index, recolour);
    T.touch();
    layout.underlines.touch();
    return tail;
}

void ToggleChineseLine(LessonLayout &layout, int tail, bool withBand)
{
    if (!layout.window || !layout.chinese.exists(tail)) return;
    const ModeLayout &m = layout.window->mode(layout.mode);
    const LabelItem &t = layout.chinese.templ();
    LabelItem &line = layout.chinese[tail];
    if (m.masked) {
        const QColor mask = layout.window->mask.chinese;
        // The text colour is the only record of whether the line is hidden. Without withBand just
        // that colour changes, and the text then shows on its mask.
        const bool hidden = line.fore == mask;
        line.fore = hidden ? t.fore : mask;
        if (withBand) {
            line.back = hidden ? t.back : mask;
            if (layout.bands.exists(tail)) layout.bands[tail].back = hidden ? QColor(Qt::transparent) : mask;
            layout.bands.touch();
        }
    } else if (m.chineseHidden) {
        line.fore = line.fore == PanelColour ? t.fore : PanelColour;
    }
    layout.chinese.touch();
}

void SetNewWordColour(LessonLayout &layout, const QColor &colour)
{
    LabelArray &T = layout.words;
    for (int i = 1; i <= T.ubound(); ++i) {
        // Compared with the old colour, so this must come before newWordColour changes. Covered
        // words do not match and keep their cover; CoverSentence gives them the new colour when
        // they are uncovered.
        if (T.exists(i) && T[i].newWord && T[i].fore == layout.newWordColour) T[i].fore = colour;
    }
    layout.newWordColour = colour;
    T.touch();
}

bool SetSentenceNote(LessonLayout &layout, int tail, const QString &note, bool *replaced)
{
    if (replaced) *replaced = false;
    if (layout.kind(LayoutArray::Words, tail) != ItemKind::RecordTail) return false;
    QString &caption = layout.words[tail].caption;
    qsizetype a = 0, b = 0;
    const std::optional<QString> stored = TailNote(caption, &a, &b);
    // A tail without the four "#" has no place for a note, so it is left alone and the caller is
    // told.
    if (!stored) return false;
    // The note as the box showed it stays as it is stored.
    if (note == stored->trimmed()) return true;
    // Keeps both marks around the note: "#a#b# n#*" with the note "new" becomes "#a#b#" + " " +
    // "new" + "#*", provided SafeNoteText leaves the note as it is. LaidOutText later finds that
    // the tail differs from its record and writes it back.
    caption = caption.left(a + 1) + u' ' + SafeNoteText(note, replaced) + caption.mid(b);
    layout.words.touch();
    return true;
}

} // namespace lessons
