#include "lessons/ExerciseScore.h"
#include "lessons/LessonText.h"
#include "platform/VbText.h"
#include <cmath>

namespace lessons {

namespace {

// Curve constants, twips; they are not scaled with the screen.
constexpr double PointGap = 544;
constexpr double CentreOffset = 37;
constexpr double ZeroAboveBottom = 305;
constexpr double ScaleMargin = 805; // 305 below score 0 plus 500 above score 100
constexpr double LabelAbove = 217;
constexpr double LabelLeftOf = 30;

// The history field of a record: between its second and third "#"; none
// when the record lacks the third.
std::optional<std::pair<qsizetype, qsizetype>> historySpan(const QString &record)
{
    const qsizetype p1 = record.indexOf(lessons::FieldMark);
    if (p1 < 0) return std::nullopt;
    const qsizetype p2 = record.indexOf(lessons::FieldMark, p1 + 1);
    if (p2 < 0) return std::nullopt;
    const qsizetype p3 = record.indexOf(lessons::FieldMark, p2 + 1);
    if (p3 < 0) return std::nullopt;
    return std::make_pair(p2 + 1, p3 - p2 - 1);
}

double latestScoreValue(const QString &record)
{
    const auto span = historySpan(record);
    if (!span) return 0;
    QString g = record.mid(span->first, span->second).right(3);
    if (g.startsWith(u'0')) g = g.right(2);
    const double v = vb::Val(g);
    return std::isfinite(v) ? v : 0;
}

// Calls `onRecord(record)` for the text between each "*" and the next; the
// walk ends at the last "*" whatever follows it.
template <typename F>
void forEachRecord(const QString &text, F onRecord)
{
    qsizetype a = text.indexOf(lessons::RecordMark);
    while (a >= 0) {
        const qsizetype b = text.indexOf(lessons::RecordMark, a + 1);
        if (b < 0) break;
        onRecord(a, b);
        a = b;
    }
}

} // namespace

int SentenceScore(const std::array<double, 8> &hintPenalty, double wrongPenalty)
{
    double raw = 100;
    for (int code = 3; code <= 9; ++code) raw -= hintPenalty[code - 2];
    raw -= hintPenalty[0]; // auto-fill
    raw -= wrongPenalty;
    // The score goes through its decimal text, as it is shown, before it is
    // rounded down: float noise such as 49.99999999999999 must not cost a point.
    const double shown = vb::Val(vb::NumText(raw));
    if (!std::isfinite(shown) || shown < 10) return 10;
    const double score = std::floor(shown);
    return score > 100 ? 100 : int(score);
}

QString ScoreGroup(int score)
{
    return QString::number(score).rightJustified(3, u'0');
}

QVector<QString> ScoreTexts(const QString &history)
{
    QVector<QString> texts;
    for (qsizetype k = 0; k < history.size(); k += 3) {
        const QString g = history.mid(k, 3);
        if (g == NoScoreGroup) continue;
        texts.append(g.size() > 1 && g.startsWith(u'0') ? g.mid(1) : g);
    }
    return texts;
}

QString LatestScoreText(const QString &history)
{
    const QVector<QString> texts = ScoreTexts(history);
    return texts.isEmpty() ? QStringLiteral("0") : texts.last();
}

std::optional<int> LessonScore(const QString &lessonText)
{
    double sum = 0;
    int count = 0;
    forEachRecord(lessonText, [&](qsizetype a, qsizetype b) {
        sum += latestScoreValue(lessonText.mid(a + 1, b - a - 1));
        ++count;
    });
    if (count == 0) return std::nullopt;
    return int(vb::RoundHalfEven(sum) / count);
}

QString LessonScoreMessage(const QString &scoreText)
{
    return QStringLiteral("本课成绩为：") + scoreText + QStringLiteral("分");
}

QString ClearScores(const QString &lessonText)
{
    const qsizetype first = lessonText.indexOf(lessons::RecordMark);
    if (first < 0) return lessonText;
    QString out = lessonText.left(first + 1);
    qsizetype last = first;
    forEachRecord(lessonText, [&](qsizetype a, qsizetype b) {
        QString record = lessonText.mid(a + 1, b - a - 1);
        if (const auto span = historySpan(record)) record.replace(span->first, span->second, NoScoreGroup);
        out += record;
        out += lessons::RecordMark;
        last = b;
    });
    out += lessonText.mid(last + 1);
    return out;
}

QVector<CurvePoint> CurvePoints(const QString &history, const CurveGeometry &g)
{
    const QVector<QString> texts = ScoreTexts(history);
    const double step = g.pointSize + PointGap;
    // Point n stands at templateLeft + n * step and must end inside the plot.
    const double room = (g.plotWidth - g.pointSize - g.templateLeft) / step;
    const qsizetype fit = room >= 1 ? qsizetype(std::min(std::floor(room), 1e6)) : 0;
    const qsizetype first = std::max<qsizetype>(0, texts.size() - fit);

    QVector<CurvePoint> points;
    const double H = g.plotHeight;
    for (qsizetype i = first; i < texts.size(); ++i) {
        CurvePoint p;
        p.label = texts[i];
        p.left = g.templateLeft + double(points.size() + 1) * step;
        p.top = (H - ZeroAboveBottom) - vb::Val(p.label) * (H - ScaleMargin) / 100;
        if (!points.isEmpty()) {
            const CurvePoint &prev = points.last();
            p.joined = true;
            p.lineX1 = prev.left + CentreOffset;
            p.lineY1 = prev.top + CentreOffset;
            p.lineX2 = p.left + CentreOffset;
            p.lineY2 = p.top + CentreOffset;
        }
        p.labelLeft = p.left - LabelLeftOf;
        p.labelTop = p.top - LabelAbove;
        points.append(p);
    }
    return points;
}

} // namespace lessons
