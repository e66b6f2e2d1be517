// Lesson files as a learner may have them: saved by an editor in a form of
// Unicode, code page 936 whose bytes look like UTF-8 or that holds its euro
// sign, UTF-8 with accented letters beside its Chinese, RTF with symbol
// fonts, a file with damaged bytes, or a file that never ends in a lesson's
// place. Each is read as the text it holds, a word
// marked new in the sentence window is saved with that text whole, a lesson
// left without a change is never written, and a damaged one never at all.
#include "SentenceFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/WindowDriving.h"
#include "windows/sentence/SentenceWindow.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStringEncoder>
#include <QtTest>

using namespace sentencetest;
using platform::DialogScript;

namespace {

int wordIndex(SentenceWindow *f, const QString &caption)
{
    for (int i = 1; i <= f->wordLabels.ubound(); ++i)
        if (f->wordLabels[i].caption == caption) return i;
    return -1;
}

QString record(const QString &english, const QString &chinese, const QString &note = QStringLiteral(" "))
{
    return english + QLatin1Char('#') + chinese + QStringLiteral("#000#") + note + QStringLiteral("#0.5#2.1#0.4#2.2*");
}

} // namespace

class TstLessonFiles : public QObject {
    Q_OBJECT
private slots:
    void readMarkedAndSaved_data();
    void readMarkedAndSaved();
    void endlessLessonIsRefused();
};

void TstLessonFiles::readMarkedAndSaved_data()
{
    // The lesson's bytes, its text as read, the Chinese of its first
    // sentence, the word the learner marks there, and whether some bytes
    // were no character and had to be replaced (U+FFFD) to read it: such a
    // file is kept as it is, and the learner told.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("mark");
    // What the saved document holds where the file had bytes that are no
    // double-byte character of code page 936, and the fonts it names for
    // them (empty: nothing to check).
    QTest::addColumn<QByteArrayList>("kept");

    struct Case {
        const char *name;
        QByteArray bytes;
        QString text, chinese, word;
        bool replaced = false;
        QByteArrayList kept = {};
    };
    const QChar bad = QChar::ReplacementCharacter;
    QList<Case> cases;
    // Code page 936 whose bytes are valid UTF-8 too ("һЩ/Сɽ" read so).
    const QString hills = QStringLiteral("*") + record(QStringLiteral("Some hills."), QStringLiteral("一些/小山"));
    cases.append({"code page 936, a short lesson whose Chinese is two words, valid UTF-8", platform::Encode936(hills),
                  hills, QStringLiteral("一些/小山"), QStringLiteral("hills")});
    cases.append({"UTF-8, a short lesson whose Chinese is two words", hills.toUtf8(), hills,
                  QStringLiteral("一些/小山"), QStringLiteral("hills")});
    // What editors save (as in the shutdown tests): UTF-8, and UTF-16 after
    // its byte-order mark.
    const QString lesson = QStringLiteral("*") + record(QStringLiteral("Excuse me!"), QStringLiteral("对不起！"))
                         + record(QStringLiteral("Is this your handbag?"), QStringLiteral("这是您的手提包吗？"));
    cases.append({"UTF-8", lesson.toUtf8(), lesson, QStringLiteral("对不起！"), QStringLiteral("Excuse")});
    cases.append({"UTF-16 with its byte-order mark",
                  QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(lesson), lesson,
                  QStringLiteral("对不起！"), QStringLiteral("Excuse")});
    const QString cafe = QStringLiteral("*") + record(QStringLiteral("A café, please."), QStringLiteral("请来一杯咖啡。"));
    cases.append({"UTF-8, an accented word beside the Chinese", cafe.toUtf8(), cafe, QStringLiteral("请来一杯咖啡。"),
                  QStringLiteral("please")});
    // Accented letters in the note far outnumber the Chinese.
    const QString accents = QStringLiteral("*")
                          + record(QStringLiteral("Sheep, ship; leave, live; full, fool."), QStringLiteral("咖啡"),
                                   QStringLiteral(" café, crème brûlée, naïve, déjà vu, señor, Zürich, Ørsted"));
    cases.append({"UTF-8, accented letters beside two Chinese characters", accents.toUtf8(), accents,
                  QStringLiteral("咖啡"), QStringLiteral("Sheep")});

    // Damaged files. UTF-8 with a byte of no character: the rest is read as
    // UTF-8, however short the lesson.
    const QString hello = QStringLiteral("*") + record(QStringLiteral("Hello!"), QStringLiteral("你好！我是汤姆·帕克。"));
    cases.append({"UTF-8, one sentence, one invalid byte at its end", hello.toUtf8() + "\xFF", hello + bad,
                  QStringLiteral("你好！我是汤姆·帕克。"), QStringLiteral("Hello"), true});
    const QString helloBefore = QStringLiteral("*Hello!#"), helloFrom = hello.mid(helloBefore.size());
    cases.append({"UTF-8, one sentence, one invalid byte before the Chinese",
                  helloBefore.toUtf8() + "\x80" + helloFrom.toUtf8(), helloBefore + bad + helloFrom,
                  bad + QStringLiteral("你好！我是汤姆·帕克。"), QStringLiteral("Hello"), true});
    const QString words = QStringLiteral("*") + record(QStringLiteral("Thanks."), QStringLiteral("谢谢"))
                        + record(QStringLiteral("Goodbye."), QStringLiteral("再见"));
    cases.append({"UTF-8, two words, one invalid byte", words.toUtf8().replace("谢谢", "谢谢\xBF"),
                  QString(words).replace(QStringLiteral("谢谢"), QStringLiteral("谢谢") + bad), QStringLiteral("谢谢") + bad,
                  QStringLiteral("Thanks"), true});
    // A whole lesson with a damaged note in each of 20 sentences.
    QByteArray notes("*");
    QString notesText = QStringLiteral("*");
    for (int k = 1; k <= 24; ++k) {
        const QString english = QStringLiteral("Sentence %1.").arg(k), chinese = QStringLiteral("这是第%1句。").arg(k);
        const bool damage = k <= 20;
        notes += record(english, chinese, QStringLiteral(" 注")).toUtf8().replace("注", damage ? "注\xFF" : "注");
        notesText += record(english, chinese, damage ? QStringLiteral(" 注") + bad : QStringLiteral(" 注"));
    }
    cases.append({"UTF-8, 20 invalid bytes in a lesson", notes, notesText, QStringLiteral("这是第1句。"),
                  QStringLiteral("Sentence"), true});
    // A long UTF-8 lesson with one byte of no character 200 KB in.
    QByteArray damaged("*");
    QString damagedText = QStringLiteral("*");
    bool damageDone = false;
    for (int k = 1; k <= 4000; ++k) {
        const QString english = QStringLiteral("Sentence %1.").arg(k), chinese = QStringLiteral("这是第%1句。").arg(k);
        if (damaged.size() > 200 * 1024 && !damageDone) {
            damageDone = true;
            damaged += record(english, chinese, QStringLiteral("注")).toUtf8().replace("注", "注\xC0");
            damagedText += record(english, chinese, QStringLiteral("注") + bad);
        } else {
            damaged += record(english, chinese).toUtf8();
            damagedText += record(english, chinese);
        }
    }
    cases.append({"UTF-8, one invalid byte 200 KB in", damaged, damagedText, QStringLiteral("这是第1句。"),
                  QStringLiteral("Sentence"), true});
    // The byte-order mark of UTF-8 means UTF-8, damaged or not.
    cases.append({"UTF-8 with its byte-order mark, one invalid byte",
                  "\xEF\xBB\xBF" + helloBefore.toUtf8() + "\xFF" + helloFrom.toUtf8(), helloBefore + bad + helloFrom,
                  bad + QStringLiteral("你好！我是汤姆·帕克。"), QStringLiteral("Hello"), true});
    // Code page 936 with a byte of no character is code page 936, and as
    // damaged.
    cases.append({"code page 936, one invalid byte", platform::Encode936(lesson) + "\xFF", lesson + bad,
                  QStringLiteral("对不起！"), QStringLiteral("Excuse"), true});

    // Damaged UTF-8 whose bytes all pair as code page 936 ("还" and a bad
    // byte read "繕胯"), and the other way round, code page 936 after a stray
    // byte whose bytes hold two UTF-8 sequences by chance ("HOME δ�趨").
    const QString anything = QStringLiteral("*")
                           + record(QStringLiteral("Here you are. Anything else?"), QStringLiteral("给您。还要别的吗？"));
    cases.append({"UTF-8, one invalid byte, whole characters of code page 936",
                  anything.toUtf8().replace("还", "还\xBF"), QString(anything).replace(QStringLiteral("还"), QStringLiteral("还") + bad),
                  QStringLiteral("给您。还") + bad + QStringLiteral("要别的吗？"), QStringLiteral("Anything"), true});
    const QString home = QStringLiteral("*") + record(QStringLiteral("Not set."), QStringLiteral("HOME 未设定"));
    cases.append({"code page 936 after a stray byte, two chance UTF-8 sequences", "\xFF" + platform::Encode936(home),
                  bad + home, QStringLiteral("HOME 未设定"), QStringLiteral("Not"), true});
    // Whole files: code page 936's euro sign (80), a symbol font's byte in
    // RTF. Both come back as the bytes they were.
    const QString euros = QStringLiteral("*") + record(QStringLiteral("Five euros."), QStringLiteral("五欧元（€5）"));
    cases.append({"code page 936 with the euro sign", platform::Encode936(euros).replace("\xA2\xE3", "\x80"), euros,
                  QStringLiteral("五欧元（€5）"), QStringLiteral("Five"), false, {"\\'80"}});
    const QByteArray symbolRtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}"
                                 "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n\\pard\\f0 *One, two.#{\\f2 \\'b7}\\'d2\\'bb"
                                 "{\\f2 \\'b7}\\'b6\\'fe#000# #0.5#2.1#0.4#2.2*\\par\r\n}";
    const QString dots = QStringLiteral("*") + record(QStringLiteral("One, two."), QStringLiteral("\uF0B7一\uF0B7二"));
    cases.append({"RTF, a symbol font's byte before each Chinese character", symbolRtf, dots,
                  QStringLiteral("\uF0B7一\uF0B7二"), QStringLiteral("One"), false,
                  {"{\\f1\\fnil\\fcharset2 Symbol;}}", "{\\f1 \\'b7}\\'d2\\'bb{\\f1 \\'b7}\\'b6\\'fe"}});
    // Other symbol fonts: each byte comes back in a font of its own name.
    const QByteArray dingsRtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}"
                                "{\\f3\\fnil\\fcharset2 Wingdings;}{\\f4\\fnil\\fcharset2 Webdings;}}\r\n\\pard\\f0 "
                                "*Sun and rain.#{\\f3 \\'e0}\\'d1\\'f4\\'b9\\'e2{\\f4 \\'e0}\\'d3\\'ea"
                                "#000# #0.5#2.1#0.4#2.2*\\par\r\n}";
    const QString dings = QStringLiteral("*") + record(QStringLiteral("Sun and rain."), QStringLiteral("\uF0E0阳光\uF0E0雨"));
    cases.append({"RTF, the same byte of Wingdings and of Webdings", dingsRtf, dings,
                  QStringLiteral("\uF0E0阳光\uF0E0雨"), QStringLiteral("rain"), false,
                  {"{\\f1\\fnil\\fcharset2 Wingdings;}{\\f2\\fnil\\fcharset2 Webdings;}}",
                   "{\\f1 \\'e0}\\'d1\\'f4\\'b9\\'e2{\\f2 \\'e0}\\'d3\\'ea"}});
    // UTF-16 with a byte left over after its last pair.
    cases.append({"UTF-16 with its byte-order mark, an odd last byte",
                  QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom)(lesson) + "\n", lesson + bad,
                  QStringLiteral("对不起！"), QStringLiteral("Excuse"), true});

    for (const Case &c : cases) {
        QTest::addRow("%s; left unchanged", c.name) << c.bytes << c.text << c.chinese << c.word << c.replaced << false
                                                   << c.kept;
        QTest::addRow("%s; a word marked", c.name) << c.bytes << c.text << c.chinese << c.word << c.replaced << true
                                                  << c.kept;
    }
}

void TstLessonFiles::readMarkedAndSaved()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, chinese);
    QFETCH(QString, word);
    QFETCH(bool, replaced);
    QFETCH(bool, mark);
    QFETCH(QByteArrayList, kept);
    Folder folder;
    folder.setKey(QStringLiteral("课文浏览"), QStringLiteral("句子"), QStringLiteral("1"));
    const QString lesson = testsupport::DefaultUserLesson(1);
    QVERIFY(folder.dir.writeBytes(lesson, bytes));
    MainWindow *main = StartMain();
    QVERIFY(main);
    QCOMPARE(main->lessonText, text);
    // A damaged lesson is named as it opens.
    const QStringList told = DialogScript::messages();
    if (replaced) {
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QDir::toNativeSeparators(folder.dir.file(lesson))), qPrintable(told[0]));
        QVERIFY2(told[0].contains(QStringLiteral("不会保存")), qPrintable(told[0]));
    } else {
        QVERIFY2(told.isEmpty(), qPrintable(told.join(QLatin1Char('\n'))));
    }

    QTest::mouseClick(main->sentenceButton, Qt::LeftButton);
    SentenceWindow *f = Forms::find<SentenceWindow>();
    QVERIFY(f);
    testsupport::Activate(f);
    QCOMPARE(f->chineseLabel->text(), chinese);
    const int at = wordIndex(f, word);
    QVERIFY(at > 0);
    if (mark) ClickWordLabel(f, at, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(f->titleButtons[0], Qt::LeftButton);
    // The text as read, with the mark where one was made.
    QString marked = text;
    if (mark) marked.insert(marked.indexOf(word) + word.size(), QChar(0x2606));
    QVERIFY(main->lessonText == marked);
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(folder.ended, 1);

    if (!mark || replaced) {
        QVERIFY(folder.dir.readBytes(lesson) == bytes);
    } else {
        // Saved in the program's own form.
        const QByteArray saved = folder.dir.readBytes(lesson);
        QVERIFY(saved.startsWith("{\\rtf"));
        QVERIFY(platform::LoadTextFile(folder.dir.file(lesson)) == marked);
        for (const QByteArray &bytes : kept)
            QVERIFY2(saved.contains(bytes), saved.constData());
    }
    // Nothing more was said on the way.
    QCOMPARE(DialogScript::messages(), told);
}

void TstLessonFiles::endlessLessonIsRefused()
{
    // A lesson linked to a file that states no size and never ends: the
    // program starts on an empty lesson, the learner is told which file
    // can't be read, and it is left as it is.
    const QString endless = QStringLiteral("/proc/self/pagemap");
    if (!QFile(endless).open(QIODevice::ReadOnly)) QSKIP("this system does not let the file be read");
    Folder folder;
    const QString lesson = folder.dir.file(testsupport::DefaultUserLesson(1));
    QVERIFY(QFile::remove(lesson));
    QVERIFY(QFile::link(endless, lesson));
    MainWindow *main = StartMain();
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(main->lessonText.isEmpty());
    QCOMPARE(DialogScript::messages().size(), 1);
    QVERIFY(DialogScript::last().text.contains(QStringLiteral("1.knt")));
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(folder.ended, 1);
    QCOMPARE(QFileInfo(lesson).symLinkTarget(), endless);
    QCOMPARE(DialogScript::messages().size(), 1);
}

QTEST_MAIN(TstLessonFiles)
#include "tst_lessonfiles.moc"
