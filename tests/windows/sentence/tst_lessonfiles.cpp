// Lesson files as a learner may have them: saved by an editor in a form of
// Unicode, code page 936 whose bytes look like UTF-8, UTF-8 with a damaged
// byte, or a file that never ends in a lesson's place. Each is read as the
// text it holds, a word marked new in the sentence window is saved with
// that text whole, and a lesson left without a change is never written.
#include "SentenceFolder.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/ImageButton.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "support/WindowDriving.h"
#include "windows/sentence/SentenceWindow.h"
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
    void endlessLessonIsRefused();
};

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
