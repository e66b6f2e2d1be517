#include "TestSupport.h"
#include "lessons/ReviewRecord.h"
#include "platform/TextFile.h"
#include "platform/TextCodec.h"
#include "app/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "support/ProgramSession.h"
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
    void recordPastTheReadersLimitIsKept_data();
    void recordPastTheReadersLimitIsKept();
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
    QCOMPARE(RecordLessonForReview(path, "1", "Tea 茶", day), ReviewRecording::Recorded);
    QVERIFY(folder.readBytes("\\review.sim").startsWith("{\\rtf"));
    const QString once = platform::LoadTextFile(path);
    QCOMPARE(once, QStringLiteral("^") + MakeReviewRecord("1", "Tea 茶", day));
    QCOMPARE(RecordLessonForReview(path, "1", "Tea 茶", day.addDays(7)), ReviewRecording::Recorded);
    QCOMPARE(platform::LoadTextFile(path), once);
    QCOMPARE(RecordLessonForReview(path, "2", "Tea 茶", day), ReviewRecording::Recorded);
    QCOMPARE(platform::LoadTextFile(path), once + MakeReviewRecord("2", "Tea 茶", day));
}

void TstReview::missingFileIsCreated()
{
    TempProgramFolder folder;
    const QString path = folder.file("\\user\\Li\\review.sim");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QCOMPARE(RecordLessonForReview(path, "3", "Title", QDate(2024, 5, 5)), ReviewRecording::Recorded);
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
        QCOMPARE(RecordLessonForReview(path, "1", "Tea", QDate(2024, 5, 5)), ReviewRecording::Failed);
        QVERIFY2(!pipe.opened(), "the pipe was opened: the program would wait on it for good");
        QVERIFY(pipe.standing());
    } else {
        QVERIFY(QDir().mkpath(path));
        QCOMPARE(RecordLessonForReview(path, "1", "Tea", QDate(2024, 5, 5)), ReviewRecording::Failed);
        QVERIFY(QFileInfo(path).isDir());
    }
}

void TstReview::recordPastTheReadersLimitIsKept_data()
{
    QTest::addColumn<qint64>("size");   // bytes of NUL the record holds
    QTest::addColumn<bool>("held");     // the lesson recorded in an earlier sitting, before them
    QTest::addColumn<QString>("told");  // "": nothing; "missed": the lesson missed its dates; "unread"
    // Under the limit, but each NUL is written as \'00: with the lesson
    // added the document would be larger than the next start reads.
    const qint64 growing = platform::MaxTextFileBytes / 4;
    const qint64 past = platform::MaxTextFileBytes + 1;
    QTest::newRow("grows past the limit when written") << growing << false << "missed";
    QTest::newRow("grows past the limit, the lesson already in it") << growing << true << "";
    // Not read at all: whether the lesson is in it is not known.
    QTest::newRow("already past the limit") << past << false << "unread";
    QTest::newRow("already past the limit, the lesson already in it") << past << true << "unread";
}

void TstReview::recordPastTheReadersLimitIsKept()
{
    // The sitting ends: the lesson can't enter a record of that size, so the
    // record is kept byte for byte, the rest of the end goes on, and the
    // learner is told no more than the program knows: that the lesson
    // missed its review dates only when the record was read and lacks it.
    QFETCH(qint64, size);
    QFETCH(bool, held);
    QFETCH(QString, told);
    const QString user = QStringLiteral("默认用户");
    const QString title = QStringLiteral("Tea 茶");
    TempProgramFolder folder;
    testsupport::ProgramSession session;
    testsupport::WriteUserStore(folder);
    testsupport::WriteUserLesson(folder, user, 1, 3, QStringLiteral("*Tea, please.#请喝茶。#000# #0.5#1.5#0.6#1.7*"));
    testsupport::SetUserKey(folder, user, QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    testsupport::SetUserKey(folder, user, QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("3"));
    testsupport::SetUserKey(folder, user, QStringLiteral("课程"), QStringLiteral("名称"), title);
    const QString review = folder.file(testsupport::UserStored(user, QStringLiteral("review.sim")));
    const QByteArray head = held ? platform::Encode936(MakeReviewRecord("1", title, QDate(2024, 5, 5))) : QByteArray();
    {
        // The record, then NULs with no blocks of their own: made at once,
        // on no disk.
        QFile file(review);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(head), head.size());
        QVERIFY(file.resize(head.size() + size));
    }
    MainWindow *main = testsupport::SignIn(user);
    QVERIFY(main);
    QCOMPARE(main->lessonTitleLabel->text(), title);
    QTest::mouseClick(main->titleButtons[0], Qt::LeftButton);
    QCOMPARE(session.ended(), 1);

    const QStringList said = platform::DialogScript::messages();
    if (told.isEmpty()) {
        QCOMPARE(said, QStringList());
    } else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("复习记录文件太大")) && said[0].contains(QDir::toNativeSeparators(review)),
                 qPrintable(said[0]));
        const bool missed = said[0].contains(QStringLiteral("第1册 ") + title) || said[0].contains(QStringLiteral("没有记入"));
        QVERIFY2(missed == (told == QLatin1String("missed")), qPrintable(said[0]));
    }
    QCOMPARE(QFileInfo(review).size(), head.size() + size);
    QByteArray start;
    qint64 zeros = 0;
    QVERIFY(platform::ReadFileInPieces(review, [&](QByteArrayView piece) {
        if (start.size() < head.size()) start += piece.first(std::min<qint64>(piece.size(), head.size() - start.size()));
        zeros += piece.count('\0');
        return true;
    }, head.size() + size));
    QCOMPARE(start, head);
    QCOMPARE(zeros, size);
    // Nothing was begun beside it either.
    QCOMPARE(QDir(QFileInfo(review).absolutePath()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".judou-save.")),
             QStringList());
}

QTEST_MAIN(TstReview)
#include "tst_review.moc"
