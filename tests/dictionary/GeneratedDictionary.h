#pragma once
// A made-up dictionary of any size, the same on every run: pseudo-words
// built from syllables, with the shapes the base-form rules care about
// (endings in "e" and "y"), capitalised and repeated headwords, two- and
// three-word phrases. Shared by the dictionary tests and the benchmark.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace gendict {

class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed ? seed : 1) {}
    uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int below(int n) { return int(next() % uint32_t(n)); }

private:
    uint32_t m_state;
};

inline QString pseudoWord(Rng &rng)
{
    static const char *const onsets[] = {"b", "c", "d", "f", "g", "h", "j", "k", "l", "m", "n",
                                         "p", "qu", "r", "s", "t", "v", "w", "st", "br", "ch",
                                         "sh", "th", "pl", "gr", ""};
    static const char *const vowels[] = {"a", "e", "i", "o", "u", "ea", "oo", "ai", "ou"};
    static const char *const codas[] = {"", "", "n", "t", "ck", "ll", "mp", "nd", "ss", "r",
                                        "x", "p", "g", "st"};
    static const char *const tails[] = {"", "", "", "e", "y", "le", "ie", "er"};
    QString w;
    const int syllables = 1 + rng.below(3);
    for (int s = 0; s < syllables; ++s) {
        w += QLatin1String(onsets[rng.below(int(std::size(onsets)))]);
        w += QLatin1String(vowels[rng.below(int(std::size(vowels)))]);
        w += QLatin1String(codas[rng.below(int(std::size(codas)))]);
    }
    w += QLatin1String(tails[rng.below(int(std::size(tails)))]);
    return w;
}

inline QString chineseText(Rng &rng, int length)
{
    static const char16_t pool[] = u"看学习停止高的好快乐去做跑盒子书本人大小中国语言词典走来说话写读听问答红白黑天地水火山";
    QString s;
    s.reserve(length);
    for (int i = 0; i < length; ++i)
        s += QChar(pool[rng.below(int(std::size(pool)) - 1)]);
    return s;
}

struct Generated {
    QString text;      // the dictionary text
    QStringList words; // its headwords (first spelling), phrases included
};

// About `entries` entries; an entry averages some 100 characters.
inline Generated generate(int entries, uint32_t seed = 20240601)
{
    static const char *const pos[] = {"n. ", "v. ", "vt. ", "adj. ", "adv. ", "n./v. "};
    Rng rng(seed);
    Generated g;
    g.text.reserve(qsizetype(entries) * 104 + 1);
    QStringList recent;
    for (int i = 0; i < entries; ++i) {
        QString head;
        const int kind = rng.below(100);
        if (kind < 6 && recent.size() > 4) { // a phrase of two or three words
            head = recent.at(rng.below(int(recent.size()))) + QLatin1Char(' ')
                   + recent.at(rng.below(int(recent.size())));
            if (rng.below(3) == 0)
                head += QLatin1Char(' ') + recent.at(rng.below(int(recent.size())));
        } else if (kind < 8 && !g.words.isEmpty()) { // the same headword again
            head = g.words.at(rng.below(int(g.words.size())));
        } else {
            head = pseudoWord(rng);
            if (kind < 11)
                head[0] = head.at(0).toUpper();
        }
        if (head.isEmpty())
            head = QStringLiteral("a");
        recent << head;
        if (recent.size() > 50)
            recent.removeFirst();
        g.words << head;
        g.text += QLatin1Char('$');
        g.text += head;
        g.text += QLatin1Char('[');
        g.text += head.left(6); // a stand-in phonetic
        g.text += QLatin1Char(']');
        g.text += QLatin1String(pos[rng.below(int(std::size(pos)))]);
        g.text += chineseText(rng, 20 + rng.below(40));
        if (rng.below(4) == 0) { // an example sentence, sometimes with brackets
            g.text += QStringLiteral("\r\n例：") + pseudoWord(rng) + QLatin1Char(' ') + head;
            g.text += rng.below(3) == 0 ? QStringLiteral(" [口]") : QStringLiteral(".");
        }
    }
    g.text += QLatin1Char('$');
    return g;
}

// Inflected and other forms of a word, as a lesson would show them.
inline QStringList formsOf(const QString &w)
{
    QStringList f{w, w + QLatin1String("s"), w + QLatin1String("es"), w + QLatin1String("ed"),
                  w + QLatin1String("d"), w + QLatin1String("er"), w + QLatin1String("r"),
                  w + QLatin1String("est"), w + QLatin1String("ly"), w + QLatin1String("ing")};
    if (w.endsWith(QLatin1Char('y'))) {
        const QString stem = w.left(w.size() - 1);
        f << stem + QLatin1String("ies") << stem + QLatin1String("ied") << stem + QLatin1String("ier")
          << stem + QLatin1String("iest") << stem + QLatin1String("ily");
    }
    if (w.endsWith(QLatin1Char('e'))) {
        const QString stem = w.left(w.size() - 1);
        f << stem + QLatin1String("ing");
    }
    if (!w.isEmpty()) {
        f << w + w.right(1) + QLatin1String("ed") << w + w.right(1) + QLatin1String("ing");
        QString cap = w;
        cap[0] = cap.at(0).toUpper();
        f << cap << cap + QLatin1String("s") << w.toUpper();
    }
    return f;
}

} // namespace gendict
