#pragma once
#include "lessons/BookOneTables.h"
#include "lessons/LessonText.h"
#include "platform/LabelArray.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform { class TextMeasure; }

// A whole lesson laid out at once, as the full-text and translation windows
// show it: one label per word token, one hidden record tail per sentence that
// carries the rest of its record, and beside them underlines, numbers, play
// buttons, note markers, Chinese lines, covers, bands, speaker names and
// pictures. Nothing here is a widget: the items are LabelArray items in
// twips, laid out by plain functions over a text measure, and a LessonPanel
// paints and hit-tests them. Every handler of the two windows works on this
// model, and what the learner changed on it goes back into the lesson text
// when the window closes.
namespace lessons {

// The arrays of a laid-out lesson, in the order they are painted (later ones
// on top). Each is indexed as the window's control array of that role:
//   Words       1.. every token in text order, each sentence closed by its
//               record tail (the only items with recordTail set)
//   Underlines  the index of the word or tail it underlines
//   Numbers, PlayButtons
//               the index of the sentence's first token (1 for sentence 1)
//   NoteMarkers, Chinese, Bands
//               the index of the sentence's record tail
//   Covers      the index of the token it covers
//   Speakers    1.. one per sentence (book 1)
//   Pictures    picture number + 1 (book 1); tagText is the file, tag the number
// Item 0 of every array is its template and never shown.
enum class LayoutArray { Pictures, Chinese, Words, Underlines, Covers, Bands, Numbers, PlayButtons,
                         NoteMarkers, Speakers };

// The colour new words carry while the window does not show them: they look
// black and stay marked.
inline const QColor HiddenNewWordColour{0, 0, 1};

enum class ItemKind { None, Word, Punctuation, Blank, RecordTail, Underline, Number, PlayButton,
                      NoteMarker, ChineseLine, Cover, Band, Speaker, Picture };

// How a display mode lays the lesson out.
enum class LayoutStyle {
    None,          // nothing (a mode the window does not have)
    RunningText,   // every sentence a paragraph, numbers or play buttons, Chinese hidden
    SpeakerText,   // book 1: running text with a speaker column and pictures
    SentenceList,  // English with its Chinese line below, sentence by sentence
    FlowingText,   // sentences run on, a blank apart; "|" opens a paragraph
};

struct WindowLayout;

// A laid-out lesson. `complete` says whether it holds every record of the
// lesson as asked; only then does RebuildLessonText write the text back.
struct LessonLayout {
    LabelArray words, underlines, numbers, playButtons, noteMarkers, chinese, covers, bands,
        speakers, pictures;

    const WindowLayout *window = nullptr;
    int mode = 0;                       // the display mode asked for
    LayoutStyle style = LayoutStyle::None; // what was laid out
    QString text;                       // the lesson text laid out
    bool complete = false;
    // The asked mode could not be laid out: plain running text stands in.
    bool fellBack = false;
    QString missing;                    // what kept the layout from being complete

    double panelWidth = 0;              // the text panel
    double panelHeight = 0;
    double columnLeft = 0;              // the left column (numbers, buttons, speakers)
    double columnWidth = 0;
    bool scrolls = false;               // the panel is higher than its viewport

    QColor plainColour;                 // text colour of an ordinary word
    QColor newWordColour;               // text colour that shows a new word

    LabelArray &array(LayoutArray a);
    const LabelArray &array(LayoutArray a) const;
    ItemKind kind(LayoutArray a, int index) const;
    int sentenceCount() const;
};

// ---- laying out ----------------------------------------------------------

// The measure of a font; a layout asks for one per font it lays out in.
using MeasureOf = std::function<std::unique_ptr<platform::TextMeasure>(const QFont &)>;

// What a window hands over to lay its lesson out in one display mode.
struct LayoutRequest {
    const WindowLayout *window = nullptr; // FullTextWindow() or TranslationWindow()
    int mode = 0;                         // DisplayMode
    QString text;                         // the lesson text (lessonText)
    int book = 0;                         // CurrentBook: book 1 gets speakers in mode 1
    int lesson = 0;                       // CurrentLesson: book-1 table sections, pictures
    QFont englishFont;                    // words (already fitted to the screen)
    QFont chineseFont;                    // Chinese lines
    MeasureOf measureOf;                  // empty: the fonts' own metrics
    double panelWidth = 0;                // width of the text panel, twips
    double viewportHeight = 0;            // height of the part of the panel on view
    bool showNumbers = false;             // sentence numbers in place of play buttons
    QColor newWordColour;                 // the window's new-word colour as shown now
    double scale = 1;                     // the window's ScaleFactor
    // Book 1: the lesson's sections of the two tables (read from the
    // program folder when not given) and its pictures (the lesson's picture
    // folder when not given).
    std::optional<BookOneTables> bookOne;
    PictureLookup pictures;
};

// Lays the lesson out in the asked display mode with the window's table.
// When that mode cannot be laid out (a mode the window does not have, a
// book-1 lesson whose first picture or speaker section is missing or
// damaged), plain running text stands in: `fellBack` and `missing` say so and
// the layout is not complete. A text that is not a whole lesson (nothing
// after a "*", or text other than line breaks and blanks after the last
// "*") is laid out as far as it goes and not complete either.
LessonLayout LayOutLesson(const LayoutRequest &request);

// The lesson text laid out with the learner's changes put in, and nothing
// else changed: a word marked new gets "☆" after it, an unmarked one loses
// the marks after it, a rewritten note replaces the note it was. Unchanged
// labels give the text back byte for byte.
QString LaidOutText(const LessonLayout &layout);
// Writes LaidOutText into `lessonText`, only when the layout is complete and its
// window writes the text back in this mode; otherwise `lessonText` stays as it is
// and false is returned.
bool RebuildLessonText(const LessonLayout &layout, QString &lessonText);

// A message for the learner when the layout is not complete ("" when it is).
QString LayoutProblem(const LessonLayout &layout);

// ---- what handlers do on it ----------------------------------------------

// A sentence as a run of words: from `first` to its record tail (inclusive).
struct SentenceSpan {
    int first = 0;
    int tail = 0;
    bool valid() const { return tail > 0; }
};
// The sentence of word or tail `index`; a play button or number index (the
// sentence's first token) finds it too. Invalid past the last sentence.
SentenceSpan SentenceAt(const LessonLayout &layout, int index);
// The record tail of the sentence after the one closed by `tail` (0: the
// first sentence's); 0 when there is none.
int NextSentenceTail(const LessonLayout &layout, int tail);
// The fields of a sentence, read from its tokens and record tail.
SentenceFields FieldsAt(const LessonLayout &layout, int tail);

// Hides every underline.
void HideUnderlines(LessonLayout &layout);
// Underlines the sentence of word `index`, every other underline hidden:
// the labels from the record tail before it (or the first label) to its
// own record tail, both tails left out. When `wordsShown` is given, those
// labels and `index` itself are shown or hidden as it says (the words under
// covers). Returns the sentence's record tail, 0 when no tail follows.
int UnderlineSentence(LessonLayout &layout, int index, std::optional<bool> wordsShown = std::nullopt);

// The modes that hide the English until the learner reveals it, sentence by
// sentence (the translation window's covers and masks).
// Whether word label `index` is hidden.
bool WordCovered(const LessonLayout &layout, int index);
// Hides (or shows) the sentence of label `index`, its blanks and punctuation
// with its words, and underlines it, every other underline hidden. Shown
// words take the plain colour, new words their own, on the panel; hidden
// ones the colours the layout hid them in. Returns the sentence's record
// tail, 0 when none follows (a record tail has no labels to walk).
int CoverSentence(LessonLayout &layout, int index, bool covered);
// Shows the Chinese line of the sentence closed by `tail`, or hides it
// again: its text colour in the mode that hides the Chinese; in the mode
// that masks everything its text, and with `withBand` its background and
// the band over it too.
void ToggleChineseLine(LessonLayout &layout, int tail, bool withBand);

// Marks or unmarks a word as new; only word labels can be new words. The
// colour follows the flag, and a hidden word shows.
void SetNewWord(LessonLayout &layout, int index, bool on);
// Shows the new words in another colour (the swatch's, or the near-black of
// hidden new words): the new words showing the old colour take it; the
// marks stay as they are.
void SetNewWordColour(LessonLayout &layout, const QColor &colour);
// Replaces the note of the sentence closed by `tail` with what SafeNoteText
// leaves of `note` (`replaced` tells whether it changed anything); a note
// equal to the stored one without its surrounding blanks (as the note box
// shows it) leaves the record as it is. False when the tail holds no note
// field.
bool SetSentenceNote(LessonLayout &layout, int tail, const QString &note, bool *replaced = nullptr);

} // namespace lessons
