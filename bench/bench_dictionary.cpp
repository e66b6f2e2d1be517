// Time of one word click's dictionary look-ups on a 40,000-entry dictionary:
// the word (unchanged, then its base forms) and the two phrase keys, through
// the headword index and through the plain first-match scan.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../tests/dictionary/GeneratedDictionary.h"
#include "dictionary/DictSearch.h"

using namespace dictionary;
using Clock = std::chrono::steady_clock;

namespace {

struct Click {
    QString word;
    QStringList labels; // the word and the four labels after it
};

volatile int g_sink = 0;

double microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

void oneClick(const Dictionary &dict, const Click &click)
{
    WordLookupState state;
    state.LookupWord = click.word;
    FindBaseWord(dict, state);
    const QString h = state.EntryPos > 0 ? state.headword() : click.word;
    const PhraseSearchResult phrase = FindPhrase(dict, h, click.labels);
    g_sink = g_sink + state.EntryPos + phrase.PhraseEntryPos;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median time of one click over `clicks`, each click timed on its own.
double medianClick(const Dictionary &dict, const std::vector<Click> &clicks, size_t count)
{
    std::vector<double> times;
    times.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const Click &c = clicks[i % clicks.size()];
        const auto t0 = Clock::now();
        oneClick(dict, c);
        times.push_back(microseconds(Clock::now() - t0));
    }
    return median(times);
}

} // namespace

int main()
{
    const gendict::Generated g = gendict::generate(40000);
    int cjk = 0;
    for (const QChar ch : g.text)
        cjk += ch.unicode() >= 0x80;
    std::printf("dictionary: %lld entries, %lld characters, about %.1f MB as code-page-936 text\n",
                static_cast<long long>(g.words.size()), static_cast<long long>(g.text.size()),
                (g.text.size() + cjk) / 1e6);

    // Clicks as a lesson gives them: inflected forms of headwords spread over
    // the whole text, capitalised words, and words that are no headword.
    std::vector<Click> clicks;
    gendict::Rng rng(11);
    for (int i = 0; i < 2000; ++i) {
        const QString base = g.words.at(rng.below(int(g.words.size()))).section(QLatin1Char(' '), 0, 0);
        const QStringList forms = gendict::formsOf(base);
        Click c;
        c.word = forms.at(rng.below(int(forms.size())));
        if (i % 10 == 0)
            c.word = gendict::pseudoWord(rng) + QStringLiteral("qx"); // a miss
        c.labels = QStringList{c.word, QStringLiteral(" "),
                               g.words.at(rng.below(int(g.words.size()))).section(QLatin1Char(' '), 0, 0),
                               QStringLiteral(" "), QStringLiteral("the")};
        clicks.push_back(c);
    }

    auto t0 = Clock::now();
    Dictionary indexed(g.text);
    const double loadMs = microseconds(Clock::now() - t0) / 1000;
    const Dictionary scan(g.text, Dictionary::PlainScan);

    // warm up, then measure
    medianClick(indexed, clicks, 2000);
    const double idx = medianClick(indexed, clicks, 20000);
    const double plain = medianClick(scan, clicks, 300);

    // the meaning editor's save: one entry replaced, index rebuilt
    const QString entry = QLatin1Char('$') + g.words.at(20000) + QLatin1Char('[');
    const qsizetype at = indexed.text().indexOf(entry);
    const qsizetype end = indexed.text().indexOf(QLatin1Char('$'), at + 1);
    const QString old = indexed.text().mid(at, end - at + 1);
    QString edited = old;
    edited.insert(edited.size() - 1, QStringLiteral("（改）"));
    t0 = Clock::now();
    const int replaced = indexed.replaceAll(old, edited);
    const double editMs = microseconds(Clock::now() - t0) / 1000;

    int hits = 0;
    for (const Click &c : clicks) {
        WordLookupState s;
        s.LookupWord = c.word;
        hits += FindBaseWord(indexed, s) == LookupOutcome::Found;
    }

    std::printf("clicks: %zu different words, %d of them found\n", clicks.size(), hits);
    std::printf("index built on load: %.1f ms; meaning edit (%d entry replaced, index rebuilt): %.1f ms\n",
                loadMs, replaced, editMs);
    std::printf("one click, median (word + base forms + both phrase keys):\n");
    std::printf("  indexed:    %8.2f us   (goal: at most 20 us)\n", idx);
    std::printf("  plain scan: %8.2f us\n", plain);
    std::printf("  plain scan / indexed: %.0f x\n", idx > 0 ? plain / idx : 0.0);
    return 0;
}
