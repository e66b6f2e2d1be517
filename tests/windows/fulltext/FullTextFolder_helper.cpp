/*
 * Builds the course on disk that the full-text window tests run on, then drives the window as a
 * learner would. A Folder writes lessons, titles, pictures and settings, and a test may change
 * them before OpenFullText starts the program on them. Current fetches the window again after a
 * reload, since pointers from before it are stale. The mouse helpers turn a laid-out item into a
 * point on the text panel. Advance and EndOfPlay reach the sound clock through the living Folder,
 * so one must exist while they are called.
 */
#include "FullTextFolder.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"
#include "platform/Units.h"
#include "ui/LessonPanel.h"
#include "windows/fulltext/FullTextWindow.h"
#include <QTest>

using lessons::LayoutArray;

namespace fulltexttest {

// Records stand between "*" and their fields between "#": English, Chinese, "000", the note, then
// start and end seconds for the British and the American voice. A note carries a leading space,
// and a lone space means no note.
const QString kBookOne = QStringLiteral(
    "*|Hello, Ann.#你好，安。#000# #0.2#0.7#0.25#0.75"
    "*|Hi, Tom. Nice to meet☆ you.#嗨，汤姆。很高兴认识你。#000# a note#0.8#1.5#0.85#1.55"
    "*|Is this your new☆ desk☆?#这是你的新书桌吗？#000# #1.6#2.3#1.65#2.35"
    "*|Yes, it is.#是的。#000# #2.4#3.0#2.45#3.05*");
const QString kBookOneLesson3 = QStringLiteral(
    "*Good morning.#早上好。#000# #0.2#0.8#0.3#0.9*Good night.#晚安。#000# #1.0#1.6#1.1#1.7*");
// "market" occurs in the second sentence only, so a test can reach that sentence by the word; it
// runs from 1.0 to 1.9 in the British voice and 1.1 to 2.0 in the American.
const QString kBookTwo = QStringLiteral(
    "*It was a busy☆ day.#那是忙碌的一天。#000# #0.2#0.9#0.3#1.0"
    "*We went to the market early.#我们很早就去了市场。#000# #1.0#1.9#1.1#2.0"
    "*Everyone was tired in the evening.#晚上大家都累了。#000# #2.0#2.9#2.1#3.0*");
const QString kBookTwoLesson2 = QStringLiteral(
    "*At the market.#在市场。#000# #0.2#0.8#0.3#0.9*Apples are cheap.#苹果很便宜。#000# #1.0#1.6#1.1#1.7*");

namespace {

const QString kUser = QStringLiteral("默认用户");
// Not owned. A second Folder alive at the same time would replace the first here, and the end of
// either would clear it.
Folder *s_folder = nullptr;
// A small picture (3 × 2 pixels).
const QByteArray kGif = QByteArray::fromHex(
    "47494638396103000200f00000ff000000000021f90400000000002c0000000003000200000202845f003b");

QString LessonStored(int book, int lesson)
{
    return testsupport::UserStored(kUser, QStringLiteral("book\\%1\\%2.knt").arg(book).arg(lesson));
}

} // namespace

// The base always gets lessons 1 and 3, whichever book is asked for; book 2's sounds are added in
// the body.
Folder::Folder(int book) : CourseFolder(QStringLiteral("app/set.ini"), QString(), {1, 3}), book(book)
{
    s_folder = this;
    const QList<int> lessons = book == 1 ? QList<int>{1, 3} : QList<int>{1, 2};
    if (book != 1) {
        for (int lesson : lessons) {
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\%1\\%2.mp3").arg(book).arg(lesson));
            // The folder name follows the book but the "II-0" prefix does not, so this naming fits
            // book 2 only.
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\第2册\\II-0%1.mp3").arg(lesson));
        }
    }
    if (book == 1) {
        dir.writeText936(QStringLiteral("\\Title\\1.knt"), QStringLiteral("^Lesson 1 Hello 你好^Lesson 3 Good morning 早上好^"));
        setBookLesson(1, kBookOne);
        setBookLesson(3, kBookOneLesson3);
        // One name per sentence: four for lesson 1, two for lesson 3. A changed sentence count
        // needs this list changed too.
        dir.writeText936(QStringLiteral("\\Picture\\ntshru.dll"), QStringLiteral("[1]*Tom*Ann*Tom*Ann*[3]*Ann*Tom*"));
        // One digit more than the lesson has sentences. In "10010" the ones at places 1 and 4 are
        // the pictures before sentences 1 and 4, matching the two files below.
        dir.writeText936(QStringLiteral("\\Picture\\pjlon.dll"), QStringLiteral("[1]10010[3]000"));
        dir.writeBytes(QStringLiteral("\\picture\\1\\0.gif"), kGif);
        dir.writeBytes(QStringLiteral("\\picture\\1\\1.gif"), kGif);
        setKey(QStringLiteral("课程"), QStringLiteral("名称"), QStringLiteral("Lesson 1 Hello 你好"));
    } else {
        dir.writeText936(QStringLiteral("\\Title\\%1.knt").arg(book),
                         QStringLiteral("^Lesson 1 A busy day 忙碌的一天^Lesson 2 At the market 在市场^"));
        setBookLesson(1, kBookTwo);
        setBookLesson(2, kBookTwoLesson2);
        setKey(QStringLiteral("课程"), QStringLiteral("名称"), QStringLiteral("Lesson 1 A busy day 忙碌的一天"));
    }
    setKey(QStringLiteral("课程"), QStringLiteral("书本"), QString::number(book));
    setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("播放器"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("语音"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("自动跳转下一课"), QStringLiteral("0"));
    setKey(QStringLiteral("使用要点"), QStringLiteral("要点1"), QStringLiteral("0"));
    // Defaults that a test overrides by setting the same key afterwards. The colour is a decimal
    // with red in the low byte: 255 is pure red, while green 128 would be 128 × 256 = 32768.
    const struct { const char *key; const char *value; } settings[] = {
        {"学习模式", "1"}, {"朗读次数", "1"}, {"间隔时间", "0"}, {"中文", "1"}, {"自动播放", "False"},
        {"显示生词", "1"}, {"生词颜色", "255"}, {"窗口最大化", "False"}, {"英文字号", "14.25"},
        {"英文字体", "Times New Roman"}, {"中文字号", "10.5"}, {"中文字体", "新宋体"}, {"显示句子序号", "False"}};
    for (const auto &s : settings) setFullTextKey(QString::fromUtf8(s.key), QString::fromUtf8(s.value));
}

Folder::~Folder()
{
    s_folder = nullptr;
}

void Folder::setBookLesson(int lesson, const QString &text)
{
    dir.writeText936(LessonStored(book, lesson), text);
}

QString Folder::storedLesson(int lesson) const
{
    return platform::LoadTextFile(dir.file(LessonStored(book, lesson)));
}

FullTextWindow *OpenFullText()
{
    MainWindow *main = testsupport::StartDefaultUser();
    if (!main) return nullptr;
    main->openFullTextWindow();
    return Current();
}

FullTextWindow *Current()
{
    // Deferred deletions otherwise wait for the event loop, and a closed window could still be
    // found in place of its successor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FullTextWindow *f = Forms::find<FullTextWindow>();
    testsupport::Activate(f);
    return f;
}

QPoint Centre(const LabelItem &item)
{
    // The centre is worked out in twips and converted once: left 300 and width 450 give 525, which
    // is pixel 35 at 15 twips a pixel.
    return QPoint(platform::Twips(item.left + item.width / 2), platform::Twips(item.top + item.height / 2));
}

void Click(FullTextWindow *f, LayoutArray array, int index, Qt::MouseButton button)
{
    // The panel gets the click, not the item, so a hidden item's place can be clicked too, to show
    // that nothing opens there.
    QTest::mouseClick(f->textPanel, button, Qt::NoModifier, Centre(f->lessonLayout.array(array)[index]));
}

void DoubleClick(FullTextWindow *f, LayoutArray array, int index, Qt::MouseButton button)
{
    // As the platform delivers it: a click, then the second press with its
    // double click, and the release.
    const QPoint at = Centre(f->lessonLayout.array(array)[index]);
    // The point was taken before this click, so all the events land on one spot even if the click
    // changes the layout.
    QTest::mouseClick(f->textPanel, button, Qt::NoModifier, at);
    QTest::mousePress(f->textPanel, button, Qt::NoModifier, at);
    QTest::mouseDClick(f->textPanel, button, Qt::NoModifier, at);
    QTest::mouseRelease(f->textPanel, button, Qt::NoModifier, at);
}

void HoldCtrl(FullTextWindow *f)
{
    testsupport::HoldKey(f, Qt::Key_Control);
}

void ReleaseCtrl(FullTextWindow *f)
{
    testsupport::ReleaseKey(f, Qt::Key_Control);
}

void Key(FullTextWindow *f, Qt::Key key)
{
    // The qualifier matters: a plain Key here would call this function again without end.
    testsupport::Key(f, key);
}

QStringList Underlined(FullTextWindow *f)
{
    return testsupport::UnderlinedWords(f->lessonLayout);
}

QList<int> Tails(FullTextWindow *f)
{
    return testsupport::RecordTails(f->lessonLayout);
}

int WordIndex(FullTextWindow *f, const QString &caption)
{
    return testsupport::FirstLabel(f->lessonLayout, caption);
}

void Advance(int ms)
{
    testsupport::Advance(s_folder->clock, ms);
}

void EndOfPlay()
{
    // Only the sound ends here; the repeat or the next sentence comes with the tick of the
    // window's repeatTimer, which tests fire themselves.
    testsupport::EndOfPlay(s_folder->clock);
}

} // namespace fulltexttest
