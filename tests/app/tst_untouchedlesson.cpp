// A lesson the learner opens and leaves without a change is never written:
// whatever its shape and encoding, it goes through the program, a practice
// window opened and closed in any of its modes, and the end of the program,
// byte for byte.
#include "TestSupport.h"
#include "support/CourseFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/exercise/DictationWindow.h"
#include "windows/exercise/FillInWindow.h"
#include "windows/fulltext/FullTextWindow.h"
#include "windows/mini/MiniBar.h"
#include "windows/newwords/NewWordWindow.h"
#include "windows/sentence/SentenceWindow.h"
#include "windows/translation/TranslationWindow.h"
#include <QAction>
#include <QtTest>
#include <functional>

using platform::DialogScript;

namespace {

// One settings entry, held in the order in which CourseFolder::setKey takes its arguments.
struct Key {
    QString section, key, value;
};

// A practice window in one of its modes: its launcher on the main window,
// the settings that choose the mode, and its own way out.
struct WindowMode {
    QString name;
    // A pointer to member, so the table can be built while no main window exists. The test applies
    // it to the running one with main->*mode.launcher.
    ImageButton *MainWindow::*launcher = nullptr;
    QList<Key> keys;
    // Looks the window up afresh at each call. The test needs this: it calls it once to see the
    // window open and again after close() to see it gone.
    std::function<QWidget *()> window;
    std::function<void()> close;
    QString refusal; // what its launcher says to a lesson without a new word ("" : it opens on any)
};

// Gives each window type a plain function that fits WindowMode::window. A null result is read by
// the test as "not open".
template <class W> QWidget *Loaded() { return Forms::find<W>(); }
// Uses the found window without a null check, so call it once window() has shown that the window
// is there.
template <class W> void CloseButton() { QTest::mouseClick(Forms::find<W>()->titleButtons[0], Qt::LeftButton); }

// Every practice window in every mode. A window is added with one line.
QList<WindowMode> WindowModes()
{
    const QString sentence = QStringLiteral("课文浏览"), fillIn = QStringLiteral("听写练习"),
                  newWords = QStringLiteral("生词浏览");
    const QString mode = QStringLiteral("听写模式"), onlyNew = QStringLiteral("只听写关键词"),
                  play = QStringLiteral("播放模式"), delayed = QStringLiteral("词义缓出");
    // Compared whole with the message shown, so a change of wording in the program has to be
    // repeated here.
    const QString noFillIn = exercise::NoNewWordsMessage,
                  noNewWords = QStringLiteral("本课暂无生词，请在“课文初记”或“全文浏览”界面按Ctrl+鼠标点击添加");
    // The mini bar is left through its exit item, not through a title button as the other windows
    // are.
    auto miniExit = [] { Forms::find<MiniBar>()->exitItem->trigger(); };
    // Values stand in the order of the WindowMode fields. A row that stops before the last one
    // leaves refusal empty, and the test then expects the window to open on any lesson.
    QList<WindowMode> modes = {
        {QStringLiteral("sentence, browse"), &MainWindow::sentenceButton, {{sentence, QStringLiteral("英文"), QStringLiteral("True")}}, Loaded<SentenceWindow>, CloseButton<SentenceWindow>},
        {QStringLiteral("sentence, recall"), &MainWindow::sentenceButton, {{sentence, QStringLiteral("英文"), QStringLiteral("False")}}, Loaded<SentenceWindow>, CloseButton<SentenceWindow>},
        {QStringLiteral("mini bar"), &MainWindow::miniBarButton, {}, Loaded<MiniBar>, miniExit},
        {QStringLiteral("fill-in, practice"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("1")}, {fillIn, onlyNew, QStringLiteral("0")}}, Loaded<FillInWindow>, CloseButton<FillInWindow>, noFillIn},
        {QStringLiteral("fill-in, practice, new words only"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("1")}, {fillIn, onlyNew, QStringLiteral("1")}}, Loaded<FillInWindow>, CloseButton<FillInWindow>, noFillIn},
        {QStringLiteral("fill-in, test"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("2")}}, Loaded<FillInWindow>, CloseButton<FillInWindow>, noFillIn},
        {QStringLiteral("dictation"), &MainWindow::dictationButton, {}, Loaded<DictationWindow>, CloseButton<DictationWindow>},
        {QStringLiteral("new words, automatic"), &MainWindow::newWordsButton, {{newWords, play, QStringLiteral("1")}, {newWords, delayed, QStringLiteral("0")}}, Loaded<NewWordWindow>, CloseButton<NewWordWindow>, noNewWords},
        {QStringLiteral("new words, automatic, delayed meaning"), &MainWindow::newWordsButton, {{newWords, play, QStringLiteral("1")}, {newWords, delayed, QStringLiteral("1")}}, Loaded<NewWordWindow>, CloseButton<NewWordWindow>, noNewWords},
        {QStringLiteral("new words, manual"), &MainWindow::newWordsButton, {{newWords, play, QStringLiteral("0")}}, Loaded<NewWordWindow>, CloseButton<NewWordWindow>, noNewWords},
    };
    const QString fullText = QStringLiteral("全文模式"), translation = QStringLiteral("英汉互译");
    // The mode number goes into the settings as text, "1" to "4"; the row name carries it too, so
    // a failure tells which mode it was.
    for (int m = 1; m <= 4; ++m)
        modes.append({QStringLiteral("full text, mode %1").arg(m), &MainWindow::fullTextButton, {{fullText, QStringLiteral("学习模式"), QString::number(m)}}, Loaded<FullTextWindow>, CloseButton<FullTextWindow>});
    for (int m = 1; m <= 5; ++m)
        modes.append({QStringLiteral("translation, mode %1").arg(m), &MainWindow::translationButton, {{translation, QStringLiteral("学习方式"), QString::number(m)}}, Loaded<TranslationWindow>, CloseButton<TranslationWindow>});
    return modes;
}

// One way a lesson file can look on disk, with the text the program must make of it.
struct LessonShape {
    QString name;
    QByteArray stored; // the file as it stands
    QString text;      // the lesson text it holds
    bool newWord = true; // a word is marked new ("☆" right after it)
};

QList<LessonShape> LessonShapes()
{
    // A record has eight fields parted by "#": English, Chinese, scores, note and four times. The
    // first text brings the opening "*" and each text its closing one, so first + second shares
    // the "*" in the middle and forms two records.
    const QString first = QStringLiteral("*Excuse me!#对不起！#000##0.5#1.5#0.4#1.4*");
    const QString second = QStringLiteral("Is this your handbag☆?#这是您的手提包吗？#000#注：手提包#1.5#3.0#1.4#2.9*");
    const QString plain = first + second;
    QList<LessonShape> shapes;
    // Derives the bytes from the text, so the two cannot disagree. Shapes in another encoding are
    // appended by hand below.
    auto add936 = [&](const QString &name, const QString &text) {
        shapes.append({name, platform::Encode936(text), text});
    };
    add936(QStringLiteral("code page 936"), plain);
    add936(QStringLiteral("text before the first mark"), QStringLiteral("Lesson 1 Excuse me! 对不起\r\n\r\n") + plain);
    // QString(second) makes a copy, because replace() changes the string it is called on and
    // second is const and used again.
    add936(QStringLiteral("doubled new-word mark"), first + QString(second).replace(QStringLiteral("☆"), QStringLiteral("☆☆")));
    add936(QStringLiteral("mark after punctuation"), first + QString(second).replace(QStringLiteral("handbag☆?"), QStringLiteral("handbag?☆")));
    // Refers to the shape just added, so it must stay directly below that line. The fill-in and
    // new-word launchers are then expected to refuse this lesson.
    shapes.last().newWord = false;
    add936(QStringLiteral("CR-only lines"), first + QLatin1Char('\r') + second + QLatin1Char('\r'));
    add936(QStringLiteral("LF-only lines"), first + QLatin1Char('\n') + second + QLatin1Char('\n'));
    add936(QStringLiteral("empty fields"), QStringLiteral("*Excuse me!##000##0.5#1.5#0.4#1.4*") + QString(second).replace(QStringLiteral("注：手提包"), QString()));
    add936(QStringLiteral("line break after the last mark"), plain + QStringLiteral("\r\n"));
    shapes.append({QStringLiteral("UTF-8"), plain.toUtf8(), plain});
    // The byte-order mark is in the stored bytes but not in the expected text: the program has to
    // drop it on reading and still leave it in the file.
    shapes.append({QStringLiteral("UTF-8 with a byte-order mark, LF lines"),
                   QByteArray("\xEF\xBB\xBF") + (first + QLatin1Char('\n') + second + QLatin1Char('\n')).toUtf8(),
                   first + QLatin1Char('\n') + second + QLatin1Char('\n')});
    return shapes;
}

} // namespace

class TstUntouchedLesson : public QObject {
    Q_OBJECT
private slots:
    void openAndCloseChangesNothing_data();
    void openAndCloseChangesNothing();
};

void TstUntouchedLesson::openAndCloseChangesNothing_data()
{
    // The columns hold indices, so neither struct has to be known to Qt's meta-type system. The
    // test builds both lists again, which works as long as they come out in the same order.
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("shape");
    const QList<WindowMode> windows = WindowModes();
    const QList<LessonShape> shapes = LessonShapes();
    // Pairs each window mode with each shape: 19 modes and 10 shapes give 190 rows.
    for (int w = 0; w < windows.size(); ++w)
        for (int s = 0; s < shapes.size(); ++s)
            QTest::addRow("%s; %s", qPrintable(windows[w].name), qPrintable(shapes[s].name)) << w << s;
}

void TstUntouchedLesson::openAndCloseChangesNothing()
{
    QFETCH(int, window);
    QFETCH(int, shape);
    const WindowMode mode = WindowModes().at(window);
    const LessonShape lesson = LessonShapes().at(shape);

    // Settings and lesson bytes must be in place before StartDefaultUser, or the program would
    // start without them.
    testsupport::CourseFolder folder(QStringLiteral("app/set.ini"), QString(), {1});
    folder.setKey(QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    folder.setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));
    for (const Key &k : mode.keys) folder.setKey(k.section, k.key, k.value);
    const QString file = testsupport::DefaultUserLesson(1);
    QVERIFY(folder.dir.writeBytes(file, lesson.stored));

    MainWindow *main = testsupport::StartDefaultUser();
    QVERIFY(main);
    // Shows that the encoding was recognised. Without this, a misread lesson that is not written
    // back would still pass the byte comparison at the end.
    QCOMPARE(main->lessonText, lesson.text);

    QTest::mouseClick(main->*mode.launcher, Qt::LeftButton);
    // Both conditions count: the sentence window, for one, has no refusal and must open even on
    // the lesson without a new word.
    if (!mode.refusal.isEmpty() && !lesson.newWord) {
        // Nothing to show: the launcher says so and opens no window.
        QVERIFY(!mode.window());
        QCOMPARE(DialogScript::messages(), QStringList{mode.refusal});
        // The expected message is taken away, so that the check at the end can demand that nothing
        // else was said.
        DialogScript::clear();
    } else {
        QWidget *w = mode.window();
        QVERIFY2(w && w->isVisible(), "the window did not open");
        mode.close();
        QVERIFY2(!mode.window(), "the window did not close");
    }
    // Catches a change made in memory before the end of the program has a chance to write it.
    QCOMPARE(main->lessonText, lesson.text);

    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(folder.ended, 1);
    // Read after the program has ended, so that a write during the shutdown is caught as well.
    QCOMPARE(folder.dir.readBytes(file), lesson.stored);
    QVERIFY2(DialogScript::messages().isEmpty(), qPrintable(DialogScript::messages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstUntouchedLesson)
#include "tst_untouchedlesson.moc"
