// How well the form of a plain text file is told from its bytes: code page
// 936 or UTF-8, and whether a damaged file is reported (so never written
// back). The texts are cut from real Chinese on this machine: the demo
// course and dictionary under data/, the program's own messages in src/,
// and message catalogues (Qt's Chinese .qm translations, zh_CN .mo files)
// where they are installed. Each text is taken as one word, two words, one
// sentence (each in a lesson record and bare) and a run of lines, and
// damaged with 1 and 2 bytes at its start, middle and end (a byte added,
// changed or lost).
// Goals: >= 99 % of damaged UTF-8 read as UTF-8, >= 99.9 % of code page 936
// with stray bytes read as code page 936, every damaged file reported, no
// clean text misread or reported in any form. Then short clean code page 936
// lessons, whose few bytes may by chance read as UTF-8 Chinese with a
// damaged place: words of each kind of character in one and two records,
// every short run of the zh_CN message catalogues, random pairs of GB2312
// hanzi (goal: none misread or reported); and UTF-8 with many damaged bytes
// that pair as code page 936 (as few as can be read as whole 936 and not
// reported). Then short lessons of sources the rows above don't use
// (traditional catalogues, Chinese fortunes): Chinese running into ASCII
// letters ("一个DVD"), words alone, with " €5" or a four-byte character of
// GB18030, one and two records, damaged UTF-8 and clean code page 936; and
// named words with every damage of one byte. Then, for each damaged UTF-8
// row, how many of its texts are whole code page 936 and how many are byte
// for byte a clean text drawn here: those no rule can tell. Also the time
// the choice takes on 4 MB of text.
// Figures of other builds of the form check are printed beside each row
// when bench/textform-reference/<build>.tsv holds them: `bench_textform
// --tsv FILE` writes them, this benchmark built against that build's
// TextCodec.cpp.
#include "platform/TextCodec.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using platform::TextEncoding;

namespace {

bool isCjk(char32_t c)
{
    return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF);
}

bool hasCjk(const QString &s)
{
    for (QChar c : s)
        if (isCjk(c.unicode()))
            return true;
    return false;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines holding Chinese, from a UTF-8 text file.
void addUtf8Lines(QStringList &out, const QString &path)
{
    const QString text = QString::fromUtf8(readAll(path));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (hasCjk(t))
            out.append(t);
    }
}

// The program's own messages: string literals in src/ that hold Chinese.
void addSourceMessages(QStringList &out, const QString &folder)
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    QSet<QString> seen;
    while (it.hasNext()) {
        const QString text = QString::fromUtf8(readAll(it.next()));
        for (auto m = literal.globalMatch(text); m.hasNext();) {
            QString s = m.next().captured(1);
            s.replace(QLatin1String("\\n"), QLatin1String("\r\n")).replace(QLatin1String("\\\""), QLatin1String("\""));
            s.remove(QRegularExpression(QStringLiteral("\\\\u[0-9A-Fa-f]{4}")));
            s.remove(QLatin1Char('\\'));
            if (hasCjk(s) && !seen.contains(s)) {
                seen.insert(s);
                out.append(s);
            }
        }
    }
}

// Translations of a Qt .qm catalogue: tag 3, a 32-bit length and UTF-16BE.
void addQmTranslations(QStringList &out, const QString &path)
{
    const QByteArray qm = readAll(path);
    const uchar *p = reinterpret_cast<const uchar *>(qm.constData());
    for (qsizetype i = 0; i + 5 < qm.size(); ++i) {
        if (p[i] != 3)
            continue;
        const quint32 len = qFromBigEndian<quint32>(p + i + 1);
        if (len == 0 || len % 2 || len > 4000 || i + 5 + qsizetype(len) > qm.size())
            continue;
        QString s(qsizetype(len / 2), Qt::Uninitialized);
        bool plain = true;
        for (quint32 k = 0; k < len / 2; ++k) {
            const char16_t c = qFromBigEndian<quint16>(p + i + 5 + 2 * k);
            plain = plain && (c >= 0x20 || c == '\n') && !QChar::isSurrogate(c);
            s[k] = QChar(c);
        }
        if (plain && hasCjk(s)) {
            out.append(s);
            i += 4 + qsizetype(len);
        }
    }
}

// Translations of a GNU .mo catalogue written in UTF-8.
void addMoTranslations(QStringList &out, const QString &path)
{
    const QByteArray mo = readAll(path);
    if (mo.size() < 28 || qFromLittleEndian<quint32>(mo.constData()) != 0x950412de)
        return;
    const quint32 n = qFromLittleEndian<quint32>(mo.constData() + 8);
    const quint32 table = qFromLittleEndian<quint32>(mo.constData() + 16);
    bool utf8 = false;
    for (quint32 k = 0; k < n; ++k) {
        if (table + 8 * k + 8 > quint32(mo.size()))
            return;
        const quint32 len = qFromLittleEndian<quint32>(mo.constData() + table + 8 * k);
        const quint32 at = qFromLittleEndian<quint32>(mo.constData() + table + 8 * k + 4);
        if (qint64(at) + len > mo.size())
            return;
        const QByteArray s = mo.mid(at, len);
        if (k == 0) {
            utf8 = s.toLower().contains("charset=utf-8");
            if (!utf8)
                return;
            continue;
        }
        for (const QByteArray &one : s.split('\0')) {
            const QString t = QString::fromUtf8(one).trimmed();
            if (hasCjk(t))
                out.append(t);
        }
    }
}

// Whole in code page 936 proper: every character two bytes at most.
bool in936(const QString &s)
{
    const QByteArray b = platform::Encode936(s);
    qsizetype chars = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        chars += s[i].unicode() < 0x80 ? 1 : 2;
    return b.size() == chars && platform::Decode936(b) == s;
}

QString record(const QString &chinese)
{
    return QStringLiteral("*Some words.#") + chinese + QStringLiteral("#000# #0.5#2.1#0.4#2.2*");
}

// Runs of Chinese characters in a line.
QStringList cjkRuns(const QString &line)
{
    QStringList runs;
    QString run;
    for (QChar c : line) {
        if (isCjk(c.unicode()) && c.unicode() >= 0x4E00) {
            run += c;
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs.append(run);
    return runs;
}

struct Sample {
    QString text;
    QString shape;
};

// The texts of one source, each shape cut from its lines.
std::vector<Sample> shapes(const QStringList &lines, QRandomGenerator &rng, int perShape)
{
    std::vector<Sample> out;
    QStringList runs;
    for (const QString &l : lines)
        runs += cjkRuns(l);
    if (runs.isEmpty())
        return out;
    auto word = [&] {
        const QString &r = runs[rng.bounded(int(runs.size()))];
        const int len = qMin(int(r.size()), 1 + int(rng.bounded(4)));
        return r.mid(rng.bounded(int(r.size()) - len + 1), len);
    };
    for (int k = 0; k < perShape; ++k) {
        const QString one = word();
        out.push_back({record(one), QStringLiteral("one word")});
        out.push_back({one, QStringLiteral("one word, bare")});
        const QString two = word() + QLatin1Char('/') + word();
        out.push_back({record(two), QStringLiteral("two words")});
        out.push_back({two, QStringLiteral("two words, bare")});
        QString sentence = lines[rng.bounded(int(lines.size()))];
        if (sentence.size() > 120)
            sentence = sentence.left(120);
        out.push_back({record(sentence), QStringLiteral("sentence")});
        out.push_back({sentence, QStringLiteral("sentence, bare")});
        // A run of lines, as a lesson or a list holds them.
        const int from = int(rng.bounded(int(lines.size())));
        QString many;
        for (int i = from; i < lines.size() && many.size() < 600; ++i)
            many += lines[i] + QStringLiteral("\r\n");
        out.push_back({many, QStringLiteral("lines")});
    }
    return out;
}

enum class Where { Start, Middle, End };

// `count` damaged bytes near `where`: each a byte beyond ASCII added, a byte
// changed into one, or a byte lost.
QByteArray damage(QByteArray b, int count, Where where, QRandomGenerator &rng)
{
    for (int k = 0; k < count; ++k) {
        const qsizetype n = b.size();
        qsizetype at = 0;
        switch (where) {
        case Where::Start: at = rng.bounded(int(qMin<qsizetype>(n, 4)) + 1); break;
        case Where::Middle: at = qBound<qsizetype>(0, n / 2 - 2 + rng.bounded(5), n); break;
        case Where::End: at = qMax<qsizetype>(0, n - rng.bounded(4)); break;
        }
        const char byte = char(0x80 + rng.bounded(0x80));
        switch (rng.bounded(3)) {
        case 0: b.insert(at, byte); break;
        case 1:
            if (at < n) b[at] = byte;
            else b.append(byte);
            break;
        default:
            if (at < n) b.remove(at, 1);
            else b.chop(1);
        }
    }
    return b;
}

bool validUtf8(const QByteArray &b)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = d(b);
    return !d.hasError();
}

bool whole936(const QByteArray &b)
{
    bool replaced = false;
    platform::Decode936(b, &replaced);
    return !replaced;
}

// Damaged UTF-8 that can't be told from a clean text: bytes whole in code
// page 936 of each damaged row, and the bytes of every clean code page 936
// text this benchmark draws; those found among the latter are counted at the
// end.
std::map<QString, std::vector<QByteArray>> g_damagedWhole936;
QSet<QByteArray> g_clean936;

void noteDamaged(const QString &key, const QByteArray &bytes)
{
    if (whole936(bytes))
        g_damagedWhole936[key].push_back(bytes);
}

struct Tally {
    qint64 total = 0, wanted = 0, reported = 0, damaged = 0;
    qint64 chanceUtf8 = 0; // misread clean texts whose bytes are valid UTF-8
    QStringList examples;
};

QString hex(const QByteArray &b) { return QString::fromLatin1(b.left(48).toHex(' ')); }

QString oneLine(QString s) { return s.replace(QLatin1String("\r\n"), QLatin1String(" / ")); }

// The character of one double-byte code of code page 936, or none when the
// code is none of its characters.
QChar char936(int lead, int trail)
{
    const char pair[2] = {char(lead), char(trail)};
    bool replaced = true;
    const QString c = platform::Decode936(QByteArrayView(pair, 2), &replaced);
    if (replaced || c.size() != 1 || platform::Encode936(c) != QByteArrayView(pair, 2))
        return QChar();
    return c[0];
}

// The characters of code page 936 within ranges of lead and trail bytes.
QString chars936(int leadFrom, int leadTo, int trailFrom, int trailTo)
{
    QString out;
    for (int lead = leadFrom; lead <= leadTo; ++lead)
        for (int trail = trailFrom; trail <= trailTo; ++trail)
            if (const QChar c = char936(lead, trail); !c.isNull())
                out += c;
    return out;
}

QString pick(const QString &from, int count, QRandomGenerator &rng)
{
    QString out;
    for (int k = 0; k < count; ++k)
        out += from[rng.bounded(int(from.size()))];
    return out;
}


// Code page 936 bytes of a text, the euro sign as the code page writes it:
// a byte of its own (80).
QByteArray bytes936(const QString &text)
{
    const QStringList pieces = text.split(QChar(platform::EuroSign));
    QByteArray bytes;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        bytes += QByteArray(i ? "\x80" : "") + platform::Encode936(pieces[i]);
    return bytes;
}

// A clean code page 936 text: read as written and not reported, or else
// counted apart when its bytes are valid UTF-8 by chance.
void tallyClean936(Tally &t, const QString &text)
{
    ++t.total;
    bool replaced = true;
    const QByteArray bytes = bytes936(text);
    g_clean936.insert(bytes);
    const QString got = platform::DecodeTextFile(bytes, &replaced);
    if (got == text && !replaced)
        ++t.wanted;
    else if (validUtf8(bytes))
        ++t.chanceUtf8;
    else if (t.examples.size() < 5)
        t.examples.append(oneLine(text.left(60)) + QStringLiteral("  →  ") + oneLine(got.left(60)));
    t.reported += replaced;
}

// Damaged UTF-8 that is no valid UTF-8: read as UTF-8 and reported; `whole`
// counts those whose bytes are whole code page 936 characters.
void tallyDamagedUtf8(const QString &key, Tally &t, qint64 &whole, const QByteArray &bytes)
{
    noteDamaged(key, bytes);
    ++t.total;
    bool replaced = false;
    platform::DecodeTextFile(bytes, &replaced);
    const bool asUtf8 = platform::DetectTextEncoding(bytes) == TextEncoding::Utf8;
    t.wanted += asUtf8;
    t.reported += replaced;
    whole += whole936(bytes);
    if ((!asUtf8 || !replaced) && t.examples.size() < 6)
        t.examples.append(QStringLiteral("%1 [%2] %3").arg(asUtf8 ? QStringLiteral("unreported") : QStringLiteral("misread"),
                                                          hex(bytes), oneLine(platform::Decode936(bytes).left(40))));
}

// Figures of another build of the form check, as `bench_textform --tsv FILE`
// wrote them there: printed beside this build's, row by row.
struct Reference {
    QString name;
    std::map<QString, Tally> rows;
};

std::vector<Reference> loadReferences(const QString &folder)
{
    std::vector<Reference> out;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
        Reference r{QFileInfo(f).completeBaseName(), {}};
        for (const QByteArray &line : readAll(folder + QLatin1Char('/') + f).split('\n')) {
            const QList<QByteArray> cells = line.split('\t');
            if (line.startsWith('#') || cells.size() != 5)
                continue;
            Tally t;
            t.total = cells[1].toLongLong();
            t.wanted = cells[2].toLongLong();
            t.reported = cells[3].toLongLong();
            t.chanceUtf8 = cells[4].toLongLong();
            r.rows[QString::fromUtf8(cells[0])] = t;
        }
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<Reference> g_references;
std::vector<std::pair<QString, Tally>> g_rows; // every row printed, for --tsv
bool g_verbose = false;

double percent(qint64 part, qint64 total) { return total ? 100.0 * double(part) / double(total) : 0.0; }

// A row of damaged texts: how many were read in their form and reported.
void damagedRow(const QString &key, const QString &label, const Tally &t)
{
    g_rows.emplace_back(key, t);
    std::printf("  %-52s %7lld  in its form %6.2f %%  reported %6.2f %%", qPrintable(label), (long long)t.total,
                percent(t.wanted, t.total), percent(t.reported, t.total));
    for (const Reference &r : g_references) {
        const auto it = r.rows.find(key);
        if (it != r.rows.end() && it->second.total == t.total)
            std::printf("  | %s %6.2f / %6.2f", qPrintable(r.name), percent(it->second.wanted, t.total),
                        percent(it->second.reported, t.total));
    }
    std::printf("\n");
    if (g_verbose)
        for (const QString &e : t.examples)
            std::printf("      %s\n", qPrintable(e));
}

// A row of clean texts: how many were misread (those whose bytes are valid
// UTF-8 by chance counted apart) and reported.
void cleanRow(const QString &key, const QString &label, const Tally &t)
{
    g_rows.emplace_back(key, t);
    std::printf("  %-52s %7lld texts  misread %lld (valid UTF-8 %lld)  reported %lld", qPrintable(label),
                (long long)t.total, (long long)(t.total - t.wanted), (long long)t.chanceUtf8, (long long)t.reported);
    for (const Reference &r : g_references) {
        const auto it = r.rows.find(key);
        if (it != r.rows.end() && it->second.total == t.total)
            std::printf("  | %s %lld (%lld) / %lld", qPrintable(r.name), (long long)(t.total - it->second.wanted),
                        (long long)it->second.chanceUtf8, (long long)it->second.reported);
    }
    std::printf("\n");
    if (g_verbose)
        for (const QString &e : t.examples)
            std::printf("      %s\n", qPrintable(e));
}

} // namespace

int main(int argc, char **argv)
{
    QString tsv;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "-v")
            g_verbose = true;
        else if (QByteArray(argv[i]) == "--tsv" && i + 1 < argc)
            tsv = QString::fromLocal8Bit(argv[++i]);
    }
    const QString source = QStringLiteral(JUDOU_SOURCE_DIR);
    if (tsv.isEmpty())
        g_references = loadReferences(source + QStringLiteral("/bench/textform-reference"));
    std::map<QString, QStringList> sources;
    for (const QString &f : QDir(source + QStringLiteral("/data/lessons")).entryList({QStringLiteral("*.txt")}))
        addUtf8Lines(sources[QStringLiteral("demo course")], source + QStringLiteral("/data/lessons/") + f);
    addUtf8Lines(sources[QStringLiteral("dictionary")], source + QStringLiteral("/data/dictionary.txt"));
    addUtf8Lines(sources[QStringLiteral("dictionary")], source + QStringLiteral("/data/tips.txt"));
    addSourceMessages(sources[QStringLiteral("program messages")], source + QStringLiteral("/src"));
    for (const QString &qm : QDir(QStringLiteral("/usr/share/qt6/translations")).entryList({QStringLiteral("*_zh_CN.qm")}))
        addQmTranslations(sources[QStringLiteral("message catalogue")], QStringLiteral("/usr/share/qt6/translations/") + qm);
    for (const QString &mo : QDir(QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES")).entryList({QStringLiteral("*.mo")}))
        addMoTranslations(sources[QStringLiteral("message catalogue")], QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES/") + mo);

    QRandomGenerator rng(936);
    std::vector<Sample> samples;
    for (auto &[name, lines] : sources) {
        std::printf("source %-18s %6lld lines with Chinese\n", qPrintable(name), (long long)lines.size());
        if (lines.isEmpty())
            continue;
        // The same number of texts from each source, however large.
        for (Sample &s : shapes(lines, rng, 300))
            samples.push_back(std::move(s));
    }

    // Clean texts in every form: read as written, nothing reported.
    std::map<QString, Tally> clean;
    auto checkClean = [&](const QString &form, const QByteArray &bytes, const QString &text) {
        Tally &t = clean[form];
        ++t.total;
        bool replaced = true;
        const QString got = platform::DecodeTextFile(bytes, &replaced);
        if (got == text && !replaced)
            ++t.wanted;
        else if (t.examples.size() < 5)
            t.examples.append(oneLine(text.left(40)) + QStringLiteral("  →  ") + oneLine(got.left(40)));
        t.reported += replaced;
    };
    for (const Sample &s : samples) {
        checkClean(QStringLiteral("UTF-8"), s.text.toUtf8(), s.text);
        checkClean(QStringLiteral("UTF-8 with its mark"), platform::EncodeText(s.text, TextEncoding::Utf8WithBom), s.text);
        checkClean(QStringLiteral("UTF-16LE"), platform::EncodeText(s.text, TextEncoding::Utf16LE), s.text);
        checkClean(QStringLiteral("UTF-16BE"), platform::EncodeText(s.text, TextEncoding::Utf16BE), s.text);
        if (in936(s.text)) {
            checkClean(QStringLiteral("code page 936"), platform::Encode936(s.text), s.text);
            g_clean936.insert(platform::Encode936(s.text));
        }
        QString crlf = s.text;
        crlf.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        if (crlf.endsWith(QLatin1String("\r\n")))
            crlf.chop(2); // the mark that ends the last paragraph
        checkClean(QStringLiteral("RTF"), platform::PlainTextToRtf(s.text), s.text.endsWith(QLatin1String("\r\n")) ? crlf + QStringLiteral("\r\n") : crlf);
    }

    // Damaged texts. Only those the damage left no whole text of their own
    // form count: the others are some other clean text.
    std::map<QString, Tally> hurt, hurtBare, hurtByShape;
    Tally neither;
    const Where places[] = {Where::Start, Where::Middle, Where::End};
    for (const Sample &s : samples) {
        const QByteArray utf8 = s.text.toUtf8();
        const bool cp936 = in936(s.text);
        const QByteArray gb = cp936 ? platform::Encode936(s.text) : QByteArray();
        for (int count = 1; count <= 2; ++count) {
            for (Where where : places) {
                for (int form = 0; form < 4; ++form) {
                    QString name;
                    QByteArray bytes;
                    TextEncoding want = TextEncoding::Utf8;
                    bool broken = false;
                    if (form == 0) {
                        bytes = damage(utf8, count, where, rng);
                        broken = !validUtf8(bytes);
                        name = QStringLiteral("UTF-8");
                    } else if (form == 1) {
                        if (!cp936)
                            continue;
                        bytes = damage(gb, count, where, rng);
                        broken = !whole936(bytes);
                        want = TextEncoding::Cp936;
                        name = QStringLiteral("code page 936");
                    } else if (form == 2) {
                        const QByteArray marked = platform::EncodeText(s.text, TextEncoding::Utf8WithBom);
                        bytes = marked.left(3) + damage(marked.mid(3), count, where, rng);
                        broken = !validUtf8(bytes);
                        want = TextEncoding::Utf8WithBom;
                        name = QStringLiteral("UTF-8 with its mark");
                    } else {
                        // UTF-16 with a byte lost or added: an odd length.
                        QByteArray u16 = platform::EncodeText(s.text, TextEncoding::Utf16LE);
                        const qsizetype at = where == Where::Start ? 2 : where == Where::Middle ? u16.size() / 2 : u16.size() - 1;
                        if (count == 1)
                            u16.insert(at, char(0x80 + rng.bounded(0x80)));
                        else
                            u16.remove(at, 1);
                        bytes = u16;
                        broken = true;
                        want = TextEncoding::Utf16LE;
                        name = QStringLiteral("UTF-16 of odd length");
                    }
                    if (!broken || bytes.isEmpty())
                        continue;
                    const TextEncoding got = platform::DetectTextEncoding(bytes);
                    bool replaced = false;
                    platform::DecodeTextFile(bytes, &replaced);
                    // A file whole in neither form is always reported.
                    if (form < 2 && !validUtf8(bytes) && !whole936(bytes)) {
                        ++neither.total;
                        neither.reported += replaced;
                    }
                    const bool bare = s.shape.endsWith(QLatin1String("bare"));
                    if (form == 0) {
                        noteDamaged((bare ? QStringLiteral("bare ") : QStringLiteral("lessons ")) + name, bytes);
                        noteDamaged(QStringLiteral("shape ") + name + QStringLiteral(", ") + s.shape, bytes);
                    }
                    Tally &all = bare ? hurtBare[name] : hurt[name];
                    for (Tally *t : {&all, &hurtByShape[name + QStringLiteral(", ") + s.shape]}) {
                        ++t->total;
                        t->wanted += got == want;
                        t->reported += replaced;
                        if ((got != want || !replaced) && t->examples.size() < 6)
                            t->examples.append(QStringLiteral("%1 %2 [%3]")
                                                   .arg(got == want ? QStringLiteral("unreported") : QStringLiteral("misread"),
                                                        oneLine(s.text.left(30)), hex(bytes)));
                    }
                }
            }
        }
    }

    std::printf("\nclean texts (goal: none misread or reported)\n");
    for (auto &[form, t] : clean)
        cleanRow(QStringLiteral("clean ") + form, form, t);
    std::printf("\ndamaged texts (goals: UTF-8 read as UTF-8 >= 99 %%, code page 936 as 936 >= 99.9 %%, all reported)\n");
    std::printf("  lessons (one word, two words, a sentence in a record; lines):\n");
    for (auto &[name, t] : hurt)
        damagedRow(QStringLiteral("lessons ") + name, name, t);
    std::printf("  cut bare, without a record around them (a single character, once damaged, may be whole in\n"
                "  the other form and can't be told from it):\n");
    for (auto &[name, t] : hurtBare)
        damagedRow(QStringLiteral("bare ") + name, name, t);
    damagedRow(QStringLiteral("neither"), QStringLiteral("plain, whole in neither form, all shapes (reported)"), neither);
    std::printf("  by shape:\n");
    for (auto &[name, t] : hurtByShape)
        damagedRow(QStringLiteral("shape ") + name, name, t);

    // Short clean code page 936 lessons. A word of a few characters gives
    // too few bytes to tell the forms apart by weight: its whole code page
    // 936 reading must not lose to a chance UTF-8 Chinese character.
    QRandomGenerator shortRng(2312);
    const QString level1 = chars936(0xB0, 0xD7, 0xA1, 0xFE);
    const QString level2 = chars936(0xD8, 0xF7, 0xA1, 0xFE);
    const QString gbkOnly = chars936(0x81, 0xA0, 0x40, 0xFE) + chars936(0xAA, 0xFE, 0x40, 0xA0);
    const QString kana = chars936(0xA4, 0xA5, 0xA1, 0xFE);
    const QString hanzi = level1 + level2;
    std::vector<std::pair<QString, std::function<QString()>>> kinds = {
        {QStringLiteral("first level"), [&] { return pick(level1, 1 + int(shortRng.bounded(4)), shortRng); }},
        {QStringLiteral("second level"), [&] { return pick(level2, 1 + int(shortRng.bounded(4)), shortRng); }},
        {QStringLiteral("first and second level"), [&] { return pick(hanzi, 1 + int(shortRng.bounded(4)), shortRng); }},
        {QStringLiteral("GBK only"), [&] { return pick(gbkOnly, 1 + int(shortRng.bounded(4)), shortRng); }},
        {QStringLiteral("Japanese kana"), [&] {
             return pick(kana, 1 + int(shortRng.bounded(5)), shortRng) + QLatin1Char(' ')
                 + pick(hanzi + gbkOnly, 1 + int(shortRng.bounded(2)), shortRng);
         }},
    };
    // Some of them are valid UTF-8 by chance, whose reading holds Chinese or
    // other characters beyond two bytes: valid UTF-8 is read as such, as ever,
    // and they are counted apart.
    std::map<QString, Tally> shortClean;
    auto checkShort = [&](const QString &row, const QString &text) { tallyClean936(shortClean[row], text); };
    for (auto &[kind, word] : kinds) {
        for (int k = 0; k < 20000; ++k) {
            checkShort(kind + QStringLiteral(", one record"), record(word()));
            checkShort(kind + QStringLiteral(", two records"), record(word()) + QStringLiteral("\r\n") + record(word()));
        }
    }
    for (int k = 0; k < 20000; ++k)
        checkShort(QStringLiteral("random pairs of GB2312 hanzi, bare"), pick(hanzi, 2, shortRng));
    for (const QString &w : {QStringLiteral("宕机"), QStringLiteral("楠榜"), QStringLiteral("トウキョウ 東京 丟")})
        checkShort(QStringLiteral("宕机, 楠榜, トウキョウ 東京 丟, one record"), record(w));
    // Every run of one to four characters of the zh_CN message catalogues.
    {
        QStringList catalogue;
        for (const QString &mo : QDir(QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES")).entryList({QStringLiteral("*.mo")}))
            addMoTranslations(catalogue, QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES/") + mo);
        QSet<QString> seen;
        for (const QString &line : catalogue) {
            for (const QString &run : cjkRuns(line)) {
                for (int len = 1; len <= 4; ++len) {
                    for (qsizetype at = 0; at + len <= run.size(); ++at) {
                        const QString w = run.mid(at, len);
                        if (!seen.contains(w) && in936(w)) {
                            seen.insert(w);
                            checkShort(QStringLiteral("runs of 1-4 of the zh_CN catalogues, one record"), record(w));
                        }
                    }
                }
            }
        }
    }
    std::printf("\nshort clean code page 936 lessons (goal: none misread or reported)\n");
    for (auto &[row, t] : shortClean)
        cleanRow(QStringLiteral("short ") + row, row, t);

    // UTF-8 with 17 damaged bytes, more than a text of a few words has good
    // characters: the check gives up on UTF-8, and random bytes beyond ASCII
    // mostly pair as code page 936 (80 being its euro sign).
    {
        QRandomGenerator manyRng(17);
        Tally t;
        qint64 whole936Euro = 0;
        for (const Sample &s : samples) {
            for (Where where : places) {
                const QByteArray bytes = damage(s.text.toUtf8(), 17, where, manyRng);
                if (validUtf8(bytes) || bytes.isEmpty())
                    continue;
                ++t.total;
                noteDamaged(QStringLiteral("17 damaged"), bytes);
                bool replaced = false;
                const QString got = platform::DecodeTextFile(bytes, &replaced);
                const bool utf8 = platform::DetectTextEncoding(bytes) == TextEncoding::Utf8;
                t.wanted += utf8;
                t.reported += replaced;
                if (!utf8 && !replaced && got.contains(QChar(platform::EuroSign))) {
                    ++whole936Euro;
                    if (t.examples.size() < 6)
                        t.examples.append(QStringLiteral("%1 [%2]").arg(oneLine(s.text.left(30)), hex(bytes)));
                }
            }
        }
        std::printf("\nUTF-8 with 17 damaged bytes (goal: all reported)\n");
        damagedRow(QStringLiteral("17 damaged"), QStringLiteral("all shapes"), t);
        Tally euro;
        euro.total = t.total;
        euro.wanted = whole936Euro;
        g_rows.emplace_back(QStringLiteral("17 damaged, whole 936 with euro"), euro);
        std::printf("  %-52s %7lld of %lld", "read as whole 936 (with €), not reported", (long long)whole936Euro,
                    (long long)t.total);
        for (const Reference &r : g_references) {
            const auto it = r.rows.find(QStringLiteral("17 damaged, whole 936 with euro"));
            if (it != r.rows.end() && it->second.total == t.total)
                std::printf("  | %s %lld", qPrintable(r.name), (long long)it->second.wanted);
        }
        std::printf("\n");
        if (g_verbose)
            for (const QString &e : t.examples)
                std::printf("      %s\n", qPrintable(e));
    }

    // Shapes of short lessons drawn from sources of words that the rows above
    // don't use: traditional catalogues (zh_TW, zh_HK) and Chinese fortunes
    // (fortunes-zh), where installed. Damaged UTF-8: one byte of the Chinese
    // lost, changed or added (goal: >= 99 % read as UTF-8 and reported).
    // Clean code page 936 (goal: none misread or reported).
    {
        QStringList traditional, fortunes, simplified;
        for (const QString &lang : {QStringLiteral("zh_TW"), QStringLiteral("zh_HK")}) {
            const QString folder = QStringLiteral("/usr/share/locale/%1/LC_MESSAGES").arg(lang);
            for (const QString &mo : QDir(folder).entryList({QStringLiteral("*.mo")}))
                addMoTranslations(traditional, folder + QLatin1Char('/') + mo);
        }
        for (const QString &qm : QDir(QStringLiteral("/usr/share/qt6/translations")).entryList({QStringLiteral("*_zh_TW.qm")}))
            addQmTranslations(traditional, QStringLiteral("/usr/share/qt6/translations/") + qm);
        for (const QString &f : QDir(QStringLiteral("/usr/share/games/fortunes")).entryList({QStringLiteral("*.u8")}))
            addUtf8Lines(fortunes, QStringLiteral("/usr/share/games/fortunes/") + f);
        for (const QString &mo : QDir(QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES")).entryList({QStringLiteral("*.mo")}))
            addMoTranslations(simplified, QStringLiteral("/usr/share/locale/zh_CN/LC_MESSAGES/") + mo);
        std::printf("\nshort lessons of other sources: traditional catalogues %lld lines, fortunes %lld lines\n",
                    (long long)traditional.size(), (long long)fortunes.size());
        // Runs of one to four characters, whole in code page 936 proper.
        auto runsOf = [](const QStringList &lines) {
            QStringList out;
            QSet<QString> seen;
            for (const QString &line : lines)
                for (const QString &run : cjkRuns(line))
                    for (int len = 1; len <= 4; ++len)
                        for (qsizetype at = 0; at + len <= run.size(); ++at)
                            if (const QString w = run.mid(at, len); !seen.contains(w) && in936(w)) {
                                seen.insert(w);
                                out.append(w);
                            }
            return out;
        };
        const QStringList twWords = runsOf(traditional), fortuneWords = runsOf(fortunes),
                          cnWords = runsOf(simplified);
        QRandomGenerator wordRng(1988);
        auto any = [&](const QStringList &from) { return from.isEmpty() ? QString() : from[wordRng.bounded(int(from.size()))]; };
        // Chinese running into ASCII letters, as "一个DVD", "卡拉OK", "T恤",
        // "CD机" and names beside their Chinese do.
        const QStringList latin = {QStringLiteral("DVD"), QStringLiteral("OK"), QStringLiteral("CD"), QStringLiteral("T"),
                                   QStringLiteral("KTV"), QStringLiteral("USB"), QStringLiteral("PDF"), QStringLiteral("MP3"),
                                   QStringLiteral("IT"), QStringLiteral("X"), QStringLiteral("Tom"), QStringLiteral("Lucy"),
                                   QStringLiteral("Wang"), QStringLiteral("Li"), QStringLiteral("Mr"), QStringLiteral("A")};
        auto mixed = [&](const QStringList &from) {
            const QString w = any(from), l = latin[wordRng.bounded(int(latin.size()))];
            switch (wordRng.bounded(3)) {
            case 0: return w + l;
            case 1: return l + w;
            default: return l + w + latin[wordRng.bounded(int(latin.size()))];
            }
        };
        // A four-byte character of GB18030 beside the word: a Latin letter
        // or a sign that code page 936 proper lacks, or one beyond the BMP.
        const QStringList fourByte = {QStringLiteral("ç"), QStringLiteral("ñ"), QStringLiteral("ü") + QStringLiteral("ß"),
                                      QString::fromUcs4(U"\U00020000"), QString::fromUcs4(U"\U0001F600"), QStringLiteral("™")};

        struct Shape {
            QString name;
            const QStringList &from;       // its words: none, no row
            std::function<QString()> text; // the lesson
        };
        std::vector<Shape> shapes = {
            {QStringLiteral("Chinese into ASCII letters, traditional"), twWords, [&] { return record(mixed(twWords)); }},
            {QStringLiteral("Chinese into ASCII letters, fortunes"), fortuneWords, [&] { return record(mixed(fortuneWords)); }},
            {QStringLiteral("zh_TW catalogue words"), twWords, [&] { return record(any(twWords)); }},
            {QStringLiteral("fortune words"), fortuneWords, [&] { return record(any(fortuneWords)); }},
            {QStringLiteral("zh_CN catalogue word and \" €5\""), cnWords,
             [&] { return record(any(cnWords) + QStringLiteral(" €5")); }},
            {QStringLiteral("zh_TW catalogue word and \" €5\""), twWords,
             [&] { return record(any(twWords) + QStringLiteral(" €5")); }},
            {QStringLiteral("fortune word and a four-byte character"), fortuneWords, [&] {
                 return record(any(fortuneWords) + fourByte[wordRng.bounded(int(fourByte.size()))]);
             }},
            {QStringLiteral("zh_TW catalogue words, two records"), twWords,
             [&] { return record(any(twWords)) + QStringLiteral("\r\n") + record(any(twWords)); }},
            {QStringLiteral("fortune words, two records"), fortuneWords,
             [&] { return record(any(fortuneWords)) + QStringLiteral("\r\n") + record(any(fortuneWords)); }},
        };
        std::map<QString, Tally> damaged, cleanShort;
        std::map<QString, qint64> whole;
        QRandomGenerator damageRng(53);
        for (const Shape &shape : shapes) {
            if (shape.from.isEmpty())
                continue;
            for (int k = 0; k < 20000; ++k) {
                const QString text = shape.text();
                // Clean, in code page 936 (GB18030 for a four-byte character).
                tallyClean936(cleanShort[shape.name], text);
                // Damaged UTF-8: a byte of the Chinese (of the first record).
                const QByteArray utf8 = text.toUtf8();
                const qsizetype from = utf8.indexOf('#') + 1, to = utf8.indexOf('#', from);
                QList<qsizetype> chinese;
                for (qsizetype i = from; i < to; ++i)
                    if (uchar(utf8[i]) >= 0x80)
                        chinese.append(i);
                if (chinese.isEmpty())
                    continue;
                QByteArray bytes = utf8;
                const qsizetype at = chinese[damageRng.bounded(int(chinese.size()))];
                const char byte = char(0x80 + damageRng.bounded(0x80));
                switch (damageRng.bounded(3)) {
                case 0: bytes.insert(at + damageRng.bounded(2), byte); break;
                case 1: bytes[at] = byte; break;
                default: bytes.remove(at, 1);
                }
                if (!validUtf8(bytes))
                    tallyDamagedUtf8(QStringLiteral("other damaged ") + shape.name, damaged[shape.name], whole[shape.name], bytes);
            }
        }
        std::printf("  damaged UTF-8, one record (goal: >= 99 %% read as UTF-8 and reported)\n");
        for (auto &[name, t] : damaged)
            damagedRow(QStringLiteral("other damaged ") + name, name, t);
        std::printf("    of them whole code page 936 (bytes a clean lesson could have):");
        for (auto &[name, n] : whole)
            std::printf(" %lld", (long long)n);
        std::printf("\n  clean code page 936 (goal: none misread or reported)\n");
        for (auto &[name, t] : cleanShort)
            cleanRow(QStringLiteral("other clean ") + name, name, t);

        // Named words, each in a record, with every single damage to a byte
        // of its Chinese: lost, changed into any other byte 80-FF, or any
        // such byte added before it or at the end of the Chinese.
        std::printf("  named words, every damage of one byte of the Chinese\n");
        for (const QString &w : {QStringLiteral("一个DVD"), QStringLiteral("卡拉OK"), QStringLiteral("T恤"), QStringLiteral("CD机"),
                                 QStringLiteral("我们常"), QStringLiteral("金鑰為撤"), QStringLiteral("保存 €5")}) {
            const QByteArray utf8 = record(w).toUtf8();
            const qsizetype from = utf8.indexOf('#') + 1, to = utf8.indexOf('#', from);
            Tally t;
            qint64 wholeOnes = 0;
            auto check = [&](const QByteArray &bytes) {
                if (!validUtf8(bytes))
                    tallyDamagedUtf8(QStringLiteral("named ") + w, t, wholeOnes, bytes);
            };
            for (qsizetype i = from; i < to; ++i) {
                if (uchar(utf8[i]) < 0x80)
                    continue;
                check(QByteArray(utf8).remove(i, 1));
                for (int b = 0x80; b <= 0xFF; ++b) {
                    if (b != uchar(utf8[i]))
                        check(QByteArray(utf8).replace(i, 1, QByteArray(1, char(b))));
                    check(QByteArray(utf8).insert(i, char(b)));
                    if (i + 1 == to)
                        check(QByteArray(utf8).insert(to, char(b)));
                }
            }
            damagedRow(QStringLiteral("named ") + w, w, t);
            std::printf("    of them whole code page 936: %lld\n", (long long)wholeOnes);
        }
    }

    // The ceiling of each damaged UTF-8 row: texts whose bytes are exactly
    // those of a clean code page 936 text drawn above, which no rule can
    // tell from it.
    std::printf("\ndamaged UTF-8 that can't be told: whole code page 936, and bytes of a clean text above\n");
    for (const auto &[key, list] : g_damagedWhole936) {
        const qint64 clean = std::count_if(list.begin(), list.end(), [](const QByteArray &b) { return g_clean936.contains(b); });
        std::printf("  %-60s whole 936 %6lld  a clean text's %5lld\n", qPrintable(key), (long long)list.size(), (long long)clean);
    }

    // The time of the choice on 4 MB of Chinese, in each form.
    QString big;
    for (qsizetype i = 0; big.size() < 2 * 1024 * 1024; ++i)
        big += samples[size_t(i) % samples.size()].text + QStringLiteral("\r\n");
    std::printf("\ntime of DetectTextEncoding on 4 MB\n");
    for (const auto &[name, bytes] : {std::pair{"UTF-8", big.toUtf8().left(4 << 20)},
                                      std::pair{"code page 936", platform::Encode936(big).left(4 << 20)}}) {
        std::vector<double> ms;
        int sink = 0;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer t;
            t.start();
            sink += int(platform::DetectTextEncoding(bytes));
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  %-14s %.2f ms (median of 9)%s\n", name, ms[4], sink < 0 ? "!" : "");
    }
    if (!tsv.isEmpty()) {
        QFile out(tsv);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
        out.write("# row\ttotal\tin its form\treported\tvalid UTF-8 by chance\n");
        for (const auto &[key, t] : g_rows)
            out.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n").arg(key).arg(t.total).arg(t.wanted).arg(t.reported).arg(t.chanceUtf8).toUtf8());
    }
    return 0;
}
