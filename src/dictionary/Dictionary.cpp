#include "dictionary/Dictionary.h"

namespace dictionary {

QString FoldCase(const QString &s)
{
    QString out = s;
    const int n = int(s.size());
    const QChar *src = s.constData();
    QChar *dst = out.data();
    for (int i = 0; i < n; ++i) {
        const char16_t u = src[i].unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                dst[i] = QChar(char16_t(u + 32));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && src[i + 1].isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(u, src[i + 1].unicode());
            const char32_t f = QChar::toCaseFolded(cp);
            if (QChar::requiresSurrogates(f)) { // keep the length: same plane only
                dst[i] = QChar(QChar::highSurrogate(f));
                dst[i + 1] = QChar(QChar::lowSurrogate(f));
            }
            ++i;
            continue;
        }
        const char32_t f = QChar::toCaseFolded(char32_t(u));
        if (!QChar::requiresSurrogates(f))
            dst[i] = QChar(char16_t(f));
    }
    return out;
}

QString EntryHeadword(const QString &entryText, int phoneticOpen)
{
    if (phoneticOpen <= 0)
        return entryText;
    return entryText.left(phoneticOpen - 1);
}

QString EntryPhonetic(const QString &entryText, int phoneticOpen, int phoneticClose)
{
    if (phoneticOpen <= 0 || phoneticClose <= phoneticOpen)
        return QString();
    return entryText.mid(phoneticOpen, phoneticClose - phoneticOpen - 1);
}

QString EntryMeaning(const QString &entryText, int phoneticClose)
{
    if (phoneticClose <= 0)
        return QString();
    return entryText.mid(phoneticClose);
}

static QString keyFor(const QString &candidate)
{
    QString key;
    key.reserve(candidate.size() + 2);
    key += QLatin1Char('$');
    key += candidate;
    key += QLatin1Char('[');
    return key;
}

int ScanFindEntry(const QString &text, const QString &candidate, MatchMode mode)
{
    const qsizetype at = text.indexOf(keyFor(candidate), 0,
                                      mode == MatchMode::Exact ? Qt::CaseSensitive
                                                               : Qt::CaseInsensitive);
    return at < 0 ? 0 : int(at) + 1;
}

Dictionary::Dictionary(const QString &text, Search search)
    : m_text(text), m_search(search)
{
    rebuildIndex();
}

void Dictionary::setText(const QString &text)
{
    m_text = text;
    rebuildIndex();
}

int Dictionary::replaceAll(const QString &search, const QString &replacement)
{
    if (search.isEmpty())
        return 0;
    // Counted the way replace() walks: on after each occurrence, never
    // inside it (QString::count would also count overlapping ones).
    int count = 0;
    for (qsizetype at = m_text.indexOf(search); at >= 0; at = m_text.indexOf(search, at + search.size()))
        ++count;
    if (count == 0)
        return 0;
    QString updated = m_text;
    updated.replace(search, replacement, Qt::CaseSensitive);
    setText(updated);
    return count;
}

void Dictionary::setSearch(Search search)
{
    if (m_search == search)
        return;
    m_search = search;
    rebuildIndex();
}

void Dictionary::rebuildIndex()
{
    m_exact.clear();
    m_fold.clear();
    m_entryCount = 0;
    if (m_search != Indexed)
        return;

    const QString &text = m_text; // const access: the views below must stay valid
    const QChar *t = text.constData();
    const int n = int(text.size());
    m_exact.reserve(n / 64 + 16);
    m_fold.reserve(n / 64 + 16);

    // Every "$" may open an entry; its headword runs to the first "[" unless a
    // "$" comes first (then no key "$"+candidate+"[" can match there without
    // holding a "$" itself, which FindEntry sends to the scan).
    int i = 0;
    while (i < n) {
        if (t[i] != QLatin1Char('$')) {
            ++i;
            continue;
        }
        const int start = i + 1;
        int j = start;
        while (j < n && t[j] != QLatin1Char('[') && t[j] != QLatin1Char('$'))
            ++j;
        if (j < n && t[j] == QLatin1Char('[')) {
            ++m_entryCount;
            // Positions are stored 1-based so that 0 marks a fresh slot: the
            // first entry in text order keeps its place.
            const QStringView head(t + start, j - start);
            int &exact = m_exact[head];
            if (exact == 0) {
                exact = i + 1;
                int &fold = m_fold[FoldCase(head.toString())];
                if (fold == 0)
                    fold = i + 1;
            }
        }
        i = j; // the next "$" (or the end); "[" is skipped over by the loop
    }
}

int Dictionary::scanFind(const QString &candidate, MatchMode mode) const
{
    return ScanFindEntry(m_text, candidate, mode);
}

int Dictionary::FindEntry(const QString &candidate, MatchMode mode) const
{
    if (m_search != Indexed || candidate.contains(QLatin1Char('$'))
        || candidate.contains(QLatin1Char('[')))
        return scanFind(candidate, mode);
    if (mode == MatchMode::Exact) {
        const auto it = m_exact.constFind(QStringView(candidate));
        return it == m_exact.cend() ? 0 : it.value();
    }
    const auto it = m_fold.constFind(FoldCase(candidate));
    return it == m_fold.cend() ? 0 : it.value();
}

EntryCut Dictionary::CutEntry(int entryPos) const
{
    EntryCut cut;
    const int n = int(m_text.size());
    if (entryPos <= 0 || entryPos > n)
        return cut;
    const qsizetype end = m_text.indexOf(QLatin1Char('$'), entryPos); // 0-based from EntryPos + 1
    cut.EntryEnd = end < 0 ? n + 1 : int(end) + 1;
    cut.EntryText = m_text.mid(entryPos, cut.EntryEnd - entryPos - 1);
    cut.PhoneticOpen = int(cut.EntryText.indexOf(QLatin1Char('['))) + 1;
    // The "]" that closes the phonetic: a headword may hold "]" itself.
    cut.PhoneticClose = int(cut.EntryText.indexOf(QLatin1Char(']'), qMax(cut.PhoneticOpen, 0))) + 1;
    return cut;
}

} // namespace dictionary
