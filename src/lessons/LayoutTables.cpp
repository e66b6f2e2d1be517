/*
 * Fills the two constant layout tables, one per window, that the shared layout code reads. Each
 * Make function starts from the defaults in the header and overrides fields, first for the display
 * modes and then for the styles those modes name. The two accessors build their table on the first
 * call and hand out the same object from then on. mode() turns a display mode number into its
 * entry, and a number without one into an entry whose style is None.
 */
#include "lessons/LayoutTables.h"

namespace lessons {

const ModeLayout &WindowLayout::mode(int m) const
{
    static const ModeLayout none;
    // modes has 6 places, so 1 to 5 pass, while 0, -1 and 6 get the empty entry. Mode 5 of the
    // full-text window passes too but is left unfilled, so its style is None as well.
    return m >= 1 && m < int(modes.size()) ? modes[size_t(m)] : none;
}

namespace {

using Style = StyleGeometry;
using First = ModeLayout::First;

ModeLayout Mode(LayoutStyle style, double textShift)
{
    ModeLayout m;
    m.style = style;
    m.textShift = textShift;
    return m;
}

WindowLayout MakeFullText()
{
    WindowLayout w;
    w.name = "full text";
    w.design.columnLeft = -30;
    w.design.columnWidth = 1140;
    w.design.chineseBack = Qt::white;

    ModeLayout &running = w.modes[1] = Mode(LayoutStyle::RunningText, -370);
    running.speakersForBookOne = true;
    ModeLayout &list = w.modes[2] = Mode(LayoutStyle::SentenceList, -370);
    list.numberLeft = 280;
    ModeLayout &chineseHidden = w.modes[3] = Mode(LayoutStyle::SentenceList, -340);
    chineseHidden.numberLeft = 270;
    chineseHidden.chinesePointer = Qt::WhatsThisCursor;
    chineseHidden.chineseHidden = true;
    ModeLayout &englishHidden = w.modes[4] = Mode(LayoutStyle::SentenceList, -340);
    englishHidden.numberLeft = 120;
    englishHidden.numberFontDelta = -2;
    englishHidden.englishCovered = true;

    Style &r = w.styles[size_t(LayoutStyle::RunningText)];
    r.start = Style::Start::BelowLastWord;
    r.startGap = 137;
    r.column = Style::Column::NumberThenButton;
    r.firstPlace = Style::FirstPlace::AfterLayout;
    r.noteMarkers = true;
    r.chineseLines = true;
    // The lines are still built and placed, since chineseLines is on; they are only not visible.
    r.chineseShown = false;

    Style &l = w.styles[size_t(LayoutStyle::SentenceList)];
    // Copy first, then override: the column order, the note markers and the rest of running text
    // carry over, and a later copy would undo the three settings below.
    l = r;
    l.start = Style::Start::BelowChinese;
    l.startGap = 100;
    l.chineseShown = true;

    Style &s = w.styles[size_t(LayoutStyle::SpeakerText)];
    s.extraHeight = 0;
    s.lineGap = 115;
    s.bar = Style::Bar::PullBy;
    s.barPull = 60;
    s.underlineOffset = 15;
    s.start = Style::Start::BelowTail;
    s.startGap = 115;
    s.column = Style::Column::HiddenNumber;
    s.tenShift = 120;
    s.noteMarkers = true;
    s.chineseLines = true;
    s.chineseDrop = 0;
    s.chineseMargin = 0;
    s.bottom = Style::Bottom::BelowTail;
    s.bottomMargin = 0;
    return w;
}

WindowLayout MakeTranslation()
{
    WindowLayout w;
    w.name = "translation";
    w.design.columnLeft = 0;
    w.design.columnWidth = 1080;

    ModeLayout &flowing = w.modes[1] = Mode(LayoutStyle::FlowingText, 0);
    flowing.writesBack = false;
    ModeLayout &both = w.modes[2] = Mode(LayoutStyle::SentenceList, -340);
    both.numberLeft = 298;
    // Every sentence plays from its button, the first too.
    both.first = First::Button;
    both.writesBack = false;
    ModeLayout &chineseHidden = w.modes[3] = Mode(LayoutStyle::SentenceList, -370);
    chineseHidden.numberLeft = 280;
    chineseHidden.first = First::Button;
    // A click on a word does nothing here: the plain arrow says so.
    chineseHidden.wordPointer = Qt::ArrowCursor;
    chineseHidden.chinesePointer = Qt::PointingHandCursor;
    chineseHidden.chineseHidden = true;
    chineseHidden.bandsShown = true;
    chineseHidden.wordsShortened = true;
    ModeLayout &englishHidden = w.modes[4] = Mode(LayoutStyle::SentenceList, -370);
    englishHidden.numberLeft = 120;
    englishHidden.numberFontDelta = -2;
    englishHidden.first = First::Button;
    englishHidden.englishCovered = true;
    // The words of this mode are hidden by colour alone (coverHidesWord is off), so a marked word
    // in the new-word colour would show.
    englishHidden.newWordsColoured = false;
    // Copied after englishHidden is filled, so it takes over its number place and font. The
    // masking pass hides the words here, so the click covers go off.
    ModeLayout &allHidden = w.modes[5] = englishHidden;
    allHidden.englishCovered = false;
    allHidden.masked = true;

    Style &f = w.styles[size_t(LayoutStyle::FlowingText)];
    f.extraHeight = 0;
    f.lineGap = 2;
    f.lineGapScaled = false;
    f.bar = Style::Bar::OpensParagraph;
    f.barPull = 60;
    f.paragraphGap = 307;
    f.underlineOffset = 0;
    f.start = Style::Start::RunOn;
    f.tailRunsOn = true;
    f.bottom = Style::Bottom::BelowLastTop;
    // Counted from the top of the last line, not its bottom, so this margin has to hold the height
    // of that line too.
    f.bottomMargin = 493;

    Style &l = w.styles[size_t(LayoutStyle::SentenceList)];
    l.lineEndWidth = 11010;
    l.start = Style::Start::BelowChinese;
    l.startGap = 100;
    l.column = Style::Column::ButtonThenNumber;
    l.firstPlace = Style::FirstPlace::BeforeLayout;
    l.chineseLines = true;
    l.chineseShown = true;
    l.chineseFullWidthBefore = true;
    l.bands = true;
    l.coverHidesWord = false;
    l.coverRaise = 150;
    l.coverExtra = 220;
    l.lastCoverWidth = 11010;
    return w;
}

} // namespace

const WindowLayout &FullTextLayout()
{
    // A layout keeps a pointer to its table, so the table must outlive it; a function-local static
    // does.
    static const WindowLayout w = MakeFullText();
    return w;
}

const WindowLayout &TranslationLayout()
{
    static const WindowLayout w = MakeTranslation();
    return w;
}

} // namespace lessons
