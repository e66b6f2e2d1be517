#include "TestSupport.h"
#include "lessons/ReviewRecord.h"
#include "platform/TextFile.h"
#include "support/WatchedPipe.h"
#include <QFile>
#include <QtTest>

using namespace lessons;

class TstReview : public QObject {
    Q_OBJECT
private slots:
    void recordAcrossYearEnd();
    void presence_data();
    void presence();
    void recordAddedOnce_data();
    void recordAddedOnce();
    void fileIsExtendedOnceAndRewrittenAsRtf();
    void missingFileIsCreated();
    void unreadableRecordIsLeftAlone_data();
    void unreadableRecordIsLeftAlone();
};

void TstReview::recordAcrossYearEnd()
{
    const QDate today(2024, 12, 31);
    const QList<QDate> due = {QDate(2025, 1, 1), QDate(2025, 1, 4), QDate(2025, 1, 9),
                              QDate(2025, 1, 29), QDate(2025, 2, 28), QDate(2025, 4, 9)};
    QString expected = QStringLiteral("第1册 Excuse me 对不起# ");
    for (const QDate &d : due) expected += ReviewDateText(d) + QLatin1Char(' ');
    expected += QLatin1Char('^');
    QCOMPARE(MakeReviewRecord("1", "Excuse me 对不起", today), expected);
    // Dates keep their full year.
    QVERIFY(ReviewDateText(QDate(2025, 1, 1)).contains(QLatin1String("2025")));
}

void TstReview::presence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("present");
    const QString text = QStringLiteral("^第1册 A private conversation# 1 2 3 4 5 6 ^第2册 Tea# 1 2 3 4 5 6 ^");
    QTest::newRow("same book and title") << text << "1" << "A private conversation" << true;
    QTest::newRow("title inside a longer title") << text << "1" << "conversation" << false;
    QTest::newRow("same title, other book") << text << "3" << "Tea" << false;
    QTest::newRow("prefix of a title") << text << "1" << "A private" << false;
    QTest::newRow("second record") << text << "2" << "Tea" << true;
    QTest::newRow("key inside a date area") << QStringLiteral("^第2册 x# 第1册 y# ^") << "1" << "y" << false;
    QTest::newRow("record after a line break") << QStringLiteral("^\r\n第1册 Tea# 1 2 3 4 5 6 ^") << "1" << "Tea" << true;
    QTest::newRow("empty title") << text << "1" << "" << true;
    QTest::newRow("empty text") << "" << "1" << "Tea" << false;
}

void TstReview::presence()
{
    QFETCH(QString, text);
    QFETCH(QString, book);
    QFETCH(QString, title);
    QFETCH(bool, present);
    QCOMPARE(ReviewHasLesson(text, book, title), present);
}

void TstReview::recordAddedOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator"); // put before the new record
    const QString record = QStringLiteral("^第2册 Tea# 1 2 3 4 5 6 ^");
    QTest::newRow("empty") << QString() << "^";
    QTest::newRow("closed by ^") << record << "";
    QTest::newRow("ends in a line break") << record + "\r\n" << "";
    QTest::newRow("ends in a blank") << record + " " << "^";
    QTest::newRow("record without its ^") << record + QStringLiteral("第3册 Milk# 1 2 3 4 5 6") << "^";
    QTest::newRow("plain words") << QStringLiteral("notes") << "^";
}

void TstReview::recordAddedOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    const QDate day(2024, 6, 1);
    const QString once = AddLessonToReview(text, "1", "A private conversation", day);
    QCOMPARE(once, text + separator + MakeReviewRecord("1", "A private conversation", day));
    QVERIFY(ReviewHasLesson(once, "1", "A private conversation"));
    QCOMPARE(AddLessonToReview(once, "1", "A private conversation", day.addDays(3)), once);
}

void TstReview::fileIsExtendedOnceAndRewrittenAsRtf()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeText936("\\review.sim", "^"));
    const QString path = folder.file("\\review.sim");
    const QDate day(2024, 3, 1);
    QVERIFY(RecordLessonForReview(path, "1", "Tea 茶", day));
    QVERIFY(folder.readBytes("\\review.sim").startsWith("{\\rtf"));
    const QString once = platform::LoadTextFile(path);
    QCOMPARE(once, QStringLiteral("^") + MakeReviewRecord("1", "Tea 茶", day));
    QVERIFY(RecordLessonForReview(path, "1", "Tea 茶", day.addDays(7)));
    QCOMPARE(platform::LoadTextFile(path), once);
    QVERIFY(RecordLessonForReview(path, "2", "Tea 茶", day));
    QCOMPARE(platform::LoadTextFile(path), once + MakeReviewRecord("2", "Tea 茶", day));
}

void TstReview::missingFileIsCreated()
{
    TempProgramFolder folder;
    const QString path = folder.file("\\user\\Li\\review.sim");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(RecordLessonForReview(path, "3", "Title", QDate(2024, 5, 5)));
    QCOMPARE(platform::LoadTextFile(path), QStringLiteral("^") + MakeReviewRecord("3", "Title", QDate(2024, 5, 5)));
}

void TstReview::unreadableRecordIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("folder") << "folder";
}

void TstReview::unreadableRecordIsLeftAlone()
{
    // Something that is no regular file stands where the record goes: it is
    // never opened (a pipe would block the program for good), never written
    // over, and the caller hears that the lesson was not recorded.
    QFETCH(QString, kind);
    TempProgramFolder folder;
    const QString path = folder.file("\\user\\Li\\review.sim");
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    if (kind == QLatin1String("pipe")) {
        testsupport::WatchedPipe pipe(path);
        QVERIFY(pipe.made());
        QVERIFY(!RecordLessonForReview(path, "1", "Tea", QDate(2024, 5, 5)));
        QVERIFY2(!pipe.opened(), "the pipe was opened: the program would wait on it for good");
        QVERIFY(pipe.standing());
    } else {
        QVERIFY(QDir().mkpath(path));
        QVERIFY(!RecordLessonForReview(path, "1", "Tea", QDate(2024, 5, 5)));
        QVERIFY(QFileInfo(path).isDir());
    }
}

QTEST_MAIN(TstReview)
#include "tst_review.moc"
