#pragma once
#include "lessons/Exercise.h"
#include <QWidget>
#include <array>

class QLabel;

namespace exercise {

// The hint panel of the fill-in and dictation windows, under the Chinese
// line: the hint labels of the first row (word length, meaning, phonetic,
// letters, word), the phrase row under it (the "[词组]" mark, the phrase's
// meaning, the phrase), the prompt that covers the first row until a hint is
// shown, and the whole-sentence panel, a sibling of the row in the window.
class HintRow : public QWidget {
    Q_OBJECT
public:
    // A child of `window`; the sentence panel is one too.
    explicit HintRow(QWidget *window);

    // Hint label i, 3..12 (Label3); 9 is the sentence panel's label, 6 holds
    // no hint.
    QLabel *label(int i) const;
    QWidget *prompt() const { return m_prompt; }        // Frame4
    QLabel *status() const { return m_status; }         // Label11(10)
    QWidget *sentencePanel() const { return m_sentence; }

    // A new current word: every hint label emptied, the prompt over the
    // first row again, the sentence panel hidden.
    void clear();
    // The captions a hint gives; the sentence panel shows with the sentence.
    void showHints(const lessons::HintOutcome &out);
    void hidePrompt();
    void setStatus(const QString &text);
    // Packs the first row from left to right (an empty label takes no room)
    // and puts the phrase after its meaning.
    void layoutRow();
    // The row's top, in the window; the sentence panel stands under it.
    void placeAt(int top);

private:
    std::array<QLabel *, 13> m_labels{};
    QWidget *m_prompt = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_sentence = nullptr;
};

} // namespace exercise
