/*
 * Builds the course folder the translation window starts from and drives that window through real
 * mouse events. A Folder must exist, with its overrides written, before Open starts the program,
 * and it must outlive the window. Open ends in Current, which is also the way to get a valid
 * pointer again once the window has been replaced. The pointer helpers turn an item's place in the
 * lesson layout, held in twips, into panel pixels, and the query helpers read that same layout or
 * the shared playback.
 */
#include "TranslationFolder.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"
#include "platform/Units.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include "ui/LessonPanel.h"
#include "windows/translation/TranslationWindow.h"
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

using lessons::LayoutArray;

namespace translationtest {

// Each sentence opens with * and splits at # into English, Chinese, 000, the note, then start and
// end seconds for the British and the American voice: "went" plays 1.0 to 1.9 or 1.1 to 2.0. The ☆
// marks the word before it as new.
const QString kLessonOne = QStringLiteral(
    "*It was a busy☆ day.#那是忙碌的一天。#000# #0.2#0.9#0.3#1.0"
    "*We went to the market early.#我们很早就去了市场。#000# take a bag#1.0#1.9#1.1#2.0"
    "*Everyone was tired in the evening.#晚上大家都累了。#000# #2.0#2.9#2.1#3.0*");
const QString kLessonTwo = QStringLiteral(
    "*At the market.#在市场。#000# #0.2#0.8#0.3#0.9*Apples are cheap.#苹果很便宜。#000# #1.0#1.6#1.1#1.7*");

namespace {

const QString kUser = QStringLiteral("默认用户");

} // namespace

// The member book is set before the body runs, so setBookLesson can already rely on it there.
Folder::Folder(int mode, int book) : CourseFolder(QStringLiteral("app/set.ini"), QString(), {1, 2}), book(book)
{
    if (book != 1) {
        for (int lesson : {1, 2}) {
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\%1\\%2.mp3").arg(book).arg(lesson));
            // The second voice's recording: book 2, lesson 1 gives \sound\第2册\II-01.mp3.
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"),
                            QStringLiteral("\\sound\\第%1册\\II-0%2.mp3").arg(book).arg(lesson));
        }
    }
    dir.writeText936(QStringLiteral("\\Title\\%1.knt").arg(book),
                     QStringLiteral("^Lesson 1 A busy day 忙碌的一天^Lesson 2 At the market 在市场^"));
    setBookLesson(1, kLessonOne);
    setBookLesson(2, kLessonTwo);
    // Same text as the first ^ entry of the title list above.
    setKey(QStringLiteral("课程"), QStringLiteral("名称"), QStringLiteral("Lesson 1 A busy day 忙碌的一天"));
    setKey(QStringLiteral("课程"), QStringLiteral("书本"), QString::number(book));
    setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("播放器"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("语音"), QStringLiteral("1"));
    setKey(QStringLiteral("使用要点"), QStringLiteral("要点7"), QStringLiteral("0"));
    // 1 is running text, 2 bilingual, 3 Chinese hidden, 4 English hidden, 5 both hidden.
    setKey(QStringLiteral("英汉互译"), QStringLiteral("学习方式"), QString::number(mode));
    setFullTextKey(QStringLiteral("朗读次数"), QStringLiteral("1"));
    setFullTextKey(QStringLiteral("自动播放"), QStringLiteral("False"));
    setFullTextKey(QStringLiteral("显示生词"), QStringLiteral("1"));
    // Red sits in the low byte, so 255 is pure red.
    setFullTextKey(QStringLiteral("生词颜色"), QStringLiteral("255"));
    setFullTextKey(QStringLiteral("窗口最大化"), QStringLiteral("False"));
}

void Folder::setBookLesson(int lesson, const QString &text)
{
    testsupport::WriteUserLesson(dir, kUser, book, lesson, text);
}

QString Folder::storedLesson(int lesson) const
{
    return testsupport::UserLessonText(dir, kUser, book, lesson);
}

TranslationWindow *Open()
{
    MainWindow *main = testsupport::StartDefaultUser();
    if (!main) return nullptr;
    main->openTranslationWindow();
    return Current();
}

TranslationWindow *Current()
{
    // Windows waiting for deletion must go first, or the search below could find the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TranslationWindow *f = Forms::find<TranslationWindow>();
    testsupport::Activate(f);
    return f;
}

QPoint Centre(const LabelItem &item)
{
    // At 96 dpi a pixel is 15 twips: left 1500 and width 600 give x = 120.
    return QPoint(platform::Twips(item.left + item.width / 2), platform::Twips(item.top + item.height / 2));
}

void Click(TranslationWindow *f, LayoutArray array, int index, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    testsupport::ClickItem(f->textPanel, f->lessonLayout.array(array), index, button, mods);
}

void DoubleClick(TranslationWindow *f, LayoutArray array, int index)
{
    // As the platform delivers it: a click, then the second press with its
    // double click, and the release.
    const QPoint at = Centre(f->lessonLayout.array(array)[index]);
    QTest::mouseClick(f->textPanel, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(f->textPanel, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(f->textPanel, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(f->textPanel, Qt::LeftButton, Qt::NoModifier, at);
}

void Hover(TranslationWindow *f, LayoutArray array, int index)
{
    const QPointF at = Centre(f->lessonLayout.array(array)[index]);
    // Sent straight to the panel, so the real cursor stays where it is.
    QMouseEvent moved(QEvent::MouseMove, at, f->textPanel->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f->textPanel, &moved);
}

QStringList Underlined(TranslationWindow *f)
{
    return testsupport::UnderlinedWords(f->lessonLayout);
}

QList<int> Tails(TranslationWindow *f)
{
    return testsupport::RecordTails(f->lessonLayout);
}

int WordIndex(TranslationWindow *f, const QString &caption)
{
    return testsupport::FirstLabel(f->lessonLayout, caption);
}

bool Playing()
{
    // Judged by the media player's watch timer, not by sound, so it holds for the player chosen in
    // the settings above.
    return playback::Playback::instance().mediaPlayerWatch()->enabled();
}

} // namespace translationtest
