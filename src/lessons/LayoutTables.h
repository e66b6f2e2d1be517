#pragma once
#include "lessons/LessonLayout.h"
#include "lessons/WordLabels.h"
#include <QColor>
#include <QString>
#include <Qt>
#include <array>

// The constants of the lesson layouts, one table per window. The layout
// functions are shared; what sets the full-text window's layouts apart from
// the translation window's is all here. Lengths are twips of a 96-dpi screen
// and are multiplied by the window's ScaleFactor where they are used, unless
// a comment says otherwise.
namespace lessons {

// What a display mode changes before its layout runs.
struct ModeLayout {
    LayoutStyle style = LayoutStyle::None;
    bool speakersForBookOne = false;  // a book-1 lesson gets SpeakerText instead
    double textShift = 0;             // the first line moves down by this from its design place
    double numberLeft = -1;           // the numbers' Left in the column; < 0: the design place
    double numberFontDelta = 0;       // points added to the numbers' font
    // Sentence 1's play button or number: as the "show numbers" switch says,
    // or always the one named.
    enum class First { ByShowNumbers, Button, Number } first = First::ByShowNumbers;
    Qt::CursorShape wordPointer = WordPointer; // where a click on a word does something
    Qt::CursorShape chinesePointer = Qt::ArrowCursor;
    bool chineseHidden = false;       // Chinese lines in their background colour until clicked
    bool englishCovered = false;      // words hidden under click covers
    bool masked = false;              // words and Chinese lines greyed over until revealed
    bool bandsShown = false;          // click bands over the Chinese lines
    bool newWordsColoured = true;     // marked words shown in the new-word colour
    bool wordsShortened = false;      // words lose their extra height at the end
    bool writesBack = true;           // the window rebuilds the lesson text from this mode
};

// The geometry of one layout style in one window.
struct StyleGeometry {
    // Words.
    double extraHeight = 80;          // added under every word label
    double lineGap = 0;               // between a wrapped line and the one above
    bool lineGapScaled = true;
    double wrapMargin = 435;          // words wrap past the panel's width less this
    double fExtra = 30;               // added to a label ending in "f"
    enum class Bar { PullByBarWidth, PullBy, OpensParagraph } bar = Bar::PullByBarWidth;
    double barPull = 0;               // PullBy, OpensParagraph: how far left of its place
    double paragraphGap = 0;          // OpensParagraph: below the label before
    double lineEndWidth = 0;          // not 0: the last label of a wrapped line takes this width
    double underlineOffset = -65;     // underline below the bottom of its word

    // Where a sentence after the first starts (RunOn: a blank's width after
    // the one before, unless a blank stands between them).
    enum class Start { RunOn, BelowLastWord, BelowTail, BelowChinese } start = Start::BelowChinese;
    double startGap = 100;
    bool tailRunsOn = false;          // the record tail follows the last word on its line

    // The left column.
    enum class Column { None, NumberThenButton, ButtonThenNumber, HiddenNumber } column = Column::None;
    double numberRaise = 40;          // above the centre of the sentence's first line
    double buttonBelowNumber = 15;
    double tenShift = 135;            // numbers from 10 on move left by this
    // Sentence 1's button and number: none, placed after the layout beside
    // its first word, or placed before it on the first line.
    enum class FirstPlace { None, AfterLayout, BeforeLayout } firstPlace = FirstPlace::None;
    double firstButtonRaise = 15;     // BeforeLayout: above the centre of the first line

    // Note markers after the last word.
    bool noteMarkers = false;
    double noteGap = 60;              // unless the last token ends in a blank
    double noteDrop = 27;

    // Chinese lines under their record tail.
    bool chineseLines = false;
    bool chineseShown = false;
    double chineseDrop = 15;
    double chineseMargin = 735;       // wrapped inside the panel's width less this; 0: one line
    bool chineseFullWidthBefore = false; // a sentence start widens the Chinese line before it
    bool bands = false;
    double bandRaise = 130, bandWidth = 9840, bandExtra = 299;

    // Covers of the words in the mode that hides the English.
    bool coverHidesWord = true;       // false: the word is painted in the panel's colour
    double coverRaise = 0, coverExtra = 0;
    double lastCoverWidth = 0;        // not 0: a sentence's last word and its cover take this width

    // The bottom of the panel.
    enum class Bottom { BelowChinese, BelowTail, BelowLastTop } bottom = Bottom::BelowChinese;
    double bottomMargin = 90;
};

// Book 1 in running text: the speaker column and the lesson pictures.
struct BookOneGeometry {
    double firstLineDrop = 15;        // the first line moves down by this
    double topPictureTop = 700;
    double topPictureGap = 230;       // between the top picture and the first line
    double columnShift = 380;         // the column moves right by this
    double speakerLeft = 60;          // names inside the column
    double measureLeft = 120;         // the column is this plus the widest name
    double pictureGap = 80;           // above and below a picture between sentences
    double lastPictureGap = 90;       // above the picture after the last sentence
    double speakerPoints = 10.5;      // Arial bold, or half the English font when that passes
    double largeEnglishPoints = 20;
};

// The masks of the mode that hides English and Chinese.
struct MaskGeometry {
    QColor word{238, 238, 238};
    QColor chinese{245, 245, 245};
    QColor underline{210, 210, 210};
    double chineseLeft = 15, chineseWiden = 120;
    double bandRaise = 30, bandExtra = 118;
    double underlineDrop = 30;
    double lastWordMargin = 435;      // a sentence's last label reaches the panel's width less this
};

// The design places of the templates.
struct TemplateDesign {
    double textTop = 570;             // the first line's Top at design
    double columnLeft = 0, columnWidth = 1140;
    double numberLeft = 300, numberTop = 225;
    double buttonLeft = 120, buttonTop = 225, buttonWidth = 945, buttonHeight = 270;
    double noteWidth = 420, noteHeight = 315;
    double chineseIndent = 15;        // Chinese lines start this far right of the column
    QColor chineseBack = Qt::transparent;
    const char *numberFamily = "Times New Roman";
    double numberPoints = 14.25;
};

struct WindowLayout {
    const char *name = "";
    TemplateDesign design;
    std::array<ModeLayout, 6> modes;  // by display mode; 0 and any other value: nothing
    std::array<StyleGeometry, 5> styles; // by LayoutStyle
    BookOneGeometry bookOne;
    MaskGeometry mask;
    int fallbackMode = 1;             // plain running text, when a mode cannot be laid out

    const ModeLayout &mode(int m) const;
    const StyleGeometry &style(LayoutStyle s) const { return styles[size_t(s)]; }
};

// The full-text window: modes 1 (running text, book 1 with speakers and
// pictures) to 4; every mode writes the lesson text back.
const WindowLayout &FullTextLayout();
// The translation window: modes 1 (flowing text) to 5; the modes in which
// the learner marks new words (3 to 5) write the lesson text back.
const WindowLayout &TranslationLayout();

} // namespace lessons
