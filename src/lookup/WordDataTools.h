#pragma once
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QPushButton;
class QWidget;

// The word-data maintenance tools of the practice windows: plain buttons
// that lie outside the window's area, reached only by Tab, and what they
// run for whoever prepares the word data.
namespace lookup {

class WordPopup;

// A plain button named `name` (its caption too) at `geometry` (twips, in
// `parent`), which takes the focus by Tab only; Space or Enter runs `action`.
QPushButton *AddWordDataButton(QWidget *parent, const QString &name, const QRectF &geometry,
                               const std::function<void()> &action);

// Walks the word labels among `captions` (the lesson's labels in order),
// shows each word's dictionary headword, bare phonetic and meaning in the
// popup's fields (the popup stays where it is, its last look-up otherwise
// as it was) and tells, word by word, of a missing phonetic ("没有音标！"),
// meaning ("没有解释！") or keyed ".mp3" sound under "\words\" ("没有语音！").
void CheckWordData(WordPopup &popup, const QStringList &captions);

} // namespace lookup
