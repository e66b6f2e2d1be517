/*
 * Checks how stored paths, written with backslashes and in whatever letter case, are turned into
 * paths that exist on disk. One small tree of empty files, made before the first test, serves the
 * table of stored and expected paths. The tests that need a different tree, or a program folder of
 * their own, make a separate temporary one. The last two go through AppPath, which resolves
 * against ProgramFolder instead of a base passed in.
 */
#include "TestSupport.h"
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

bool touch(const QString &path)
{
    // The result of mkpath goes unchecked because a folder that could not be made shows up as a
    // failed open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

class TestPaths : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void resolve_data();
    void resolve();
    void exactNameWinsOverOtherCase();
    void appPathUsesProgramFolder();
    void programFolderFromEnvironment();

private:
    QTemporaryDir m_dir;
};

void TestPaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString base = m_dir.path();
    // The spelling here is what the rows of resolve_data expect back, so a change of case must be
    // made in both places.
    for (const char *file : {"Picture/ntshru.dll", "picture2/1/0.gif", "soundeffect/Sen100.wav",
                             "user/Li/set.ini", "user/Li/book/1/1.knt", "sound/第1册/i-01.MP3",
                             "Bitmap/Allcheck_0.bmp", "help/1.knt"})
        QVERIFY(touch(base + QLatin1Char('/') + QString::fromUtf8(file)));
}

void TestPaths::resolve_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected"); // relative to the base folder

    QTest::newRow("exact") << "\\Picture\\ntshru.dll" << "Picture/ntshru.dll";
    QTest::newRow("folder in other case") << "\\picture\\ntshru.dll" << "Picture/ntshru.dll";
    QTest::newRow("file in other case") << "\\soundeffect\\sen100.wav" << "soundeffect/Sen100.wav";
    QTest::newRow("every part in other case") << "\\BITMAP\\allcheck_0.BMP" << "Bitmap/Allcheck_0.bmp";
    QTest::newRow("chinese folder") << QString::fromUtf8("\\sound\\第1册\\I-01.mp3")
                                    << QString::fromUtf8("sound/第1册/i-01.MP3");
    QTest::newRow("deep") << "\\USER\\li\\Book\\1\\1.KNT" << "user/Li/book/1/1.knt";
    QTest::newRow("file to be created") << "\\user\\LI\\review.sim" << "user/Li/review.sim";
    // Only user exists, so it takes the case on disk; from Wang on nothing matches and the rest
    // stays as stored, capital B of Book included.
    QTest::newRow("missing folder kept as written")
        << "\\User\\Wang\\Book\\1\\1.knt" << "user/Wang/Book/1/1.knt";
    QTest::newRow("folder with separator at the end") << "\\picture\\" << "Picture/";
    QTest::newRow("doubled separators") << "\\\\user\\\\Li\\set.ini" << "user/Li/set.ini";
    QTest::newRow("no leading separator") << "help\\1.knt" << "help/1.knt";
    QTest::newRow("forward slashes") << "/user/li/SET.INI" << "user/Li/set.ini";
    QTest::newRow("empty") << "" << "";
}

void TestPaths::resolve()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // An empty stored path gives the base itself, with no separator added.
    const QString want = expected.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + expected;
    QCOMPARE(ResolvePath(m_dir.path(), stored), want);
    // A base given with a separator at its end gives the same path.
    QCOMPARE(ResolvePath(m_dir.path() + QLatin1Char('/'), stored), want);
}

void TestPaths::exactNameWinsOverOtherCase()
{
    // A folder of its own, since a lower-case picture in m_dir would be an exact match for the
    // rows that expect Picture.
    QTemporaryDir dir;
    QVERIFY(touch(dir.filePath("picture/a.gif")));
    QVERIFY(touch(dir.filePath("Picture/b.gif")));
    QCOMPARE(ResolvePath(dir.path(), "\\picture\\a.gif"), dir.filePath("picture/a.gif"));
    QCOMPARE(ResolvePath(dir.path(), "\\Picture\\b.gif"), dir.filePath("Picture/b.gif"));
}

void TestPaths::appPathUsesProgramFolder()
{
    TempProgramFolder folder;
    QVERIFY(folder.writeText936("\\user\\UserInfo.sim", "$@$"));
    QCOMPARE(ProgramFolder(), folder.path());
    QCOMPARE(AppPath("\\USER\\userinfo.SIM"), folder.path() + "/user/UserInfo.sim");
    // No such file exists: the folder is matched and the name is kept, as for a file about to be
    // created.
    QCOMPARE(AppPath("\\user\\userauto.sim"), folder.path() + "/user/userauto.sim");
}

void TestPaths::programFolderFromEnvironment()
{
    SetProgramFolderForTests(QString());
    const QByteArray old = qgetenv("JUDOU_HOME");

    QTemporaryDir home;
    // The separator added at the end must not appear in ProgramFolder's result.
    qputenv("JUDOU_HOME", (home.path() + "/").toLocal8Bit());
    QCOMPARE(ProgramFolder(), home.path());
    QVERIFY(touch(home.filePath("Title/1.knt")));
    QCOMPARE(AppPath("\\title\\1.knt"), home.path() + "/Title/1.knt");

    // The answer has to change within the same process, so ProgramFolder can't keep the folder it
    // found first.
    qunsetenv("JUDOU_HOME");
    QCOMPARE(ProgramFolder(), QCoreApplication::applicationDirPath());

    if (!old.isEmpty())
        qputenv("JUDOU_HOME", old);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
