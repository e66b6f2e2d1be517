#pragma once
#include <QString>
#include <QVector>
#include <array>
#include <optional>

// Scores of the fill-in and dictation exercises, as plain functions.
//
// A sentence's score history `SenScores` (field 3 of its record) is a run of
// three-digit groups, oldest first: "085", "100"; the group "000" means no
// score, and a cleared history is "000" alone, which new scores follow
// ("000085"). A `SentenceScore` is 10 .. 100; the `LessonScore` is the sum
// of every sentence's latest score divided by the number of sentences.
namespace lessons {

inline const QString NoScoreGroup = QStringLiteral("000");

// The score of a completed sentence: 100 less every hint counter (codes 3..9,
// then 2) and the wrong-word points, taken at 15 significant digits (so the
// 49.99999999999999 of six half-word hints is 50), rounded down, at least 10.
// `hintPenalty` is indexed by HintCode - 2.
int SentenceScore(const std::array<double, 8> &hintPenalty, double wrongPenalty);

// The group a score adds to a history: "085", "100".
QString ScoreGroup(int score);

// The score texts of a history, oldest first, "000" groups skipped; a group
// loses a leading "0" ("085" gives "85"); a short last group counts as well.
QVector<QString> ScoreTexts(const QString &history);
// The latest of them, "0" for a history without scores.
QString LatestScoreText(const QString &history);

// The lesson score of a lesson text: the last group of every record's
// history summed (no score counts 0) and divided by the number of sentences;
// none for a text without sentences. The walk stops at the end of any text.
std::optional<int> LessonScore(const QString &lessonText);

// The lesson-score message and its title.
QString LessonScoreMessage(const QString &scoreText);
inline const QString LessonScoreTitle = QStringLiteral("本课成绩");

// The lesson text with the history of every record set to "000"; all other
// characters stay. A record without its third "#" has no history to clear.
QString ClearScores(const QString &lessonText);

// The progress curve of one history, as geometry in twips of the plot.
struct CurveGeometry {
    double templateLeft = 0; // the template point, left of the plot; the first
                             // point stands one step right of it
    double pointSize = 75;   // width of a point (the template's)
    double plotWidth = 0;
    double plotHeight = 0;
};

struct CurvePoint {
    QString label;      // the score as written above the point
    double left = 0;    // the point's box
    double top = 0;
    bool joined = false; // a line from the previous point
    double lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0;
    double labelLeft = 0;
    double labelTop = 0;
};

// One point per score of the history, 619 twips apart (the point width plus
// 544) at a height proportional to the score (100 at 500 twips below the top
// of the plot, 0 at 305 above its bottom). When more scores than fit the
// plot's width are stored, the latest ones are drawn.
QVector<CurvePoint> CurvePoints(const QString &history, const CurveGeometry &geometry);

} // namespace lessons
