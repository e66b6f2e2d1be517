// The panel that shows a laid-out lesson: its size, what a click lands on,
// and what it paints (words, masks, play buttons, lesson pictures).
#include "../lessons/LayoutFixture.h"
#include "platform/Units.h"
#include "ui/LessonPanel.h"
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace lessons;
using platform::Twips;

namespace {

// The pixel at the middle of an item.
QPoint Middle(const LabelItem &it)
{
    return QPoint(Twips(it.left + it.width / 2), Twips(it.top + it.height / 2));
}

QImage Painted(ui::LessonPanel &panel)
{
    QImage img(panel.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    panel.render(&img);
    return img;
}

} // namespace

class TestLessonPanel : public QObject {
    Q_OBJECT
private slots:
    void sizeAndHits();
    void clicksReportTheItem();
    void paintsWordsMasksAndPictures();
};

void TestLessonPanel::sizeAndHits()
{
    LessonLayout l = LayOutLesson(Request(FullTextLayout(), 2, Lesson({Rec("Hi you"), Rec("Go")})));
    ui::LessonPanel panel;
    panel.showLayout(&l);
    QCOMPARE(panel.size(), QSize(Twips(l.panelWidth), Twips(l.panelHeight)));

    LayoutArray array;
    int index = 0;
    QVERIFY(panel.itemAt(Middle(l.words[1]), &array, &index));
    QCOMPARE(array, LayoutArray::Words);
    QCOMPARE(index, 1);
    QVERIFY(panel.itemAt(Middle(l.playButtons[5]), &array, &index));
    QCOMPARE(array, LayoutArray::PlayButtons);
    QCOMPARE(index, 5);
    QCOMPARE(SentenceAt(l, index).tail, 6);
    QVERIFY(panel.itemAt(Middle(l.chinese[4]), &array, &index));
    QCOMPARE(array, LayoutArray::Chinese);
    // Tails and underlines take no click; far right of the text is empty.
    QVERIFY(!panel.itemAt(QPoint(Twips(l.panelWidth) - 2, Twips(l.words[1].top) + 2), &array, &index));

    // With the English hidden the cover over a word takes the click.
    LessonLayout covered = LayOutLesson(Request(FullTextLayout(), 4, Lesson({Rec("Hi you")})));
    panel.showLayout(&covered);
    QVERIFY(panel.itemAt(Middle(covered.words[3]), &array, &index));
    QCOMPARE(array, LayoutArray::Covers);
    QCOMPARE(index, 3);

    panel.showLayout(nullptr);
    QVERIFY(!panel.itemAt(Middle(covered.words[3]), &array, &index));
}

void TestLessonPanel::clicksReportTheItem()
{
    LessonLayout l = LayOutLesson(Request(FullTextLayout(), 2, Lesson({Rec("Hi you")})));
    ui::LessonPanel panel;
    panel.showLayout(&l);
    QSignalSpy released(&panel, &LabelCanvas::labelReleased);
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::ControlModifier, Middle(l.words[3]));
    QCOMPARE(released.size(), 1);
    QCOMPARE(released[0][0].toInt(), int(LayoutArray::Words));
    QCOMPARE(released[0][1].toInt(), 3);
    QCOMPARE(released[0][3].value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ControlModifier));
}

void TestLessonPanel::paintsWordsMasksAndPictures()
{
    // A red lesson picture above sentence 1 of a book-1 lesson.
    QTemporaryDir dir;
    const QString file = dir.filePath("0.png");
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    LayoutRequest q = Request(FullTextLayout(), 1, Lesson({Rec("Hi")}));
    q.book = 1;
    q.bookOne = BookOneTables{std::nullopt, QStringLiteral("1")};
    q.pictures = [file](int) { return std::optional<LessonPicture>(LessonPicture{file, 600, 450}); };
    LessonLayout book = LayOutLesson(q);
    QVERIFY(book.complete);
    ui::LessonPanel panel;
    panel.showLayout(&book);
    QImage img = Painted(panel);
    QCOMPARE(img.pixelColor(Middle(book.pictures[1])), QColor(Qt::red));
    QCOMPARE(img.pixelColor(panel.width() - 2, panel.height() - 2), QColor(Qt::white)); // the panel is white

    // Play buttons: a drawn glyph until a picture is given.
    LessonLayout list = LayOutLesson(Request(FullTextLayout(), 2, Lesson({Rec("Hi"), Rec("Go")})));
    panel.showLayout(&list);
    img = Painted(panel);
    const LabelItem &button = list.playButtons[3];
    bool drawn = false;
    for (int x = Twips(button.left); x < Twips(button.left + button.width); ++x)
        drawn = drawn || img.pixelColor(x, Twips(button.top + button.height / 2)) != QColor(Qt::white);
    QVERIFY(drawn);
    QPixmap green(10, 10);
    green.fill(Qt::green);
    panel.setItemPicture(LayoutArray::PlayButtons, green);
    img = Painted(panel);
    QCOMPARE(img.pixelColor(Middle(button)), QColor(Qt::green));

    // Mode 5 of the translation window: words as grey blocks.
    LessonLayout masked = LayOutLesson(Request(TranslationLayout(), 5, Lesson({Rec("Hello")})));
    panel.showLayout(&masked);
    img = Painted(panel);
    QCOMPARE(img.pixelColor(Middle(masked.words[1])), QColor(238, 238, 238));
}

QTEST_MAIN(TestLessonPanel)
#include "tst_lessonpanel.moc"
