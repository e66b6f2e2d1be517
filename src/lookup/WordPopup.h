#pragma once
#include "dictionary/DictSearch.h"
#include "platform/LabelArray.h"
#include "ui/Widgets.h"
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class LabelCanvas;

// The look-up popup of the practice windows: a clicked word's headword,
// phonetic and meaning from the dictionary, a phrase that starts at it, a
// note naming its form, and its sound; the meaning can be corrected in
// place and is written to the dictionary at once.
namespace lookup {

// Object names of the popup's controls; each window names them its own way.
struct PopupNames {
    QString panel = QStringLiteral("Picture1");
    QString headword = QStringLiteral("Label16");
    QString phonetic = QStringLiteral("Label5");
    QString meaning = QStringLiteral("Label9");          // hidden: holds the meaning text
    QString characters = QStringLiteral("WordChineseLabel");
    QString phrase = QStringLiteral("Label14");
    QString phraseMeaning = QStringLiteral("Label15");
    QString notePanel = QStringLiteral("WordClickPicture");
    QString note = QStringLiteral("LookLabel");
    QString editor = QStringLiteral("Text6");
};

// What one window's popup does its own way.
struct PopupPolicy {
    PopupNames names;
    // The look-up places the popup beside the clicked label (below and to
    // the right of it) and turns it to the label's left at the window's
    // right edge. Otherwise the window places it itself after the release
    // (moveToTwips), at the mouse pointer.
    bool besideWord = true;
    // The word's sound plays after the phrase search instead of before it.
    bool soundAfterPhrase = false;
    // The popup shows only for a word in the plain colour (its labels are
    // filled and its sound plays all the same); otherwise always.
    bool onlyPlainWords = true;
    // A press on the panel's own surface drags it inside the window.
    bool draggable = false;
    // A click on the phrase label opens the online dictionary page.
    bool phraseIsLink = true;
    // Stored path of the click sound of a press on a word label.
    QString pressSound = QStringLiteral("\\soundeffect\\moudown.wav");
    // Font of the meaning editor; the default is "新宋体" 9 pt.
    QFont editorFont;
};

// A clicked word label as the look-up sees it.
struct WordClick {
    // The label's caption, then the captions of the labels after it (as many
    // as exist; the phrase keys read up to four).
    QStringList captions;
    // The label's place in the window, twips.
    double left = 0, top = 0, width = 0, height = 0;
    // Its text colour is the plain colour.
    bool plain = true;
};
// The click on labels[index]; `plain` compares its text colour with the
// template's (element 0).
WordClick ClickOn(const LabelArray &labels, int index);

// The text of the meaning label when the dictionary has nothing.
inline constexpr char16_t NotFoundText[] = u"<没找到!>";

// Layout constants, twips of a 96-dpi screen.
namespace popup {
inline constexpr double Gap = 60;               // word to popup, below and to the right
inline constexpr double Width = 1918;           // width of every new look-up
inline constexpr double WrapWidth = 1800;       // meaning wrap at every look-up
inline constexpr double MarginNoPhrase = 147;   // under the last character
inline constexpr double MarginPhrase = 90;      // under the phrase meaning; above the note
inline constexpr double PhraseHeight = 1167;    // a phrase shown as the entry
inline constexpr double NoteRight = 45;         // right of the note panel
inline constexpr double NoteBottom = 15;        // under the note panel
inline constexpr double EditorRight = 30;       // right of the editor
inline constexpr double FlipGap = 220;          // popup to word when turned to the left
inline constexpr double PhraseGap = 90;         // last character to phrase label
inline constexpr double PhraseMeaningGap = 30;  // phrase label to its meaning
} // namespace popup

class WordPopup : public QWidget {
    Q_OBJECT
public:
    // A child of `window`, hidden. Make it with the window's other controls,
    // before the window fits their fonts to the screen.
    WordPopup(QWidget *window, const PopupPolicy &policy);
    ~WordPopup() override;

    const PopupPolicy &policy() const { return m_policy; }

    // A press on a word label: the click sound, and the popup hides (an open
    // editor saves first).
    void wordPressed();

    // The look-up of a clicked word (`ShowWordPopup` then `FitWordPopup`):
    // a word other than the last one is searched (base form, phrase), the
    // same one only sounds again; the meaning is laid out, the note added,
    // the editor prepared, and the popup placed and shown by the policy.
    void lookUp(const WordClick &click);

    // Places the popup with its top left corner at (left, top) twips of the
    // window.
    void moveToTwips(double left, double top);
    double leftTwips() const { return m_left; }
    double topTwips() const { return m_top; }
    double widthTwips() const { return m_width; }
    double heightTwips() const { return m_height; }

    // The caption (or the phrase shown in its place) of the last full look-up.
    QString lastLookupWord() const { return m_lastLookupWord; }
    // The text of the hidden meaning label.
    QString meaning() const;

    // A click on the meaning characters: the editor opens over them with
    // the whole meaning selected. Nothing opens when the popup shows a word
    // the dictionary lacks: there is no entry to correct.
    void EditWordMeaning();
    // The editor closes: the meaning goes into the entry of the dictionary
    // text and the dictionary file is written again; the popup then shows
    // the new meaning. A failure is told and changes nothing.
    void SaveWordMeaning();
    bool editorOpen() const { return m_editing; }

    // Controls by role.
    ui::ClickLabel *headwordLabel = nullptr;
    ui::ClickLabel *phoneticLabel = nullptr;
    QLabel *meaningLabel = nullptr;              // never shown
    LabelArray characters;                       // meaning characters; 0 is the anchor
    LabelCanvas *characterCanvas = nullptr;
    ui::ClickLabel *phraseLabel = nullptr;
    QLabel *phraseMeaningLabel = nullptr;
    QWidget *notePanel = nullptr;
    ui::ClickLabel *noteLabel = nullptr;
    QPlainTextEdit *editor = nullptr;

    // The meaning as the characters show it (the visible ones, in order).
    QString shownMeaning() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void hideEvent(QHideEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Shown { Nothing, Word, Phrase };

    double windowWidthTwips() const;
    void applyDesign();
    void layOut();                         // meaning at the look-up's wrap width, popup height
    void layMeaning();                     // `bmr`: characters, then the phrase under them
    void fit(const WordClick &click);      // note, editor, turn to the left
    double phraseBottom() const;
    void applyGeometry();
    void playSound();

    PopupPolicy m_policy;
    dictionary::WordLookupState m_state;
    QString m_lastLookupWord;
    Shown m_shown = Shown::Nothing;
    QString m_entryPrefix;        // headword "[" phonetic "]" of the entry shown
    QString m_phraseEntryPrefix;  // the same of the phrase found
    WordClick m_click;            // the click of the last look-up
    double m_wrapWidth = 0;
    double m_lastBottom = 0;      // bottom of the last meaning character
    double m_firstTop = 0;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0; // twips
    bool m_editing = false;
};

// Plays the word's sound file ("\words\" + first letter + "\" + word +
// ".wav") on the selected engine's second player. A name that would leave
// its folder plays nothing.
void PlayWordSound(const QString &word);
// Where word sounds go instead, in tests (an empty handler restores the
// engines); it receives the file's path.
void SetWordSoundPlayerForTests(std::function<void(const QString &path)> player);

} // namespace lookup
