// Every launcher of the main window that asks whether a lesson has new words
// ("生词" and "填空" in each of its modes) gives the same answer for the same
// lesson, since they ask one rule: a "☆" marks a new word only right after a
// letter. Asked through a click on the launcher's button; where a window
// opens on the lesson's new words, it stands where the others do.
#include "TestSupport.h"
#include "support/CourseFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "windows/exercise/ExerciseLaunchers.h"
#include "windows/exercise/FillInWindow.h"
#include "windows/newwords/NewWordWindow.h"
#include <QtTest>
#include <functional>

using platform::DialogScript;

namespace {

struct Key {
    QString section, key, value;
};

// A launcher whose answer depends on new words, in one of its window's
// modes: the settings that choose the mode, its refusal, and the record the
// window stands on once open ("" for a window that does not walk the new
// words).
struct Launcher {
    QString name;
    ImageButton *MainWindow::*button = nullptr;
    QList<Key> keys;
    QString refusal;
    std::function<QWidget *()> window;
    std::function<QString()> newWordRecord;
};

QList<Launcher> Launchers()
{
    const QString fillIn = QStringLiteral("听写练习"), mode = QStringLiteral("听写模式"),
                  onlyNew = QStringLiteral("只听写关键词");
    const auto fillInWindow = [] { return static_cast<QWidget *>(Forms::find<FillInWindow>()); };
    const auto fillInRecord = [] { return Forms::find<FillInWindow>()->attempt.CurrentRecord(); };
    return {
        {QStringLiteral("生词"), &MainWindow::newWordsButton, {{QStringLiteral("生词浏览"), QStringLiteral("播放模式"), QStringLiteral("0")}},
         QStringLiteral("本课暂无生词，请在“课文初记”或“全文浏览”界面按Ctrl+鼠标点击添加"),
         [] { return static_cast<QWidget *>(Forms::find<NewWordWindow>()); },
         [] { return Forms::find<NewWordWindow>()->Walk.record(); }},
        {QStringLiteral("填空, new words only"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("1")}, {fillIn, onlyNew, QStringLiteral("1")}},
         exercise::NoNewWordsMessage, fillInWindow, fillInRecord},
        {QStringLiteral("填空, whole sentences"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("1")}, {fillIn, onlyNew, QStringLiteral("0")}},
         exercise::NoNewWordsMessage, fillInWindow, {}},
        {QStringLiteral("填空, test"), &MainWindow::fillInButton, {{fillIn, mode, QStringLiteral("2")}},
         exercise::NoNewWordsMessage, fillInWindow, {}},
    };
}

const QString kFirst = QStringLiteral("Excuse me!#对不起！#000##0.5#1.5#0.4#1.4");
const QString kSecond = QStringLiteral("Is this your handbag?#这是您的手提包吗？#000##1.5#3.0#1.4#2.9");

QString Lesson(const QString &first, const QString &second)
{
    return u'*' + first + u'*' + second + u'*';
}

} // namespace

class TstNewWordLaunchers : public QObject {
    Q_OBJECT
private slots:
    void init() { DialogScript::enable(); DialogScript::clear(); }
    void everyLauncherAnswersAlike_data();
    void everyLauncherAnswersAlike();
};

void TstNewWordLaunchers::everyLauncherAnswersAlike_data()
{
    QTest::addColumn<int>("launcher");
    QTest::addColumn<QString>("lesson");
    // The record holding the first new word; "" for a lesson without one.
    QTest::addColumn<QString>("newWordRecord");

    QString second = kSecond;
    const QString afterLetter = second.replace(QStringLiteral("handbag?"), QStringLiteral("handbag☆?"));
    second = kSecond;
    const QString afterPunctuation = second.replace(QStringLiteral("handbag?"), QStringLiteral("handbag?☆"));
    QString first = kFirst;
    const QString firstAfterPunctuation = first.replace(QStringLiteral("me!"), QStringLiteral("me!☆"));
    first = kFirst;
    const QString firstAfterBlank = first.replace(QStringLiteral("Excuse me"), QStringLiteral("Excuse ☆me"));
    second = kSecond;
    const QString openingAndDigit = QStringLiteral("☆") + second.replace(QStringLiteral("your"), QStringLiteral("your 2☆"));
    second = kSecond;
    const QString afterChinese = second.replace(QStringLiteral("手提包"), QStringLiteral("手提包☆"));

    struct Row {
        const char *name;
        QString lesson, newWordRecord;
    };
    const QList<Row> rows = {
        {"the only mark after punctuation", Lesson(kFirst, afterPunctuation), QString()},
        {"marks after a blank, a digit, opening a sentence", Lesson(firstAfterBlank, openingAndDigit), QString()},
        {"the only mark after a Chinese character", Lesson(kFirst, afterChinese), QString()},
        {"the only mark after a letter", Lesson(kFirst, afterLetter), afterLetter},
        {"a mark after punctuation before one after a letter", Lesson(firstAfterPunctuation, afterLetter), afterLetter},
    };
    const QList<Launcher> launchers = Launchers();
    for (const Row &row : rows)
        for (int l = 0; l < launchers.size(); ++l)
            QTest::addRow("%s; %s", row.name, qPrintable(launchers[l].name)) << l << row.lesson << row.newWordRecord;
}

void TstNewWordLaunchers::everyLauncherAnswersAlike()
{
    QFETCH(int, launcher);
    QFETCH(QString, lesson);
    QFETCH(QString, newWordRecord);
    const Launcher l = Launchers().at(launcher);

    testsupport::CourseFolder folder(QStringLiteral("app/set.ini"), QString(), {1});
    folder.setKey(QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    folder.setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));
    for (const Key &k : l.keys) folder.setKey(k.section, k.key, k.value);
    folder.setLesson(1, lesson);
    MainWindow *main = testsupport::StartDefaultUser();
    QVERIFY(main);
    QCOMPARE(main->lessonText, lesson);

    QTest::mouseClick(main->*l.button, Qt::LeftButton);
    if (newWordRecord.isEmpty()) {
        QVERIFY2(!l.window(), "opened on a lesson without a new word");
        QCOMPARE(DialogScript::messages(), QStringList{l.refusal});
        QVERIFY(main->isVisible());
        return;
    }
    QWidget *w = l.window();
    QVERIFY2(w && w->isVisible(), "refused a lesson with a new word");
    QVERIFY(DialogScript::messages().isEmpty());
    if (l.newWordRecord) QCOMPARE(l.newWordRecord(), newWordRecord);
}

QTEST_MAIN(TstNewWordLaunchers)
#include "tst_newwordlaunchers.moc"
