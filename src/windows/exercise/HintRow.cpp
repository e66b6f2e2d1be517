#include "windows/exercise/HintRow.h"
#include "platform/Screen.h"
#include "ui/Look.h"
#include "ui/Widgets.h"
#include <QLabel>

using platform::Twips;

namespace exercise {

namespace {

const QColor kGrey(128, 128, 128);

QLabel *hintLabel(QWidget *parent, int index, const QPoint &at, int rowHeight, const QString &family, double pt,
                  const QColor &color, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Label3_%1").arg(index));
    l->setTextFormat(Qt::PlainText);
    QFont f(family);
    f.setPointSizeF(pt);
    f.setBold(bold);
    l->setFont(f);
    look::SetTextColor(l, color);
    // The labels of a row share its height and middle, whatever fonts
    // their glyphs come from.
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->move(at.x(), at.y());
    l->resize(1, rowHeight);
    return l;
}

// A label as wide as its caption; an empty one is one pixel (15 twips) wide,
// so that the label after it overlaps it and the empty hint takes no room.
void fit(QLabel *l)
{
    l->resize(l->text().isEmpty() ? 1 : l->sizeHint().width(), l->height());
}

} // namespace

HintRow::HintRow(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("Picture7"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(Twips(7575), Twips(585));

    const QColor ink(0, 0, 0);
    // The first row, then the phrase row under it.
    const int row1 = Twips(45), row2 = Twips(345), h1 = Twips(330), h2 = Twips(240);
    m_labels[3] = hintLabel(this, 3, {Twips(105), row1}, h1, QStringLiteral("新宋体"), 10.5, ink);
    m_labels[4] = hintLabel(this, 4, {Twips(225), row1}, h1, QStringLiteral("新宋体"), 10.5, ink);
    m_labels[5] = hintLabel(this, 5, {Twips(795), row1}, h1, QStringLiteral("pron"), 9.75, ink, true);
    m_labels[7] = hintLabel(this, 7, {Twips(1305), row1}, h1, QStringLiteral("Arial"), 11.25, ink);
    m_labels[8] = hintLabel(this, 8, {Twips(1515), row1}, h1, QStringLiteral("Arial"), 11.25, ink);
    m_labels[10] = hintLabel(this, 10, {Twips(60), row2}, h2, QStringLiteral("新宋体"), 9, kGrey);
    m_labels[11] = hintLabel(this, 11, {Twips(690), row2}, h2, QStringLiteral("新宋体"), 9, kGrey);
    m_labels[12] = hintLabel(this, 12, {Twips(1110), row2}, h2, QStringLiteral("Arial"), 9, kGrey);
    // Emptied with the others; it carries no hint.
    m_labels[6] = hintLabel(this, 6, {-200, 0}, h1, QStringLiteral("Arial"), 9.75, ink);

    // The prompt covers the first row until a hint of the word is shown.
    auto *frame = new ui::Area(this, Qt::white);
    m_prompt = frame;
    m_prompt->setObjectName(QStringLiteral("Frame4"));
    m_prompt->setGeometry(0, Twips(60), Twips(5955), Twips(345));
    m_status = look::MakeLabel(m_prompt, QString(), QPoint(Twips(60), Twips(60)), 9, kGrey);
    m_status->setObjectName(QStringLiteral("Label11_10"));

    // The whole sentence, in a panel of its own under the row.
    auto *panel = new ui::Area(window, QColor(0xfb, 0xf8, 0xf1), QColor(0xd9, 0xcf, 0xbd));
    m_sentence = panel;
    m_sentence->setObjectName(QStringLiteral("Picture8"));
    m_sentence->resize(Twips(7500), Twips(649));
    m_labels[9] = new QLabel(m_sentence);
    m_labels[9]->setObjectName(QStringLiteral("Label3_9"));
    m_labels[9]->setTextFormat(Qt::PlainText);
    m_labels[9]->setWordWrap(true);
    m_labels[9]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    {
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(9.75);
        m_labels[9]->setFont(f);
    }
    m_labels[9]->setGeometry(Twips(120), Twips(60), Twips(7260), Twips(525));
    m_sentence->hide();
}

QLabel *HintRow::label(int i) const
{
    return i >= 3 && i <= 12 ? m_labels[i] : nullptr;
}

void HintRow::clear()
{
    for (int i = 3; i <= 12; ++i) {
        m_labels[i]->clear();
        if (i != 9) fit(m_labels[i]);
    }
    m_labels[9]->setToolTip(QString());
    m_prompt->show();
    m_prompt->raise();
    m_sentence->hide();
}

void HintRow::showHints(const lessons::HintOutcome &out)
{
    for (int i = 3; i <= 12; ++i) {
        if (!out.text[i]) continue;
        m_labels[i]->setText(*out.text[i]);
        if (i == lessons::SlotSentence) m_labels[i]->setToolTip(*out.text[i]);
        else fit(m_labels[i]);
    }
    if (out.showSentencePanel) {
        m_sentence->show();
        m_sentence->raise();
    }
}

void HintRow::hidePrompt()
{
    m_prompt->hide();
}

void HintRow::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->adjustSize();
}

void HintRow::layoutRow()
{
    for (int i : {3, 4, 5, 7, 8, 11}) fit(m_labels[i]);
    auto right = [this](int i) { return m_labels[i]->x() + m_labels[i]->width(); };
    m_labels[4]->move(right(3) - 1, m_labels[4]->y());
    m_labels[5]->move(right(4), m_labels[5]->y());
    m_labels[7]->move(right(5) - 1, m_labels[7]->y());
    m_labels[8]->move(right(7) - 1, m_labels[8]->y());
    m_labels[12]->move(right(11) + Twips(129), m_labels[12]->y());
}

void HintRow::placeAt(int top)
{
    move(x(), top);
    m_sentence->move(x(), top + height() + Twips(45));
}

} // namespace exercise
