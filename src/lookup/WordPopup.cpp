/*
 * Shows a clicked word's dictionary entry in a panel, with its phrase, word-form note and sound,
 * and lets the meaning be edited in place. A press hides the panel through wordPressed; lookUp
 * then fills the labels, lays them out with layOut, sizes the panel with fit and shows it. The
 * hidden meaningLabel holds the stored meaning from which the character labels and the editor are
 * filled. Hiding the panel or leaving the editor saves through SaveWordMeaning, which needs
 * m_entryPrefix and m_click to belong to the edited word still.
 */
#include "lookup/WordPopup.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "dictionary/WordFormNote.h"
#include "dictionary/WordSounds.h"
#include "lookup/MeaningEdit.h"
#include "lookup/MeaningLayout.h"
#include "lookup/PopupLinks.h"
#include "ui/Look.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/LabelCanvas.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/audio/InterfaceSound.h"
#include "playback/Playback.h"
#include "ui/Widgets.h"
#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <cmath>

namespace lookup {

namespace {

using platform::SetTwipsGeometry;
using platform::Twips;

// Design places inside the panel, twips at 96 dpi.
constexpr double HeadwordLeft = 150, HeadwordTop = 98, HeadwordWidth = 1965, HeadwordHeight = 315;
constexpr double PhoneticLeft = 150, PhoneticTop = 480, PhoneticWidth = 2685, PhoneticHeight = 255;
constexpr double MeaningLeft = 150, MeaningTop = 840;
constexpr double AnchorLeft = 60, AnchorTop = 840;
constexpr double PhraseLeft = 150;
constexpr double NoteLeft = 90, NoteHeight = 270;
constexpr double EditorLeft = 150, EditorTop = 840;
// Right of a text that widens the popup, as the meaning's wrap leaves it.
constexpr double TextRight = 120;

const QColor kBorder(64, 64, 64);
const QColor kNoteInk(25, 25, 25);
const QColor kEditorEdge(0x3a, 0x8c, 0x9b);

// The replacement player, shared by all popups. While it is empty, PlayWordSound goes to Playback.
std::function<void(const QString &)> &soundPlayer()
{
    static std::function<void(const QString &)> p;
    return p;
}

using look::PointFont;

QFont MeaningFont() { return PointFont(QStringLiteral("新宋体"), 9); }

// A save runs while the editor loses the focus, often on the press of a
// click on the next word; a message box then would take the release (and
// the look-up of that word with it) and leave the hidden popup painted under
// it. So a message waits until no mouse button is held, and comes also when
// the window has closed meanwhile.
class LaterMessage final : public QObject {
public:
    // Two ways lead to the message: the filter waits for a release, and the queued call tells at
    // once if no button is held when the event loop comes round.
    explicit LaterMessage(std::function<void()> message) : m_tell(std::move(message))
    {
        qApp->installEventFilter(this);
        QMetaObject::invokeMethod(this, [this] {
            if (QGuiApplication::mouseButtons() == Qt::NoButton) tell(false);
        }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // After the release has done its work.
        if (e->type() == QEvent::MouseButtonRelease) tell(true);
        return false;
    }

private:
    void tell(bool queued)
    {
        // The release and the queued call can both get here; the first one tells and the other
        // finds the flag set.
        if (m_told) return;
        m_told = true;
        qApp->removeEventFilter(this);
        // The function is handed over with qApp as context, so it still runs after this object has
        // been deleted.
        if (queued) QMetaObject::invokeMethod(qApp, m_tell, Qt::QueuedConnection);
        else m_tell();
        deleteLater();
    }

    std::function<void()> m_tell;
    bool m_told = false;
};

void TellLater(std::function<void()> tell) { new LaterMessage(std::move(tell)); }

void TellLater(const QString &text, int icon)
{
    TellLater([text, icon] { platform::MsgBox(text, icon, QStringLiteral("提示")); });
}

const dictionary::Dictionary &LoadedDictionary()
{
    // Stands in while there is no main window, so callers get a valid reference and search an
    // empty dictionary.
    static const dictionary::Dictionary none;
    MainWindow *main = Forms::find<MainWindow>();
    return main ? main->dictionary : none;
}

// Width and height of a label's text in twips (the label sized to its text).
QSizeF TextSize(const QLabel *label, const QString &text)
{
    // Measured with the label's own font, and as high as a line holding Chinese, so fallback
    // characters aren't cut off.
    const MeaningMeasure measure(label->font());
    return QSizeF(measure.width(text), measure.height());
}

ui::ClickLabel *MakeLabel(QWidget *parent, const QString &name, const QFont &font, const QColor &ink,
                                bool link)
{
    auto *l = new ui::ClickLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    look::SetTextColor(l, ink);
    if (link) l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

WordClick ClickOn(const LabelArray &labels, int index)
{
    WordClick c;
    // Takes the clicked caption and up to four after it for the phrase search, stopping at the
    // first label that isn't loaded.
    for (int i = index; i <= index + 4 && labels.exists(i); ++i) c.captions.append(labels[i].caption);
    const LabelItem &it = labels[index];
    c.left = it.left;
    c.top = it.top;
    c.width = it.width;
    c.height = it.height;
    // A word counts as plain when its ink is the template's. The mask drops the alpha byte, so
    // transparency makes no difference.
    c.plain = (it.fore.rgb() & 0xFFFFFF) == (labels[0].fore.rgb() & 0xFFFFFF);
    return c;
}

void PlayWordSound(const QString &word)
{
    const QString path = dictionary::GetWordSoundPath(word);
    // An empty path means there is no sound to play, and the call ends silently.
    if (path.isEmpty()) return;
    if (soundPlayer()) soundPlayer()(path);
    else playback::Playback::instance().PlaySoundFile(path);
}

void SetWordSoundPlayerForTests(std::function<void(const QString &)> player)
{
    soundPlayer() = std::move(player);
}

// ---- The panel ---------------------------------------------------------------

WordPopup::WordPopup(QWidget *window, const PopupPolicy &policy) : QWidget(window), m_policy(policy)
{
    const PopupNames &n = m_policy.names;
    setObjectName(n.panel);

    // The meaning characters lie under every other control of the panel;
    // a press where no character is reaches the panel's surface.
    characterCanvas = new LabelCanvas(this);
    characterCanvas->setObjectName(n.characters);
    characterCanvas->addArray(&characters, 1);
    // This is element 0, from which the character labels are loaded, so its font, ink, pointer and
    // alignment become theirs. It stays hidden, and LayoutMeaning shows the loaded ones.
    LabelItem &anchor = characters.templ();
    anchor.caption = QStringLiteral("w");
    anchor.font = MeaningFont();
    anchor.fore = Qt::black;
    anchor.back = Qt::transparent;
    anchor.pointer = Qt::IBeamCursor;
    // Latin and Chinese characters come from different fonts: on a common
    // bottom line their baselines meet.
    anchor.alignment = Qt::AlignLeft | Qt::AlignBottom;
    anchor.visible = false;
    connect(characterCanvas, &LabelCanvas::labelClicked, this, [this](int, int) { EditWordMeaning(); });
    connect(characterCanvas, &LabelCanvas::backgroundPressed, this, [this] {
        if (m_policy.draggable) platform::DragWindow(this);
    });

    headwordLabel = MakeLabel(this, n.headword, PointFont(QStringLiteral("Times New Roman"), 14.25), Qt::black, true);
    connect(headwordLabel, &ui::ClickLabel::clicked, this,
            [this] { OpenOnlineDictionary(headwordLabel->text()); });

    phoneticLabel = MakeLabel(this, n.phonetic, PointFont(QStringLiteral("pron"), 9.75, true), Qt::black, true);
    connect(phoneticLabel, &ui::ClickLabel::clicked, this, [] { ShowPhoneticChart(); });

    meaningLabel = new QLabel(this);
    meaningLabel->setObjectName(n.meaning);
    meaningLabel->setTextFormat(Qt::PlainText);
    meaningLabel->setFont(MeaningFont());
    // Stays hidden: it keeps the meaning exactly as stored, line breaks included, while the
    // character labels show it.
    meaningLabel->hide();

    phraseLabel = MakeLabel(this, n.phrase, MeaningFont(), Qt::black, true);
    connect(phraseLabel, &ui::ClickLabel::clicked, this, [this] {
        if (m_policy.phraseIsLink) OpenOnlineDictionary(phraseLabel->text());
    });
    phraseMeaningLabel = MakeLabel(this, n.phraseMeaning, MeaningFont(), Qt::black, false);

    notePanel = new QWidget(this);
    notePanel->setObjectName(n.notePanel);
    notePanel->setAutoFillBackground(true);
    QPalette white = notePanel->palette();
    white.setColor(QPalette::Window, Qt::white);
    notePanel->setPalette(white);
    noteLabel = MakeLabel(notePanel, n.note, MeaningFont(), kNoteInk, true);
    noteLabel->setText(QStringLiteral("点击"));
    noteLabel->setToolTip(QStringLiteral("点击查看详细说明"));
    connect(noteLabel, &ui::ClickLabel::clicked, this, [] { OpenWordHelp(); });
    notePanel->hide();

    editor = new QPlainTextEdit(this);
    editor->setObjectName(n.editor);
    editor->setFont(m_policy.editorFont.family().isEmpty() ? MeaningFont() : m_policy.editorFont);
    editor->setFrameShape(QFrame::NoFrame);
    editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor->document()->setDocumentMargin(0);
    // Tab therefore leaves the editor instead of typing a tab, and the loss of focus saves the
    // meaning.
    editor->setTabChangesFocus(true);
    QPalette ed = editor->palette();
    ed.setColor(QPalette::Base, Qt::white);
    ed.setColor(QPalette::Text, Qt::black);
    editor->setPalette(ed);
    // Lets eventFilter see the editor lose the focus, which is what ends an edit.
    editor->installEventFilter(this);
    editor->hide();

    characterCanvas->lower();
    m_width = popup::Width;
    m_height = 900;
    applyDesign();
    applyGeometry();
    hide();
}

WordPopup::~WordPopup() = default;

double WordPopup::windowWidthTwips() const
{
    // Without a window the width is practically unlimited, so fit finds no right edge to turn away
    // from.
    return parentWidget() ? parentWidget()->width() * 15.0 : 1e9;
}

QString WordPopup::meaning() const { return meaningLabel->text(); }

QString WordPopup::shownMeaning() const
{
    // Gathers the visible characters; line breaks are missing from the result because their labels
    // have empty captions.
    QString s;
    for (int k = 1; k <= characters.ubound(); ++k)
        if (characters.exists(k) && characters[k].visible) s += characters[k].caption;
    return s;
}

void WordPopup::applyDesign()
{
    // Restores the design widths, which fit may have stretched for a long headword or phonetic of
    // the word before.
    SetTwipsGeometry(headwordLabel, HeadwordLeft, HeadwordTop, HeadwordWidth, HeadwordHeight);
    SetTwipsGeometry(phoneticLabel, PhoneticLeft, PhoneticTop, PhoneticWidth, PhoneticHeight);
    SetTwipsGeometry(meaningLabel, MeaningLeft, MeaningTop, 540, 180);
}

void WordPopup::moveToTwips(double left, double top)
{
    m_left = left;
    m_top = top;
    applyGeometry();
}

void WordPopup::applyGeometry()
{
    SetTwipsGeometry(this, m_left, m_top, m_width, m_height);
    characterCanvas->setGeometry(rect());
    characterCanvas->refresh();
    update();
}

void WordPopup::playSound()
{
    PlayWordSound(headwordLabel->text());
}

void WordPopup::wordPressed()
{
    platform::InterfaceSound::playStored(m_policy.pressSound);
    // Hiding also ends an open edit, because hideEvent saves it.
    hide();
}

double WordPopup::phraseBottom() const
{
    // Holds only after layMeaning has placed the phrase labels for the current text.
    return (phraseMeaningLabel->y() + phraseMeaningLabel->height()) * 15.0;
}

void WordPopup::lookUp(const WordClick &click)
{
    hide(); // an open editor saves for the word it was opened for
    // Set after hiding, because the save that hiding may start lays the popup out again with the
    // click of the edited word.
    m_click = click;
    const QString c = click.captions.value(0);
    if (m_policy.besideWord) {
        // Starts below and right of the word; fit moves the popup to the word's left if it turns
        // out too wide.
        m_top = click.top + click.height + popup::Gap;
        m_left = click.left + click.width + popup::Gap;
    }
    applyDesign();

    // A word other than the last one is searched; the same one only sounds
    // again, its labels as they are.
    const bool search = c != m_lastLookupWord;
    const dictionary::Dictionary &dict = LoadedDictionary();
    if (search) {
        headwordLabel->setText(c);
        phoneticLabel->clear();
        // This text stays when the search fails, and Shown::Nothing then keeps it from being
        // edited as if it were a meaning.
        meaningLabel->setText(QString::fromUtf16(NotFoundText));
        // fit only widens the panel, so a new word has to start again from the standard width.
        m_width = popup::Width;
        m_shown = Shown::Nothing;
        m_entryPrefix.clear();
        m_state.LookupWord = c;
        if (dictionary::FindBaseWord(dict, m_state) == dictionary::LookupOutcome::Found) {
            const QString meaning = m_state.meaning();
            meaningLabel->setText(meaning);
            phoneticLabel->setText(QLatin1Char('[') + m_state.phonetic() + QLatin1Char(']'));
            headwordLabel->setText(m_state.headword());
            m_shown = Shown::Word;
            // The entry ends with its meaning, so cutting that off leaves the part before it:
            // "cat[kæt]猫" gives "cat[kæt]". SaveMeaning needs this to find the entry again.
            m_entryPrefix = m_state.EntryText.left(m_state.EntryText.size() - meaning.size());
        }
    }
    // The headword label already holds the base form if one was found, so that is the form that
    // sounds.
    if (!m_policy.soundAfterPhrase) playSound();
    if (search) {
        phraseLabel->clear();
        phraseMeaningLabel->clear();
        m_phraseEntryPrefix.clear();
        // The search gets the headword just found as well as the captions as clicked, so it must
        // come after the word's own search.
        const dictionary::PhraseSearchResult phrase =
            dictionary::FindPhrase(dict, headwordLabel->text(), click.captions);
        if (phrase.found) {
            phraseLabel->setText(phrase.PhraseHeadword);
            phraseMeaningLabel->setText(phrase.PhraseMeaning);
            m_phraseEntryPrefix =
                phrase.PhraseEntryText.left(phrase.PhraseEntryText.size() - phrase.PhraseMeaning.size());
        }
        // Remembers the caption as clicked, not the headword, since the next click is compared by
        // its caption.
        m_lastLookupWord = c;
    }
    if (m_policy.soundAfterPhrase) playSound();

    // Runs for a repeated word too, since applyDesign has reset the labels and fit may have
    // changed the wrap width last time.
    layOut();

    // A word the dictionary lacks that starts a phrase: the phrase is shown
    // as the entry, with its own sound.
    if (m_shown == Shown::Nothing && !phraseLabel->text().isEmpty()) {
        headwordLabel->setText(phraseLabel->text());
        meaningLabel->setText(phraseMeaningLabel->text());
        m_shown = Shown::Phrase;
        // An edit now goes to the phrase's entry, whose meaning the popup shows.
        m_entryPrefix = m_phraseEntryPrefix;
        // Replaces the clicked caption, so another click on the same word differs from it and
        // searches again, which finds the phrase anew.
        m_lastLookupWord = headwordLabel->text();
        // Emptied before the second layout, so that the phrase isn't shown a second time under its
        // own meaning.
        phraseLabel->clear();
        phraseMeaningLabel->clear();
        layOut();
        // Set after layOut, which would otherwise overwrite the height. fit may still enlarge both
        // sizes.
        m_height = popup::PhraseHeight;
        m_width = popup::Width;
        playSound();
    }

    fit(click);
    // For a coloured word under this policy the search, sound and layout have run, but the popup
    // stays hidden.
    if (!m_policy.onlyPlainWords || click.plain) {
        show();
        raise();
    }
}

void WordPopup::layOut()
{
    // Starts from the standard width each time, because a wide note may have raised it for the
    // word before.
    m_wrapWidth = popup::WrapWidth;
    layMeaning();
    m_height = phraseLabel->text().isEmpty() ? m_lastBottom + popup::MarginNoPhrase
                                             : phraseBottom() + popup::MarginPhrase;
}

void WordPopup::layMeaning()
{
    const MeaningMeasure measure(characters.templ().font);
    LabelItem &anchor = characters.templ();
    // The first character starts at the anchor's right edge, 60 plus the width of "w", so the
    // anchor must be placed and measured before the layout.
    anchor.left = AnchorLeft;
    anchor.top = AnchorTop;
    anchor.width = measure.width(anchor.caption);
    anchor.height = measure.height();
    const MeaningBox box = LayoutMeaning(characters, meaningLabel->text(), m_wrapWidth, measure);
    m_lastBottom = box.bottom;
    m_firstTop = box.firstTop;

    // The phrase and its meaning go under the last line.
    const QSizeF phrase = TextSize(phraseLabel, phraseLabel->text());
    const QSizeF phraseMeaning = TextSize(phraseMeaningLabel, phraseMeaningLabel->text());
    // Everything below hangs on the last line's bottom, so a meaning that wraps differently moves
    // the phrase and its meaning with it.
    const double phraseTop = m_lastBottom + popup::PhraseGap;
    const double phraseMeaningTop = phraseTop + phrase.height() + popup::PhraseMeaningGap;
    SetTwipsGeometry(phraseLabel, PhraseLeft, phraseTop, phrase.width(), phrase.height());
    SetTwipsGeometry(phraseMeaningLabel, PhraseLeft, phraseMeaningTop, phraseMeaning.width(),
                     phraseMeaning.height());
    phraseLabel->setVisible(!phraseLabel->text().isEmpty());
    phraseMeaningLabel->setVisible(!phraseMeaningLabel->text().isEmpty());
}

void WordPopup::fit(const WordClick &click)
{
    const QString c = click.captions.value(0);

    // The note naming the form of an inflected word.
    if (c.toLower() != headwordLabel->text().toLower()) {
        const QString note = dictionary::GetWordFormNote(c, meaningLabel->text());
        noteLabel->setText(note);
        const QSizeF size = TextSize(noteLabel, note);
        if (size.width() > m_wrapWidth) {
            // A note wider than the wrap lets the meaning run as wide. It may then take fewer
            // lines, so it is laid out again before the note's top is worked out.
            m_wrapWidth = size.width();
            layMeaning();
        }
        if (NoteLeft + size.width() + popup::NoteRight > m_width)
            m_width = NoteLeft + size.width() + popup::NoteRight;
        // The note goes under the phrase if there is one, otherwise under the meaning's last line.
        const double noteTop = (phraseLabel->text().isEmpty() ? m_lastBottom : phraseBottom()) + popup::MarginPhrase;
        SetTwipsGeometry(notePanel, NoteLeft, noteTop, size.width(), NoteHeight);
        SetTwipsGeometry(noteLabel, 0, 0, size.width(), size.height());
        notePanel->show();
        // Replaces the height from layOut, which left no room for a note.
        m_height = noteTop + NoteHeight + popup::NoteBottom;
    } else {
        notePanel->hide();
    }

    // Nothing the popup shows is cut off at its right edge: a long headword,
    // phonetic or phrase widens it as a wide note does.
    for (QLabel *label : {static_cast<QLabel *>(headwordLabel), static_cast<QLabel *>(phoneticLabel),
                          static_cast<QLabel *>(phraseLabel), phraseMeaningLabel}) {
        if (label->text().isEmpty()) continue;
        const double textWidth = TextSize(label, label->text()).width();
        const double left = label->x() * 15.0;
        // Labels are only stretched, not narrowed; applyDesign and layMeaning give them their own
        // widths again for the next layout.
        if (textWidth > label->width() * 15.0)
            SetTwipsGeometry(label, left, label->y() * 15.0, textWidth, label->height() * 15.0);
        // A headword at 150 with a text 3000 wide needs 150 + 3000 + 120 = 3270 twips.
        if (left + textWidth + TextRight > m_width) m_width = left + textWidth + TextRight;
    }

    // The editor covers the laid-out meaning.
    editor->setPlainText(MeaningForEditor(meaningLabel->text()));
    // The editor may have a font of its own; this minimum keeps one of its lines visible when it
    // is taller than the laid-out meaning.
    const double oneLine = QFontMetricsF(editor->font()).lineSpacing() * 15.0;
    // Placed after the labels have widened the panel, because its width follows from the final
    // m_width.
    SetTwipsGeometry(editor, EditorLeft, EditorTop,
                     m_width - EditorLeft - popup::EditorRight,
                     std::max(m_lastBottom - m_firstTop, oneLine));

    // Turned to the word's left where it would pass the window's right edge.
    if (m_policy.besideWord && m_left + m_width > windowWidthTwips())
        m_left = click.left - m_width - popup::FlipGap;
    // Place and size have so far changed only in the members; this moves the panel and fits the
    // canvas to it in one step.
    applyGeometry();
}

// ---- Meaning editor ------------------------------------------------------------

void WordPopup::EditWordMeaning()
{
    // Without an entry there is nothing a new meaning could replace.
    if (m_shown == Shown::Nothing) return;
    m_editing = true;
    editor->show();
    editor->raise();
    // The editor must hold the focus, since losing it is one of the two events that save.
    editor->setFocus(Qt::MouseFocusReason);
    editor->selectAll();
    update();
}

void WordPopup::SaveWordMeaning()
{
    if (!m_editing) return;
    // Cleared before the editor is hidden: hiding takes its focus away, which calls this method
    // again, and that call must return at once.
    m_editing = false;
    bool dollar = false;
    const QString typed = MeaningFromEditor(editor->toPlainText(), &dollar);
    editor->hide();
    update();
    MainWindow *main = Forms::find<MainWindow>();
    if (!main) return;

    const QString path = dictionary::DictionaryFilePath();
    // The label still holds the meaning as stored, which SaveMeaning must match exactly; the
    // editor's text only supplies the new one.
    switch (SaveMeaning(main->dictionary, path, m_entryPrefix, meaningLabel->text(), typed)) {
    case SaveOutcome::Saved:
        // The next edit searches for this text, so it must equal what was just written, with its
        // CR LF breaks.
        meaningLabel->setText(typed);
        // The new meaning may take more or fewer lines, so the phrase, note, editor and panel are
        // all placed again for the same click.
        layOut();
        fit(m_click);
        if (dollar)
            TellLater(QStringLiteral("“$”是词典的分隔符，已替换为全角的“＄”。"), platform::vbInformation);
        break;
    case SaveOutcome::EntryMissing:
        // The label isn't changed, so the popup goes on showing the old meaning.
        TellLater(QStringLiteral("词典里已找不到“%1”原来的词条，新的解释没有保存。").arg(headwordLabel->text()),
                  platform::vbExclamation);
        break;
    case SaveOutcome::WriteFailed:
        // The path is captured by value, because the report can come after this method has
        // returned.
        TellLater([path] { core::ReportUnwritable(path); });
        break;
    }
}

// ---- Events --------------------------------------------------------------------

void WordPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(kBorder, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so both are
    // reduced to keep it inside the panel.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_editing) {
        p.setPen(QPen(kEditorEdge, 1));
        // The editor has no frame of its own; this outline lies on the panel around it, which is
        // why starting and ending an edit call update.
        p.drawRect(editor->geometry().adjusted(-3, -2, 0, 1));
    }
}

void WordPopup::mousePressEvent(QMouseEvent *e)
{
    // The panel's own surface: it takes the press, so the window behind
    // neither hides the popup nor moves.
    if (m_policy.draggable) platform::DragWindow(this);
    // Accepting the press keeps Qt from passing it on to the parent window.
    e->accept();
}

void WordPopup::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Every way of hiding passes here, whether a press, a new look-up or the window closing;
    // without an open edit the call does nothing.
    SaveWordMeaning();
}

bool WordPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor && event->type() == QEvent::FocusOut) {
        // Switching to another program or opening the editor's own menu
        // keeps it open; any other loss of focus closes it.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) SaveWordMeaning();
    }
    // The event goes on to the editor in either case, so it still handles its own loss of focus.
    return QWidget::eventFilter(watched, event);
}

} // namespace lookup
