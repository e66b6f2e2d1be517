// The demo course: the program folder that data/build-demo.sh makes (built
// once for the tests that use it, tests/support/DemoFolder.h). Checks that
// every window can work on it: lessons with recordings in both voices and
// sentence times that match the speech, every lesson word in the
// dictionary, a sound for every headword, phonetics written in the symbols
// of the phonetic chart, complete settings, and the files the windows load
// by name. Damaged copies of the folder show that each check notices the
// fault it is there for.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "TestSupport.h"
#include "support/DemoFolder.h"
#include "core/SettingsStore.h"
#include "dictionary/DictSearch.h"
#include "dictionary/Dictionary.h"
#include "dictionary/WordSounds.h"
#include "lessons/LessonText.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/TextCodec.h"
#include "platform/TextFile.h"
#include "playback/Playback.h"
#include "ui/PhoneticChartWindow.h"

namespace {

// One lesson as a title list offers it. The number is the one in the file names, not the position
// in the list.
struct DemoLesson {
    int book = 0;
    int number = 0;
    QString title;
    QString text; // the template LessonText
    QString name() const { return QStringLiteral("book %1 lesson %2").arg(book).arg(number); }
};

// Indexed with the book number less one; the American recordings carry the book as a Roman numeral
// in their file names.
const char *const kRoman[] = {"I", "II", "III", "IV"};

// A recording as the decoder gives it back: mono samples (channels mixed)
// and their rate. The header's frame count of an MP3 is only an estimate, so
// the length is what was decoded. Empty when the file cannot be decoded.
struct Sound {
    std::vector<float> samples;
    int rate = 0;
    // Both parts are needed: a file that cannot be opened leaves the rate at 0, and one that opens
    // but yields no frame leaves the samples empty.
    bool ok() const { return rate > 0 && !samples.empty(); }
    // Gives -1 for a sound that was not decoded, so callers can test for "<= 0" and catch the
    // missing and the empty file together.
    double seconds() const { return ok() ? double(samples.size()) / rate : -1; }

    // The largest absolute sample from `from` up to, but not including, `to`, both in seconds. An
    // empty or reversed range gives 0, which reads as silence.
    float peak(double from, double to) const
    {
        float p = 0;
        // Both ends are cut to the samples there are, so a time before the start or past the end
        // is harmless. At 44100 Hz, 0.5 to 1.5 covers samples 22050 to 66149.
        for (qint64 i = qMax<qint64>(0, qint64(from * rate)), end = qMin<qint64>(samples.size(), qint64(to * rate)); i < end; ++i)
            p = qMax(p, std::fabs(samples[size_t(i)]));
        return p;
    }

    // Stretches of sound: runs of 10 ms windows whose peak passes `level`,
    // apart where at least `quiet` seconds without sound lie between them.
    int soundStretches(float level, double quiet) const
    {
        // A hundredth of a second, for example 441 samples at 44100 Hz. The lower bound of 1 keeps
        // the loop below moving when the rate is under 100.
        const int window = qMax(1, rate / 100);
        int stretches = 0;
        // Starts as if a full pause had just passed, so that sound in the very first window counts
        // as a stretch.
        double silentFor = quiet;
        for (size_t i = 0; i < samples.size(); i += size_t(window)) {
            float p = 0;
            for (size_t j = i; j < qMin(samples.size(), i + size_t(window)); ++j) p = qMax(p, std::fabs(samples[j]));
            if (p > level) {
                // A stretch is counted at its first loud window. With quiet at 0.25, a gap of 0.3
                // s before that window starts a new stretch, while a gap of 0.1 s, as inside a
                // word, continues the old one.
                if (silentFor >= quiet) ++stretches;
                silentFor = 0;
            } else {
                // Adds a full window even for a shorter last one; nothing follows it, so the count
                // is not affected.
                silentFor += double(window) / rate;
            }
        }
        return stretches;
    }
};

// Reads the whole file into memory. Failure to open is not reported separately: the returned Sound
// has rate 0, and ok() is then false.
Sound Decode(const QString &path)
{
    Sound sound;
    // libsndfile wants the structure zeroed before a file is opened for reading.
    SF_INFO info{};
    SNDFILE *f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!f) return sound;
    const int channels = qMax(1, info.channels);
    // sf_readf_float counts in frames, and a frame holds one sample per channel, so 4096 frames
    // need 4096 times the channel count.
    std::vector<float> buffer(size_t(4096) * size_t(channels));
    sf_count_t got = 0;
    // The last block is usually short; got tells how many frames of the buffer are fresh, and the
    // rest still holds the block before.
    while ((got = sf_readf_float(f, buffer.data(), 4096)) > 0) {
        for (sf_count_t i = 0; i < got; ++i) {
            float mixed = 0;
            for (int c = 0; c < channels; ++c) mixed += buffer[size_t(i) * size_t(channels) + size_t(c)];
            // The mean, not the sum, so that the peak limits mean the same for mono and stereo:
            // 0.4 and 0.2 become 0.3.
            sound.samples.push_back(mixed / float(channels));
        }
    }
    sf_close(f);
    sound.rate = info.samplerate;
    return sound;
}

// For checks that ask whether a file plays at all. It decodes the file completely, so a good
// header with no sound behind it does not pass.
double DecodedSeconds(const QString &path) { return Decode(path).seconds(); }

// "$" item "$" item ... "$" (tips, phrase list) or "^" ... "^" (title lists).
QStringList MarkedItems(const QString &text, QChar mark)
{
    QStringList items;
    // Text without the mark at both ends gives an empty list, as does a lone mark, which is both
    // first and last character. Callers treat the empty list as a fault or as no lessons.
    if (!text.startsWith(mark) || !text.endsWith(mark) || text.size() < 2) return items;
    // The outer marks go first, so that split() yields no empty item at either end: "$a$b$"
    // becomes "a$b" and then a, b. Two marks side by side inside still give an empty item, and
    // "$$" gives one.
    items = text.mid(1, text.size() - 2).split(mark);
    return items;
}

// The body of section "[n]" of a book-1 table: up to the next "[".
QString TableSection(const QString &table, int lesson)
{
    // The brackets are part of the search, so lesson 1 is not found inside "[11]".
    const QString head = QStringLiteral("[%1]").arg(lesson);
    const int at = table.indexOf(head);
    if (at < 0) return {};
    const int start = at + head.size();
    const int end = table.indexOf(QLatin1Char('['), start);
    // A section without a following "[" counts as missing. The last section therefore needs a
    // closing "[" at the end of the table; "[1]*A*B*[" gives "*A*B*" for lesson 1.
    return end < 0 ? QString() : table.mid(start, end - start);
}

// What the checks read of one program folder: the lessons that the title
// lists offer (book 1 holds the odd lessons, the other books count from 1)
// and the dictionary.
class DemoFolder {
public:
    // Reads everything once. An object does not notice later changes to the folder, so a check on
    // a damaged copy needs a new object made after the damage.
    explicit DemoFolder(const QString &root) : m_root(root)
    {
        for (int book = 1; book <= 4; ++book) {
            const QStringList titles = MarkedItems(platform::LoadTextFile(path(QStringLiteral("\\Title\\%1.knt").arg(book))), QLatin1Char('^'));
            // A missing or badly marked list counts as 0 titles and adds no lessons; TitleFaults
            // is the check that reports it.
            m_titleCounts[book - 1] = int(titles.size());
            for (int i = 0; i < titles.size(); ++i) {
                DemoLesson l;
                l.book = book;
                // The third title (i = 2) is lesson 5 in book 1 and lesson 3 in the other books.
                l.number = book == 1 ? 2 * i + 1 : i + 1;
                l.title = titles[i];
                // The template is read, not the copy in the user's folder. A damage that should
                // reach the lesson checks has to be done to this file.
                l.text = platform::LoadTextFile(path(QStringLiteral("\\book\\%1\\%2.knt").arg(book).arg(l.number)));
                m_lessons << l;
            }
        }
        m_dict.loadFile(path(QStringLiteral("\\dkl.ocb")));
    }

    // Stored paths keep the backslashes and the leading one they have in the program; ResolvePath
    // turns them into a path under this root.
    QString path(const QString &stored) const { return platform::ResolvePath(m_root, stored); }
    QString britishPath(const DemoLesson &l) const
    {
        return path(QStringLiteral("\\sound\\%1\\%2.mp3").arg(l.book).arg(l.number));
    }
    QString americanPath(const DemoLesson &l) const
    {
        // Lesson 3 of book 2 becomes \sound\第2册\II-03.mp3: the number is padded to two digits,
        // which the British path does not do. The book must be 1 to 4, the range of kRoman.
        return path(QStringLiteral("\\sound\\第%1册\\%2-%3.mp3")
                        .arg(l.book)
                        .arg(QLatin1String(kRoman[l.book - 1]))
                        .arg(l.number, 2, 10, QLatin1Char('0')));
    }

    const QString &root() const { return m_root; }
    const QList<DemoLesson> &lessons() const { return m_lessons; }
    const dictionary::Dictionary &dict() const { return m_dict; }
    // Valid for books 1 to 4; the array has no place for others.
    int titleCount(int book) const { return m_titleCounts[book - 1]; }

private:
    QString m_root;
    QList<DemoLesson> m_lessons;
    dictionary::Dictionary m_dict;
    int m_titleCounts[4] = {0, 0, 0, 0};
};

// ---- the checks: each gives the faults it finds, empty when all is well ----

QStringList TitleFaults(const DemoFolder &d)
{
    QStringList faults;
    // The rows of faultsAreFound name a third lesson in several books, so fewer titles would leave
    // them without a lesson to damage.
    for (int book = 1; book <= 4; ++book)
        if (d.titleCount(book) < 3) faults << QStringLiteral("book %1 has %2 titles").arg(book).arg(d.titleCount(book));
    // Books 5 to 12 are further courses without lessons: no title list.
    for (int book = 5; book <= 12; ++book)
        if (QFileInfo::exists(d.path(QStringLiteral("\\Title\\%1.knt").arg(book))))
            faults << QStringLiteral("book %1 has a title list but no lessons").arg(book);
    // Shared by all four books: a title used in book 1 must not return in book 3 either.
    QSet<QString> seen;
    for (const DemoLesson &l : d.lessons()) {
        // English title, a blank, a Chinese title without blanks (the
        // full-text window shows the part before the last blank).
        const int blank = int(l.title.lastIndexOf(QLatin1Char(' ')));
        // Catches a title with no blank (-1), with its only blank in front (0) and with a blank at
        // the end. In "Excuse me! 对不起" the last blank is at 10, with text on both sides.
        if (blank <= 0 || blank == l.title.size() - 1)
            faults << l.name() + ": title without English and Chinese part: " + l.title;
        if (seen.contains(l.title)) faults << l.name() + ": title repeats: " + l.title;
        seen.insert(l.title);
        if (l.text.isEmpty()) faults << l.name() + ": no lesson file";
        const QString copy = platform::LoadTextFile(
            d.path(QStringLiteral("\\user\\默认用户\\book\\%1\\%2.knt").arg(l.book).arg(l.number)));
        // Compares the decoded texts, so the two files may differ in encoding. A missing copy
        // shows up here when the template has text.
        if (copy != l.text) faults << l.name() + ": the default user's copy differs from the template";
    }
    return faults;
}

QStringList RecordFaults(const DemoFolder &d)
{
    QStringList faults;
    for (const DemoLesson &l : d.lessons()) {
        // The sentence count is the base for the loop below; records are numbered from 1.
        const int n = lessons::SentenceCount(l.text);
        if (!l.text.startsWith(QLatin1Char('*')) || !l.text.endsWith(QLatin1Char('*')))
            faults << l.name() + ": the text does not begin and end with \"*\"";
        if (n < 8 || n > 15) faults << l.name() + QStringLiteral(": %1 sentences").arg(n);
        if (l.text.count(lessons::NewWordMark) < 3) faults << l.name() + ": fewer than three new words";
        for (int k = 1; k <= n; ++k) {
            const lessons::SentenceFields f = lessons::CutRecord(lessons::SentenceRecordAt(l.text, k));
            const QString where = l.name() + QStringLiteral(" sentence %1: ").arg(k);
            if (!f.complete || f.english.isEmpty() || f.chinese.isEmpty()) faults << where + "incomplete record";
            // The course is delivered unpractised: scores at 000, and a note that is a single
            // blank, not an empty field.
            if (f.scores != QLatin1String("000")) faults << where + "scores " + f.scores;
            if (f.note != QLatin1String(" ")) faults << where + "note \"" + f.note + "\"";
            // A new-word mark stands right after a letter of a word.
            for (int i = 0; i < f.english.size(); ++i)
                if (f.english[i] == lessons::NewWordMark && (i == 0 || !lessons::IsAsciiLetter(f.english[i - 1])))
                    faults << where + "\"☆\" not after a word";
        }
    }
    return faults;
}

QStringList RecordingFaults(const DemoFolder &d)
{
    QStringList faults;
    for (const DemoLesson &l : d.lessons())
        for (const QString &file : {d.britishPath(l), d.americanPath(l)})
            if (DecodedSeconds(file) <= 0) faults << l.name() + ": no playable recording " + file;
    return faults;
}

// Each sentence lies inside its recording, after the one before it, and where
// the speech is: the pauses between the sentences are silent and every
// sentence holds sound. Times are written with three decimals.
QStringList SentenceTimeFaults(const DemoFolder &d)
{
    // Anchored at both ends: "2.5" and "2.5000" are both refused, "2.500" passes.
    static const QRegularExpression timeText(QStringLiteral("^\\d+\\.\\d{3}$"));
    const float silent = 0.01f;   // peak of a pause (the encoder leaves far less)
    const float spoken = 0.1f;    // peak a sentence reaches at least
    const double margin = 0.05;   // the encoder smears an edge by a few milliseconds
    QStringList faults;
    for (const DemoLesson &l : d.lessons()) {
        // Decoded once per lesson, outside the sentence loop, because each decoding reads the
        // whole file.
        const Sound sound[2] = {Decode(d.britishPath(l)), Decode(d.americanPath(l))};
        const char *const voice[2] = {"British", "American"};
        const int n = lessons::SentenceCount(l.text);
        for (int v = 0; v < 2; ++v) {
            if (!sound[v].ok()) continue; // reported by RecordingFaults
            const double length = sound[v].seconds();
            // The end of the latest sentence so far, in seconds. It starts at 0, so the lead-in
            // before sentence 1 is checked like a pause.
            double previousEnd = 0;
            for (int k = 1; k <= n; ++k) {
                const lessons::SentenceFields f = lessons::CutRecord(lessons::SentenceRecordAt(l.text, k));
                const QString where = l.name() + QStringLiteral(" sentence %1, %2: ").arg(k).arg(QLatin1String(voice[v]));
                // timeText holds start and end for the British voice at 0 and 1, and for the
                // American voice at 2 and 3.
                const QString &startText = f.timeText[size_t(2 * v)];
                const QString &endText = f.timeText[size_t(2 * v + 1)];
                if (!timeText.match(startText).hasMatch() || !timeText.match(endText).hasMatch()) {
                    faults << where + "times \"" + startText + "\", \"" + endText + "\"";
                    // Leaves previousEnd where it was. The pause tested for the next sentence then
                    // spans this one too, so one unreadable time can bring a second fault with it.
                    continue;
                }
                const double start = lessons::TimeValue(startText), end = lessons::TimeValue(endText);
                // Equal times are a fault as well: a sentence of no length cannot be played.
                if (!(end > start)) faults << where + "does not end after its start";
                if (start < previousEnd) faults << where + "starts before the previous sentence ends";
                if (end > length + 0.0005) // rounding to milliseconds
                    faults << where + QStringLiteral("ends at %1 s, the recording lasts %2 s").arg(end).arg(length);
                // The margin is taken off both sides: with a sentence ending at 3.0 and the next
                // starting at 3.5, the samples from 3.05 to 3.45 must be silent. A pause of 0.1 s
                // or less has nothing left to test and is passed over.
                if (start - previousEnd > 2 * margin && sound[v].peak(previousEnd + margin, start - margin) > silent)
                    faults << where + QStringLiteral("speech in the pause before it (%1 s to %2 s)").arg(previousEnd).arg(start);
                // The first condition keeps a reversed sentence from being reported a second time
                // as silent, since peak() gives 0 for a reversed range.
                if (end > start && sound[v].peak(start, end) < spoken)
                    faults << where + QStringLiteral("no speech between %1 s and %2 s").arg(start).arg(end);
                // Takes the larger value, so that a sentence with a wrong, early end does not move
                // the mark back and hide an overlap in the next one.
                previousEnd = qMax(previousEnd, end);
            }
            // The tail of the recording. For a lesson without sentences previousEnd is still 0,
            // and nearly the whole recording would have to be silent.
            if (sound[v].peak(previousEnd + margin, length) > silent)
                faults << l.name() + QStringLiteral(", %1: speech after the last sentence").arg(QLatin1String(voice[v]));
        }
    }
    return faults;
}

// Looks up each word of each sentence. A missing word is listed once for every place it occurs,
// with the lesson to look in.
QStringList DictionaryFaults(const DemoFolder &d)
{
    QStringList missing;
    // Said on its own, because with an empty dictionary the list below would only name the
    // symptoms.
    if (d.dict().indexedEntryCount() == 0) missing << "no dictionary entries";
    for (const DemoLesson &l : d.lessons()) {
        const int n = lessons::SentenceCount(l.text);
        for (int k = 1; k <= n; ++k) {
            const QString english = lessons::CutRecord(lessons::SentenceRecordAt(l.text, k)).english;
            for (const QString &token : lessons::WordTokens(english)) {
                // WordTokens also gives the runs between words, such as blanks and punctuation;
                // those need no entry.
                if (!lessons::IsWordToken(token)) continue;
                // A new state for each token, so that nothing from one lookup carries over into
                // the next.
                dictionary::WordLookupState state;
                state.LookupWord = token;
                if (dictionary::FindBaseWord(d.dict(), state) != dictionary::LookupOutcome::Found)
                    missing << l.name() + ": no entry for " + token;
            }
        }
    }
    return missing;
}

// Every entry has a phonetic, a meaning and a word sound. The sound's path
// comes from the program folder, which the caller points at this folder.
QStringList WordSoundFaults(const DemoFolder &d)
{
    QStringList faults;
    // Goes through the raw dictionary text, "$headword[phonetic]meaning$", and not through the
    // lookup, so entries that no lesson uses are checked too.
    const QStringList entries = MarkedItems(d.dict().text(), QLatin1Char('$'));
    if (entries.isEmpty()) faults << "no dictionary entries";
    for (const QString &entry : entries) {
        const int open = int(entry.indexOf(QLatin1Char('[')));
        const int close = int(entry.indexOf(QLatin1Char(']')));
        // open is -1 without a bracket and 0 without a headword. The second half covers a missing
        // "]" and one that stands before the "[".
        if (open <= 0 || close < open) {
            faults << "entry outside the format: " + entry;
            continue;
        }
        const QString headword = entry.left(open);
        if (entry.mid(open + 1, close - open - 1).trimmed().isEmpty()) faults << headword + ": no phonetic";
        if (entry.mid(close + 1).trimmed().isEmpty()) faults << headword + ": no meaning";
        const QString sound = dictionary::GetWordSoundPath(headword);
        // An empty path is tested first, so the decoder is not asked to open a file without a
        // name.
        if (sound.isEmpty() || DecodedSeconds(sound) <= 0) faults << headword + ": no word sound " + sound;
    }
    return faults;
}

// Every symbol of every phonetic is one the phonetic chart shows, so that a
// learner finds each sound of a word on the chart (stress marks and the
// blanks of phrases aside).
QStringList PhoneticFaults(const DemoFolder &d)
{
    QStringList symbols;
    for (int i = 1; i <= 48; ++i) symbols << PhoneticChartWindow::Symbol(i);
    // Longest first, because find_if below takes the first symbol that fits: a sound written with
    // two characters has to be tried before the single character it begins with.
    std::sort(symbols.begin(), symbols.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });

    QStringList faults;
    for (const QString &entry : MarkedItems(d.dict().text(), QLatin1Char('$'))) {
        const int open = int(entry.indexOf(QLatin1Char('[')));
        const int close = int(entry.indexOf(QLatin1Char(']')));
        if (open <= 0 || close < open) continue; // the entry format is checked with the word sounds
        const QString phonetic = entry.mid(open + 1, close - open - 1);
        QString stray;
        // No step in the loop header: each branch moves i itself, by one character or by the
        // length of the symbol found.
        for (qsizetype i = 0; i < phonetic.size();) {
            if (QStringView(u"ˈˌ ").contains(phonetic[i])) {
                ++i;
                continue;
            }
            // Asks which chart symbol the rest of the phonetic begins with, from position i on.
            const auto on = std::find_if(symbols.cbegin(), symbols.cend(),
                                         [&](const QString &s) { return QStringView(phonetic).mid(i).startsWith(s); });
            if (on == symbols.cend()) {
                // Goes on after a stray character, so that one message shows all those of the
                // entry: for [leɪt], l, e and t are taken and ɪ is left over.
                stray += phonetic[i];
                ++i;
            } else {
                i += on->size();
            }
        }
        if (!stray.isEmpty())
            faults << QStringLiteral("%1: [%2] has %3 off the phonetic chart").arg(entry.left(open), phonetic, stray);
    }
    return faults;
}

// `stored` is the settings file inside the folder; it also opens the fault messages, which tells
// the program's file from the user's.
QStringList SettingsFaults(const DemoFolder &d, const QString &stored)
{
    const QString ini = d.path(stored);
    QStringList faults;
    for (const Setting n : SettingsStore::all()) {
        const SettingKey &key = SettingsStore::key(n);
        // An absent key and a key with an empty value both read as empty here, and both are
        // faults.
        if (platform::GetProfileString(key.section, key.key, ini).isEmpty())
            faults << stored + QStringLiteral(" lacks [%1] %2").arg(key.section, key.key);
    }
    // The starting lesson is one the folder has, under its own title.
    const int book = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("书本"), ini).toInt();
    const int number = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("课文"), ini).toInt();
    const QString title = platform::GetProfileString(QStringLiteral("课程"), QStringLiteral("名称"), ini);
    bool found = false;
    for (const DemoLesson &l : d.lessons())
        if (l.book == book && l.number == number) found = l.title == title;
    if (!found) faults << stored + QStringLiteral(": start lesson %1/%2 \"%3\" is not in the folder").arg(book).arg(number).arg(title);
    return faults;
}

QStringList AllSettingsFaults(const DemoFolder &d)
{
    return SettingsFaults(d, QStringLiteral("\\set.ini")) + SettingsFaults(d, QStringLiteral("\\user\\默认用户\\set.ini"));
}

// ---- damaging a copy of the folder -----------------------------------------

// A file of the copy replaced by other content. The copy shares its files with
// the built folder (hard links), so the old file is removed, never written to.
bool ReplaceFile(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    return writeFileBytes(path, bytes);
}

// Same order as in ReplaceFile, and for the same reason: removing the link first lets SaveTextFile
// create a file that belongs to the copy alone.
bool ReplaceText(const QString &path, const QString &text)
{
    QFile::remove(path);
    return platform::SaveTextFile(path, text);
}

// Lesson text with the record of sentence k changed by `edit`.
QString EditRecord(const QString &text, int k, const std::function<void(QStringList &)> &edit)
{
    // Works on a copy and returns it; the caller's text stays as it was, and writing the result to
    // a file is left to the caller.
    QString result = text;
    const lessons::RecordSpan span = lessons::FindSentence(text, k);
    // Field numbers as the edits use them: 0 English, 1 Chinese, 2 scores, 3 note, 4 and 5 British
    // start and end, 6 and 7 American start and end.
    QStringList fields = lessons::TextBetween(text, span.start, span.end).split(QLatin1Char('#'));
    edit(fields);
    lessons::ReplaceRecord(result, span.start, span.end, fields.join(QLatin1Char('#')));
    return result;
}

} // namespace

using Check = std::function<QStringList(const DemoFolder &)>;
using Damage = std::function<bool(const DemoFolder &)>;
// Lets QTest::addColumn and QFETCH carry functions in the test table. The macro has to stand at
// global scope, which is why the two aliases are outside the unnamed namespace.
Q_DECLARE_METATYPE(Check)
Q_DECLARE_METATYPE(Damage)

class TestDemo : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot before the tests and cleanupTestCase after them. If it fails, the
    // tests do not run, so they may use m_demo without asking whether it is there.
    void initTestCase();
    void cleanupTestCase();

    void titlesHaveLessonFiles();
    void lessonRecordsAreWellFormed();
    void lessonsHaveRecordingsInBothVoices();
    void sentenceTimesMatchTheSpeech();
    void everyLessonWordIsInTheDictionary();
    void everyHeadwordHasAWordSound();
    void settingsHoldAllKeys();
    void phoneticsUseTheChartSymbols();
    void faultsAreFound_data();
    void faultsAreFound();
    void settingsStartAsNamed_data();
    void settingsStartAsNamed();
    void phraseListHoldsDictionaryPhrases();
    void userStoreSignsInTheDefaultUser();
    void bookOneTablesMatchTheLessons();
    void namedSoundsPlay_data();
    void namedSoundsPlay();
    void phoneticSamplesSayTheSoundTwiceThenAWord_data();
    void phoneticSamplesSayTheSoundTwiceThenAWord();
    void picturesLoad_data();
    void picturesLoad();
    void tipsFilesHoldTips();

private:
    QString path(const QString &stored) const { return m_demo->path(stored); }

    // Damaged copies, beside the built folder: their files are hard links.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_root;
    std::unique_ptr<DemoFolder> m_demo;
    // Numbers the damaged copies, so that each row of faultsAreFound gets a folder of its own.
    int m_copies = 0;
};

// Gets the built folder, makes room for the copies, points the program at the folder and then
// reads it.
void TestDemo::initTestCase()
{
    QString why;
    m_root = testsupport::DemoFolder(&why);
    QVERIFY2(!m_root.isEmpty(), qPrintable(why));
    // Placed next to the built folder because hard links cannot cross file systems; the system's
    // temporary folder might lie on another one.
    m_tmp = std::make_unique<QTemporaryDir>(QFileInfo(m_root).absolutePath() + QStringLiteral("/demo-copies-XXXXXX"));
    QVERIFY(m_tmp->isValid());

    // Process-wide. Word sounds are looked up through the program folder, not through the
    // DemoFolder object, so both must name the same place.
    platform::SetProgramFolderForTests(m_root);
    m_demo = std::make_unique<DemoFolder>(m_root);
    QVERIFY(!m_demo->lessons().isEmpty());
}

void TestDemo::cleanupTestCase()
{
    // Takes the override back, so it does not outlast the tests.
    platform::SetProgramFolderForTests(QString());
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in: here that
// ends the test itself. The argument is evaluated once, which matters since some checks decode
// every recording.
#define VERIFY_NO_FAULTS(faults)                                                              \
    do {                                                                                      \
        const QStringList found = (faults);                                                   \
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));                 \
    } while (false)

// The checks below run on the built folder and share m_demo, which they only read. The same
// functions are run on damaged copies in faultsAreFound.
void TestDemo::titlesHaveLessonFiles() { VERIFY_NO_FAULTS(TitleFaults(*m_demo)); }
void TestDemo::lessonRecordsAreWellFormed() { VERIFY_NO_FAULTS(RecordFaults(*m_demo)); }
void TestDemo::lessonsHaveRecordingsInBothVoices() { VERIFY_NO_FAULTS(RecordingFaults(*m_demo)); }
void TestDemo::sentenceTimesMatchTheSpeech() { VERIFY_NO_FAULTS(SentenceTimeFaults(*m_demo)); }
void TestDemo::everyLessonWordIsInTheDictionary() { VERIFY_NO_FAULTS(DictionaryFaults(*m_demo)); }
void TestDemo::everyHeadwordHasAWordSound() { VERIFY_NO_FAULTS(WordSoundFaults(*m_demo)); }
void TestDemo::settingsHoldAllKeys() { VERIFY_NO_FAULTS(AllSettingsFaults(*m_demo)); }
void TestDemo::phoneticsUseTheChartSymbols() { VERIFY_NO_FAULTS(PhoneticFaults(*m_demo)); }

// Each row is a damage, the check that has to notice it, and a piece of the message it must give.
void TestDemo::faultsAreFound_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Check>("check");
    QTest::addColumn<QString>("expected"); // part of the fault message

    // Gives an empty lesson, book 0, when there is no match. Rows must name lessons the folder
    // has, because the path functions depend on a valid book.
    const auto lessonAt = [](const DemoFolder &d, int book, int number) {
        for (const DemoLesson &l : d.lessons())
            if (l.book == book && l.number == number) return l;
        return DemoLesson{};
    };
    // Builds a damage that rewrites sentence k of a template. Everything is captured by value,
    // since the damage runs long after this function has returned.
    const auto editTemplate = [lessonAt](int book, int number, int k, std::function<void(QStringList &)> edit) {
        return Damage([=](const DemoFolder &d) {
            const DemoLesson l = lessonAt(d, book, number);
            return ReplaceText(d.path(QStringLiteral("\\book\\%1\\%2.knt").arg(book).arg(number)), EditRecord(l.text, k, edit));
        });
    };

    QTest::newRow("no British recording")
        << Damage([lessonAt](const DemoFolder &d) { return QFile::remove(d.britishPath(lessonAt(d, 2, 2))); })
        << Check(RecordingFaults) << QStringLiteral("book 2 lesson 2: no playable recording");
    QTest::newRow("no American recording")
        << Damage([lessonAt](const DemoFolder &d) { return QFile::remove(d.americanPath(lessonAt(d, 1, 5))); })
        << Check(RecordingFaults) << QStringLiteral("book 1 lesson 5: no playable recording");
    QTest::newRow("a recording that is no sound")
        << Damage([lessonAt](const DemoFolder &d) { return ReplaceFile(d.americanPath(lessonAt(d, 3, 1)), "not a sound at all"); })
        << Check(RecordingFaults) << QStringLiteral("book 3 lesson 1: no playable recording");
    QTest::newRow("end past the recording")
        << editTemplate(4, 3, 1, [](QStringList &f) { f[5] = QStringLiteral("999.000"); })
        << Check(SentenceTimeFaults) << QStringLiteral("the recording lasts");
    // Field 6 is the American start. Moving it to 0.100 puts sentence 3 before the end of sentence
    // 2, while the British times stay in order.
    QTest::newRow("times go back")
        << editTemplate(2, 1, 3, [](QStringList &f) { f[6] = QStringLiteral("0.100"); })
        << Check(SentenceTimeFaults) << QStringLiteral("book 2 lesson 1 sentence 3, American: starts before");
    QTest::newRow("end before start")
        << editTemplate(3, 2, 2, [](QStringList &f) { std::swap(f[4], f[5]); })
        << Check(SentenceTimeFaults) << QStringLiteral("book 3 lesson 2 sentence 2, British: does not end after its start");
    // Both pairs are exchanged, so each voice gets times that are well formed but belong to the
    // other recording. The expected text names no voice, as the fault may show in either.
    QTest::newRow("times of the other voice")
        << editTemplate(4, 2, 6, [](QStringList &f) { std::swap(f[4], f[6]); std::swap(f[5], f[7]); })
        << Check(SentenceTimeFaults) << QStringLiteral("book 4 lesson 2 sentence 6");
    QTest::newRow("time without three decimals")
        << editTemplate(1, 3, 2, [](QStringList &f) { f[4] = QStringLiteral("2.5"); })
        << Check(SentenceTimeFaults) << QStringLiteral("book 1 lesson 3 sentence 2, British: times");
    // A made-up word added to the English field, with a blank before it so that it becomes a token
    // of its own.
    QTest::newRow("lesson word without entry")
        << editTemplate(2, 3, 1, [](QStringList &f) { f[0] += QStringLiteral(" Zyzzogeton"); })
        << Check(DictionaryFaults) << QStringLiteral("book 2 lesson 3: no entry for Zyzzogeton");
    QTest::newRow("title without lesson file")
        << Damage([](const DemoFolder &d) { return QFile::remove(d.path(QStringLiteral("\\book\\4\\3.knt"))); })
        << Check(TitleFaults) << QStringLiteral("book 4 lesson 3: no lesson file");
    QTest::newRow("headword without word sound")
        << Damage([](const DemoFolder &d) { return QFile::remove(d.path(QStringLiteral("\\words\\s\\school.wav"))); })
        << Check(WordSoundFaults) << QStringLiteral("school: no word sound");
    // A phrase is filed under its first letter with the blank kept in the file name, so it takes a
    // different name from a single word's and gets its own row.
    QTest::newRow("phrase without word sound")
        << Damage([](const DemoFolder &d) { return QFile::remove(d.path(QStringLiteral("\\words\\g\\get up.wav"))); })
        << Check(WordSoundFaults) << QStringLiteral("get up: no word sound");
    QTest::newRow("phonetic off the chart")
        << Damage([](const DemoFolder &d) {
               const QString file = d.path(QStringLiteral("\\dkl.ocb"));
               QString text = platform::LoadTextFile(file);
               const qsizetype at = text.indexOf(QStringLiteral("$late["));
               // 11 is the length of "$late[" plus four phonetic characters plus "]". The
               // replacement is as long, so the meaning after it is kept. Without such an entry
               // the damage reports failure.
               return at >= 0 && ReplaceText(file, text.replace(at, 11, QStringLiteral("$late[leɪt]")));
           })
        << Check(PhoneticFaults) << QStringLiteral("late: [leɪt] has ɪ off the phonetic chart");
    for (const char *ini : {"\\set.ini", "\\user\\默认用户\\set.ini"}) {
        const QString stored = QString::fromUtf8(ini);
        QTest::addRow("%s without a key", ini)
            << Damage([stored](const DemoFolder &d) {
                   // Decoded and encoded again in code page 936, so that the missing key is the
                   // one difference from the file as built.
                   QString text = platform::Decode936(readFileBytes(d.path(stored)));
                   // MultilineOption makes "^" match at each line start. The line end is part of
                   // the match, so no empty line is left in place of the key.
                   static const QRegularExpression line(QStringLiteral("^进步曲线=.*\\r?\\n"),
                                                        QRegularExpression::MultilineOption);
                   return text.remove(line).size() > 0 && ReplaceFile(d.path(stored), platform::Encode936(text));
               })
            << Check(AllSettingsFaults) << stored + QStringLiteral(" lacks [听写测试] 进步曲线");
    }
}

// Copies the folder, damages the copy, and demands that the check reports the fault.
void TestDemo::faultsAreFound()
{
    QFETCH(Damage, damage);
    QFETCH(Check, check);
    QFETCH(QString, expected);

    // A copy of the built folder whose files are links to the built ones.
    const QString copy = m_tmp->path() + QStringLiteral("/damaged-%1").arg(++m_copies);
    // With -a the whole tree is copied, with -l files become links, so a copy costs little even
    // with the recordings in it.
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), m_root, copy}), 0);
    // This temporary object is read before the damage, so the damage can use the paths and the
    // lesson texts as they were.
    QVERIFY2(damage(DemoFolder(copy)), "the damage could not be done");

    platform::SetProgramFolderForTests(copy);
    // Read again after the damage; the object handed to damage() would still hold the old texts.
    const DemoFolder after(copy);
    const QStringList faults = check(after);
    // Restored before the verdict, because QVERIFY2 leaves the function on failure and the later
    // tests would then look into the copy.
    platform::SetProgramFolderForTests(m_root);
    // Asks for the expected piece anywhere in the list: one damage may rightly cause further
    // faults, such as a changed template that no longer equals the user's copy.
    QVERIFY2(faults.join(QLatin1Char('\n')).contains(expected),
             qPrintable(QStringLiteral("looked for \"%1\" among:\n%2").arg(expected, faults.join(QLatin1Char('\n')))));
}

void TestDemo::settingsStartAsNamed_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const char *const rows[][3] = {
        {"课程", "书本", "1"}, {"课程", "课文", "1"},
        // Every practice window: three plays with two seconds between them.
        {"课文浏览", "朗读次数", "3"}, {"课文浏览", "间隔时间", "2"},
        {"听写练习", "朗读次数", "3"}, {"听写练习", "间隔时间", "2"},
        {"全文模式", "朗读次数", "3"}, {"全文模式", "间隔时间", "2"},
        {"小窗口", "朗读次数", "3"}, {"小窗口", "间隔时间", "2"},
        {"听写测试", "朗读次数", "3"}, {"听写测试", "间隔时间", "2"},
        {"课文浏览", "英文字体", "Times New Roman"}, {"课文浏览", "中文字体", "新宋体"},
        {"全文模式", "英文字体", "Times New Roman"}, {"全文模式", "中文字体", "新宋体"},
        {"小窗口", "英文名称", "Times New Roman"}, {"小窗口", "中文名称", "新宋体"},
        {"发音方式", "播放器", "1"}, {"发音方式", "语音", "1"}, {"发音方式", "速度", "1"},
        {"使用要点", "要点1", "1"}, {"使用要点", "要点2", "1"}, {"使用要点", "要点3", "1"},
        {"使用要点", "要点5", "1"}, {"使用要点", "要点6", "1"}, {"使用要点", "要点7", "1"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r[0], r[1]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
    // New-word colours: shown in black text on white pages, so neither of those.
    const char *const colours[][2] = {{"课文浏览", "关键词颜色"}, {"全文模式", "生词颜色"}, {"生词浏览", "单词标注色"}};
    // An empty value marks a colour row: the test then asks for a usable number instead of a given
    // one.
    for (const auto &c : colours)
        QTest::addRow("%s %s", c[0], c[1]) << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]) << QString();
}

void TestDemo::settingsStartAsNamed()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    // Looks at the program's own settings file; the default user's copy is covered for missing
    // keys by settingsHoldAllKeys.
    const QString stored = platform::GetProfileString(section, key, path(QStringLiteral("\\set.ini")));
    if (!value.isEmpty()) {
        QCOMPARE(stored, value);
    } else {
        bool number = false;
        const int colour = stored.toInt(&number);
        // The number flag is needed because toInt() gives 0 for text that is no number, and the
        // message could not tell that from black. 0 is black and 0xFFFFFF white.
        QVERIFY2(number && colour != 0 && colour != 0xFFFFFF, qPrintable(stored));
    }
}

void TestDemo::phraseListHoldsDictionaryPhrases()
{
    const QStringList phrases = MarkedItems(platform::LoadTextFile(path(QStringLiteral("\\ab.scc"))), QLatin1Char('$'));
    QVERIFY(!phrases.isEmpty());
    QStringList faults;
    for (const QString &phrase : phrases) {
        // The exercises merge a word, one separator run and a word.
        const QStringList tokens = lessons::WordTokens(phrase);
        // "get up" gives three tokens: the word, the blank and the word. The size is tested first,
        // so that tokens[2] is not touched in a shorter list.
        if (tokens.size() != 3 || !lessons::IsWordToken(tokens[0]) || !lessons::IsWordToken(tokens[2]))
            faults << "not a two-word phrase: " + phrase;
        // 0 stands for no entry. The match is exact, so the phrase must be a headword itself and
        // not merely part of one.
        if (m_demo->dict().FindEntry(phrase, dictionary::MatchMode::Exact) == 0) faults << "no dictionary entry: " + phrase;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::userStoreSignsInTheDefaultUser()
{
    // These files are compared whole, since they hold the state of a first start: one user in the
    // list, and review lists with just their mark.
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
    // The closing "[" is what ends the last section; TableSection would otherwise return nothing
    // for the last lesson.
    QVERIFY(speakers.endsWith(QLatin1Char('[')) && flags.endsWith(QLatin1Char('[')));
    QStringList faults;
    for (const DemoLesson &l : m_demo->lessons()) {
        if (l.book != 1) continue;
        const int n = lessons::SentenceCount(l.text);
        // One speaker entry per sentence, the body ending with its last "*".
        const QString body = TableSection(speakers, l.number);
        const QStringList names = MarkedItems(body, QLatin1Char('*'));
        // A missing section gives no names, so it is reported here as 0 speakers.
        if (names.size() != n)
            faults << l.name() + QStringLiteral(": %1 speakers for %2 sentences").arg(names.size()).arg(n);
        // One flag per place (above sentence 1 ... after the last). The
        // picture above sentence 1 is number 0; the later ones count from 1.
        const QString places = TableSection(flags, l.number);
        if (places.size() != n + 1)
            faults << l.name() + QStringLiteral(": %1 picture flags for %2 places").arg(places.size()).arg(n + 1);
        // later numbers the pictures below sentence 1, shown counts those flagged at all. Flags
        // 1011 ask for 0.gif, 1.gif and 2.gif; flags 0011 ask for 1.gif and 2.gif, as the unused
        // number 0 is not given away.
        int later = 0, shown = 0;
        for (int place = 0; place < places.size(); ++place) {
            if (places[place] != QLatin1Char('1')) continue;
            const int number = place == 0 ? 0 : ++later;
            const QString file = path(QStringLiteral("\\picture\\%1\\%2.gif").arg(l.number).arg(number));
            // QImage stays null both when the file is missing and when it cannot be read as a
            // picture.
            if (QImage(file).isNull()) faults << l.name() + ": no picture " + file;
            ++shown;
        }
        if (shown == 0) faults << l.name() + ": no picture at all";
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestDemo::namedSoundsPlay_data()
{
    QTest::addColumn<QString>("stored");
    const char *const files[] = {
        "\\soundeffect\\moudown.wav", "\\soundeffect\\mouup.wav", "\\soundeffect\\readmoudown.wav",
        "\\soundeffect\\Type.wav", "\\soundeffect\\wrong.wav", "\\soundeffect\\wordright.wav",
        "\\soundeffect\\wordwrong.wav", "\\soundeffect\\SenDone.wav", "\\soundeffect\\Sen100.wav",
        "\\media\\wright.wav", "\\media\\type.wav", "\\Recorder.wav",
    };
    for (const char *f : files) QTest::newRow(f) << QString::fromUtf8(f);
}

void TestDemo::namedSoundsPlay()
{
    QFETCH(QString, stored);
    const QString file = path(stored);
    // The duration must be above 0, so an unreadable file and one without a single frame both
    // fail, with the resolved path as the message.
    QVERIFY2(DecodedSeconds(file) > 0, qPrintable(file));
}

void TestDemo::phoneticSamplesSayTheSoundTwiceThenAWord_data()
{
    QTest::addColumn<QString>("stored");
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

void TestDemo::phoneticSamplesSayTheSoundTwiceThenAWord()
{
    QFETCH(QString, stored);
    const Sound sound = Decode(path(stored));
    QVERIFY2(sound.ok(), qPrintable(path(stored)));
    // Three stretches of sound with pauses between them; a sound the
    // synthesiser left silent leaves only the word.
    QCOMPARE(sound.soundStretches(0.02f, 0.25), 3);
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
    // The chart picture has a fixed size on top of being loadable; a picture of another size fails
    // here even if it opens.
    if (stored.endsWith(QLatin1String("pron_chart.png"))) QCOMPARE(image.size(), QSize(540, 450));
}

void TestDemo::tipsFilesHoldTips()
{
    // Pages 1 to 7 must each hold at least one tip, and a tip of nothing but blanks is refused
    // too.
    for (int code = 1; code <= 7; ++code) {
        const QString text = platform::LoadTextFile(path(QStringLiteral("\\help\\%1.knt").arg(code)));
        const QStringList tips = MarkedItems(text, QLatin1Char('$'));
        QVERIFY2(!tips.isEmpty(), qPrintable(QStringLiteral("tips page %1").arg(code)));
        for (const QString &tip : tips) QVERIFY2(!tip.trimmed().isEmpty(), qPrintable(QStringLiteral("empty tip on page %1").arg(code)));
    }
    // The local pages the program opens, the engines' refusals' included.
    for (const QString &page : {QStringLiteral("\\word.htm"), QStringLiteral("\\home.htm"),
                                playback::Playback::MediaPlayerHelpPage(), playback::Playback::SecondEnginePage()})
        QVERIFY2(QFileInfo(path(page)).size() > 0, qPrintable(page));
}

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
