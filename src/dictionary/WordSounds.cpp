/*
 * Builds the paths of word sound files under a plain and a keyed naming rule, and copies missing
 * keyed sounds from "\wordsd\" to "\words\". Both path builders check the word before its first
 * character becomes a folder, and give an empty path on refusal. CopyWordSounds uses the keyed
 * builder for both ends of a copy, so source and target differ only in their root folder.
 */
#include "dictionary/WordSounds.h"

#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace dictionary {

static bool hasPathBreaker(const QString &s)
{
    for (const QChar ch : s) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch.unicode() == 0)
            return true;
    }
    return false;
}

bool IsSafeSoundName(const QString &word)
{
    // The first character becomes a folder of its own: "." there would name
    // the sound folder itself, and a separator would leave it.
    return !word.isEmpty() && !hasPathBreaker(word) && word.at(0) != QLatin1Char('.');
}

QString GetWordSoundPath(const QString &word)
{
    if (!IsSafeSoundName(word))
        return QString();
    return platform::AppPath(QStringLiteral("\\words\\") + word.at(0) + QLatin1Char('\\') + word
                             + QStringLiteral(".wav"));
}

// The character codes of the key's digits are summed: 58203 gives 53+56+50+48+51 = 258, and 25.8 /
// 6 = 4.3, so d = 4. The offsets are then -2, 0, 2, 5, 3, 4.
QString MakeWordFileName(const QString &word, int &key)
{
    int s = 0;
    for (const QChar ch : QString::number(key))
        s += ch.unicode();
    const int d = int(std::floor(s * 0.1 / 6));
    key = d;

    // Offset of each position class k = j mod 6, with k already added.
    const int offset[6] = {-d + 2, d - 4, -d + 6, d + 1, -d + 7, d};
    QString out;
    out.reserve(word.size());
    int k = 0;
    for (const QChar ch : word) {
        // k is raised before use, so the first character takes offset[1]: with d = 4, "cat"
        // becomes "ccy".
        k = (k + 1) % 6;
        const int v = int(ch.unicode()) + offset[k];
        if (v >= 0 && v <= 0xFFFF) // a code that is no character adds nothing
            out += QChar(char16_t(v));
    }
    return out;
}

QString KeyedWordFileName(const QString &word)
{
    // MakeWordFileName overwrites its key with d, so each call needs a fresh copy of the constant.
    int key = WordSoundKey;
    QString name = MakeWordFileName(word, key);
    name.replace(QLatin1Char('|'), QLatin1Char('@'));
    return name;
}

QString KeyedWordSoundPath(const QString &folder, const QString &word, const QString &ext)
{
    if (!IsSafeSoundName(word))
        return QString();
    const QString name = KeyedWordFileName(word);
    // Shifting can create a separator from plain letters: "AZ" becomes "A\" (90 + 2 = 92), so the
    // result is checked as well as the word.
    if (name.isEmpty() || hasPathBreaker(name))
        return QString();
    return platform::AppPath(folder + word.at(0) + QLatin1Char('\\') + name + ext);
}

bool IsWordToken(const QString &token)
{
    if (token.isEmpty())
        return false;
    for (const QChar ch : token) {
        const char16_t c = ch.unicode();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

QStringList CopyWordSounds(const QStringList &tokens)
{
    QStringList written;
    for (const QString &t : tokens) {
        if (!IsWordToken(t))
            continue;
        const QString target = KeyedWordSoundPath(QStringLiteral("\\words\\"), t, QStringLiteral(".wav"));
        // This also makes a repeated token harmless, since its first copy already exists.
        if (target.isEmpty() || QFileInfo::exists(target))
            continue;
        const QString source = KeyedWordSoundPath(QStringLiteral("\\wordsd\\"), t, QStringLiteral(".wav"));
        if (source.isEmpty())
            continue;
        // The sound folders are the data's: a missing subfolder is not made.
        if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
            continue;
        if (platform::CopyToNewFile(source, target))
            written << target;
    }
    return written;
}

} // namespace dictionary
