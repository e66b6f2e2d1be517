// The demo course: builds the program folder once with data/build-demo.sh and
// checks that every window can work on it: lessons with recordings in both
// voices and sentence times inside them, every lesson word in the dictionary,
// a sound for every headword, complete settings, and the files the windows
// load by name.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include "app/SettingsStore.h"
#include "dictionary/DictSearch.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordSounds.h"
#include "lessons/LessonText.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/TextFile.h"

namespace {

struct DemoLesson {
    int book = 0;
    int number = 0;
    QString title;
    QString text; // the template LessonText
    QString name() const { return QStringLiteral("book %1 lesson %2").arg(book).arg(number); }
};

const char *const kRoman[] = {"I", "II", "III", "IV"};

// Length of a recording in seconds, from the samples the decoder gives back
// (the header's frame count of an MP3 is only an estimate). -1 when the file
// cannot be decoded.
double DecodedSeconds(const QString &path)
{
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f) return -1;
    std::vector<float> buffer(4096 * std::max(1, info.channels));
    sf_count_t frames = 0, got = 0;
    while ((got = sf_readf_float(f, buffer.data(), 4096)) > 0) frames += got;
    sf_close(f);
    return info.samplerate > 0 ? double(frames) / info.samplerate : -1;
}

// "$" item "$" item ... "$" (tips, phrase list) or "^" ... "^" (title lists).
QStringList MarkedItems(const QString &text, QChar mark)
{
    QStringList items;
    if (!text.startsWith(mark) || !text.endsWith(mark) || text.size() < 2) return items;
    items = text.mid(1, text.size() - 2).split(mark);
    return items;
}

// The body of section "[n]" of a book-1 table: up to the next "[".
QString TableSection(const QString &table, int lesson)
{
    const QString head = QStringLiteral("[%1]").arg(lesson);
    const int at = table.indexOf(head);
    if (at < 0) return {};
    const int start = at + head.size();
    const int end = table.indexOf(QLatin1Char('['), start);
    return end < 0 ? QString() : table.mid(start, end - start);
}

} // namespace

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void titlesHaveLessonFiles();
    void lessonRecordsAreWellFormed();
    void lessonsHaveRecordingsInBothVoices();
    void sentenceTimesLieInsideRecordings();
    void everyLessonWordIsInTheDictionary();
    void everyHeadwordHasAWordSound();
    void phraseListHoldsDictionaryPhrases();
    void settingsHoldAllKeys_data();
    void settingsHoldAllKeys();
    void userStoreSignsInTheDefaultUser();
    void bookOneTablesMatchTheLessons();
    void namedFilesExist_data();
    void namedFilesExist();
    void picturesLoad_data();
    void picturesLoad();
    void tipsFilesHoldTips();

private:
    QString path(const QString &stored) const { return platform::ResolvePath(m_root, stored); }
    QString americanPath(const DemoLesson &l) const
    {
        return path(QStringLiteral("\\sound\\第%1册\\%2-%3.mp3")
                        .arg(l.book)
                        .arg(QLatin1String(kRoman[l.book - 1]))
                        .arg(l.number, 2, 10, QLatin1Char('0')));
    }
    QString britishPath(const DemoLesson &l) const
    {
        return path(QStringLiteral("\\sound\\%1\\%2.mp3").arg(l.book).arg(l.number));
    }

    QTemporaryDir m_tmp;
    QString m_root;
    QList<DemoLesson> m_lessons;
    dictionary::Dictionary m_dict;
};

void TestDemo::initTestCase()
{
    QVERIFY(m_tmp.isValid());
    m_root = m_tmp.path() + QStringLiteral("/demo");

    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral("bash"),
                {QStringLiteral(JUDOU_SOURCE_DIR "/data/build-demo.sh"), m_root});
    QVERIFY2(build.waitForStarted(), "bash did not start");
    const bool finished = build.waitForFinished(9 * 60 * 1000);
    const QByteArray output = build.readAll();
    QVERIFY2(finished && build.exitStatus() == QProcess::NormalExit && build.exitCode() == 0,
             output.right(3000).constData());
    QVERIFY2(QFileInfo::exists(m_root + QStringLiteral("/.complete")), "no .complete after the build");

    platform::SetProgramFolderForTests(m_root);

    // The lessons are what the title lists offer: book 1 holds the odd
    // lessons, the other books count from 1.
    for (int book = 1; book <= 4; ++book) {
        const QString list = platform::LoadTextFile(path(QStringLiteral("\\Title\\%1.knt").arg(book)));
        const QStringList titles = MarkedItems(list, QLatin1Char('^'));
        QVERIFY2(titles.size() >= 3, qPrintable(QStringLiteral("book %1 has %2 titles").arg(book).arg(titles.size())));
        for (int i = 0; i < titles.size(); ++i) {
            DemoLesson l;
            l.book = book;
            l.number = book == 1 ? 2 * i + 1 : i + 1;
            l.title = titles[i];
            l.text = platform::LoadTextFile(path(QStringLiteral("\\book\\%1\\%2.knt").arg(book).arg(l.number)));
            m_lessons << l;
        }
    }
    m_dict.loadFile(path(QStringLiteral("\\dkl.ocb")));
    QVERIFY(m_dict.indexedEntryCount() > 0);
}

void TestDemo::cleanupTestCase()
{
    platform::SetProgramFolderForTests(QString());
}

void TestDemo::titlesHaveLessonFiles()
{
    QStringList faults;
    QSet<QString> seen;
    for (const DemoLesson &l : m_lessons) {
        // English title, a blank, a Chinese title without blanks (the
        // full-text window shows the part before the last blank).
        const int blank = l.title.lastIndexOf(QLatin1Char(' '));
        if (blank <= 0 || blank == l.title.size() - 1)
            faults << l.name() + ": title without English and Chinese part: " + l.title;
        if (seen.contains(l.title)) faults << l.name() + ": title repeats: " + l.title;
        seen.insert(l.title);
        if (l.text.isEmpty()) faults << l.name() + ": no lesson file";
        const QString copy = platform::LoadTextFile(
            path(QStringLiteral("\\user\\默认用户\\book\\%1\\%2.knt").arg(l.book).arg(l.number)));
        if (copy != l.text) faults << l.name() + ": the default user's copy differs from the template";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::lessonRecordsAreWellFormed()
{
    QStringList faults;
    for (const DemoLesson &l : m_lessons) {
        const int n = lesson::SentenceCount(l.text);
        if (!l.text.startsWith(QLatin1Char('*')) || !l.text.endsWith(QLatin1Char('*')))
            faults << l.name() + ": the text does not begin and end with \"*\"";
        if (n < 8 || n > 15) faults << l.name() + QStringLiteral(": %1 sentences").arg(n);
        if (l.text.count(lesson::NewWordMark) < 3) faults << l.name() + ": fewer than three new words";
        for (int k = 1; k <= n; ++k) {
            const lesson::SentenceFields f = lesson::CutRecord(lesson::SentenceRecordAt(l.text, k));
            const QString where = l.name() + QStringLiteral(" sentence %1: ").arg(k);
            if (!f.complete || f.english.isEmpty() || f.chinese.isEmpty()) faults << where + "incomplete record";
            if (f.scores != QLatin1String("000")) faults << where + "scores " + f.scores;
            if (f.note != QLatin1String(" ")) faults << where + "note \"" + f.note + "\"";
            // A new-word mark stands right after a letter of a word.
            for (int i = 0; i < f.english.size(); ++i)
                if (f.english[i] == lesson::NewWordMark && (i == 0 || !lesson::IsAsciiLetter(f.english[i - 1])))
                    faults << where + "\"☆\" not after a word";
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::lessonsHaveRecordingsInBothVoices()
{
    QStringList faults;
    for (const DemoLesson &l : m_lessons) {
        for (const QString &file : {britishPath(l), americanPath(l)}) {
            const double seconds = DecodedSeconds(file);
            if (seconds <= 0) faults << l.name() + ": no playable recording " + file;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::sentenceTimesLieInsideRecordings()
{
    // Times are written with three decimals from the samples of each sentence.
    static const QRegularExpression timeText(QStringLiteral("^\\d+\\.\\d{3}$"));
    QStringList faults;
    for (const DemoLesson &l : m_lessons) {
        const double length[2] = {DecodedSeconds(britishPath(l)), DecodedSeconds(americanPath(l))};
        const char *const voice[2] = {"British", "American"};
        double previousEnd[2] = {0, 0};
        const int n = lesson::SentenceCount(l.text);
        for (int k = 1; k <= n; ++k) {
            const lesson::SentenceFields f = lesson::CutRecord(lesson::SentenceRecordAt(l.text, k));
            for (int v = 0; v < 2; ++v) {
                if (length[v] <= 0) continue; // reported by lessonsHaveRecordingsInBothVoices
                const QString where = l.name() + QStringLiteral(" sentence %1, %2: ").arg(k).arg(QLatin1String(voice[v]));
                const QString &startText = f.timeText[2 * v];
                const QString &endText = f.timeText[2 * v + 1];
                if (!timeText.match(startText).hasMatch() || !timeText.match(endText).hasMatch()) {
                    faults << where + "times \"" + startText + "\", \"" + endText + "\"";
                    continue;
                }
                const double start = lesson::TimeValue(startText), end = lesson::TimeValue(endText);
                if (!(end > start)) faults << where + "does not end after its start";
                if (start < previousEnd[v]) faults << where + "starts before the previous sentence ends";
                if (end > length[v] + 0.0005) // rounding to milliseconds
                    faults << where + QStringLiteral("ends at %1 s, the recording lasts %2 s").arg(end).arg(length[v]);
                previousEnd[v] = end;
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::everyLessonWordIsInTheDictionary()
{
    QStringList missing;
    for (const DemoLesson &l : m_lessons) {
        const int n = lesson::SentenceCount(l.text);
        for (int k = 1; k <= n; ++k) {
            const QString english = lesson::CutRecord(lesson::SentenceRecordAt(l.text, k)).english;
            for (const QString &token : lesson::WordTokens(english)) {
                if (!lesson::IsWordToken(token)) continue;
                dictionary::WordLookupState state;
                state.LookupWord = token;
                if (dictionary::FindBaseWord(m_dict, state) != dictionary::LookupOutcome::Found)
                    missing << l.name() + ": " + token;
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestDemo::everyHeadwordHasAWordSound()
{
    QStringList faults;
    int headwords = 0;
    const QStringList entries = MarkedItems(m_dict.text(), QLatin1Char('$'));
    for (const QString &entry : entries) {
        const int open = entry.indexOf(QLatin1Char('['));
        const int close = entry.indexOf(QLatin1Char(']'));
        if (open <= 0 || close < open) {
            faults << "entry outside the format: " + entry;
            continue;
        }
        const QString headword = entry.left(open);
        if (entry.mid(open + 1, close - open - 1).trimmed().isEmpty()) faults << headword + ": no phonetic";
        if (entry.mid(close + 1).trimmed().isEmpty()) faults << headword + ": no meaning";
        ++headwords;
        const QString sound = dictionary::GetWordSoundPath(headword);
        if (sound.isEmpty() || DecodedSeconds(sound) <= 0) faults << headword + ": no word sound " + sound;
    }
    QVERIFY(headwords > 0);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::phraseListHoldsDictionaryPhrases()
{
    const QStringList phrases = MarkedItems(platform::LoadTextFile(path(QStringLiteral("\\ab.scc"))), QLatin1Char('$'));
    QVERIFY(!phrases.isEmpty());
    QStringList faults;
    for (const QString &phrase : phrases) {
        // The exercises merge a word, one separator run and a word.
        const QStringList tokens = lesson::WordTokens(phrase);
        if (tokens.size() != 3 || !lesson::IsWordToken(tokens[0]) || !lesson::IsWordToken(tokens[2]))
            faults << "not a two-word phrase: " + phrase;
        if (m_dict.FindEntry(phrase, dictionary::MatchMode::Exact) == 0) faults << "no dictionary entry: " + phrase;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::settingsHoldAllKeys_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("template") << QStringLiteral("\\set.ini");
    QTest::newRow("default user") << QStringLiteral("\\user\\默认用户\\set.ini");
}

void TestDemo::settingsHoldAllKeys()
{
    QFETCH(QString, file);
    const QString ini = path(file);
    QStringList missing;
    for (int n = 0; n < SettingsStore::Count; ++n) {
        const SettingKey &key = SettingsStore::key(n);
        if (platform::GetProfileString(key.section, key.key, ini).isEmpty())
            missing << QStringLiteral("[%1] %2").arg(key.section, key.key);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    // The starting lesson is one the folder has, under its own title.
    const int book = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("书本"), ini).toInt();
    const int number = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("课文"), ini).toInt();
    const QString title = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("名称"), ini);
    bool found = false;
    for (const DemoLesson &l : m_lessons)
        if (l.book == book && l.number == number) found = l.title == title;
    QVERIFY2(found, qPrintable(QStringLiteral("start lesson %1/%2 \"%3\"").arg(book).arg(number).arg(title)));
}

void TestDemo::userStoreSignsInTheDefaultUser()
{
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\user\\UserInfo.sim"))), QStringLiteral("$默认用户@$"));
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\user\\UserIndex.sim"))), QStringLiteral("0"));
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\user\\userauto.sim"))), QStringLiteral("0"));
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\review.sim"))), QStringLiteral("^"));
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\user\\默认用户\\review.sim"))), QStringLiteral("^"));
}

void TestDemo::bookOneTablesMatchTheLessons()
{
    const QString speakers = platform::LoadTextFile(path(QStringLiteral("\\Picture\\ntshru.dll")));
    const QString flags = platform::LoadTextFile(path(QStringLiteral("\\Picture\\pjlon.dll")));
    QVERIFY(speakers.endsWith(QLatin1Char('[')) && flags.endsWith(QLatin1Char('[')));
    QStringList faults;
    for (const DemoLesson &l : m_lessons) {
        if (l.book != 1) continue;
        const int n = lesson::SentenceCount(l.text);
        // One speaker entry per sentence, the body ending with its last "*".
        const QString body = TableSection(speakers, l.number);
        const QStringList names = MarkedItems(body, QLatin1Char('*'));
        if (names.size() != n)
            faults << l.name() + QStringLiteral(": %1 speakers for %2 sentences").arg(names.size()).arg(n);
        // One flag per place (above sentence 1 ... after the last), a picture per "1".
        const QString places = TableSection(flags, l.number);
        if (places.size() != n + 1)
            faults << l.name() + QStringLiteral(": %1 picture flags for %2 places").arg(places.size()).arg(n + 1);
        int picture = 0;
        for (QChar c : places) {
            if (c != QLatin1Char('1')) continue;
            const QString file = path(QStringLiteral("\\picture\\%1\\%2.gif").arg(l.number).arg(picture++));
            if (QImage(file).isNull()) faults << l.name() + ": no picture " + file;
        }
        if (picture == 0) faults << l.name() + ": no picture at all";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::namedFilesExist_data()
{
    QTest::addColumn<QString>("stored");
    const char *const files[] = {
        "\\soundeffect\\moudown.wav", "\\soundeffect\\mouup.wav", "\\soundeffect\\readmoudown.wav",
        "\\soundeffect\\Type.wav", "\\soundeffect\\wrong.wav", "\\soundeffect\\wordright.wav",
        "\\soundeffect\\wordwrong.wav", "\\soundeffect\\SenDone.wav", "\\soundeffect\\Sen100.wav",
        "\\media\\wright.wav", "\\media\\type.wav", "\\Recorder.wav",
    };
    for (const char *f : files) QTest::newRow(f) << QString::fromUtf8(f);
    // The phonetic chart's samples (ə and e share "e-sound").
    const char *const samples[] = {
        "p", "t", "k", "f", "si", "s", "ss", "h", "tss", "ts", "tr", "b", "d", "g", "v", "qq",
        "z", "n3", "r", "d3", "dz", "dr", "j", "w", "m", "n", "ng", "l", "i-sound2", "er-sound",
        "a-sound2", "o-sound2", "u-sound2", "i-sound", "e-sound", "an-sound", "^-sound", "o-sound",
        "u-sound", "ei", "ai", "oi", "eu", "ao", "ir", "er", "uer",
    };
    for (const char *s : samples) {
        const QString stored = QStringLiteral("\\pron\\%1.mp3").arg(QLatin1String(s));
        QTest::newRow(qPrintable(stored)) << stored;
    }
}

void TestDemo::namedFilesExist()
{
    QFETCH(QString, stored);
    const QString file = path(stored);
    QVERIFY2(DecodedSeconds(file) > 0, qPrintable(file));
}

void TestDemo::picturesLoad_data()
{
    QTest::addColumn<QString>("stored");
    const char *const files[] = {
        "checked.bmp", "unchecked.bmp", "check_0.bmp", "check_1.bmp", "option_0.bmp", "option_1.bmp",
        "Allcheck_0.bmp", "Allcheck_1.bmp", "book.jpg", "curbook.jpg", "skin_main.png",
        "skin_window.png", "pron_chart.png", "button.png",
    };
    for (const char *f : files) {
        const QString stored = QStringLiteral("\\Bitmap\\%1").arg(QLatin1String(f));
        QTest::newRow(f) << stored;
    }
}

void TestDemo::picturesLoad()
{
    QFETCH(QString, stored);
    const QImage image(path(stored));
    QVERIFY2(!image.isNull(), qPrintable(path(stored)));
    if (stored.endsWith(QLatin1String("pron_chart.png"))) QCOMPARE(image.size(), QSize(540, 450));
}

void TestDemo::tipsFilesHoldTips()
{
    for (int code = 1; code <= 7; ++code) {
        const QString text = platform::LoadTextFile(path(QStringLiteral("\\help\\%1.knt").arg(code)));
        const QStringList tips = MarkedItems(text, QLatin1Char('$'));
        QVERIFY2(!tips.isEmpty(), qPrintable(QStringLiteral("tips page %1").arg(code)));
        for (const QString &tip : tips) QVERIFY2(!tip.trimmed().isEmpty(), qPrintable(QStringLiteral("empty tip on page %1").arg(code)));
    }
    for (const char *page : {"\\word.htm", "\\wmp.htm", "\\home.htm"})
        QVERIFY2(QFileInfo(path(QString::fromUtf8(page))).size() > 0, page);
}

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
