#pragma once
// The demo course's lesson texts and book-1 tables as the demo builder makes
// them, read by the builder's own modules from data/lessons (no recordings,
// so it takes a moment): every lesson text with zero times, and the two
// tables. Used by the layout tests and the layout benchmark.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVector>

struct DemoLesson {
    int book = 0;
    int number = 0;
    QString text;
};

struct DemoCourse {
    QVector<DemoLesson> lessons;
    QString speakerTable;
    QString pictureTable;
    QString error;  // why the course could not be read
};

inline DemoCourse LoadDemoCourse(const QString &sourceDir)
{
    static const char *const script = R"(
import json, sys
sys.path.insert(0, sys.argv[1] + "/data/tools")
import course, texts
lessons = course.load_lessons()
out = {"lessons": [], "speakers": texts.speaker_table(lessons), "pictures": texts.picture_table(lessons)}
for l in lessons:
    records = ["#".join([s.english, s.chinese, "000", " ", "0.000", "0.000", "0.000", "0.000"]) for s in l.sentences]
    out["lessons"].append({"book": l.book, "number": l.number, "text": "*" + "*".join(records) + "*"})
print(json.dumps(out))
)";
    DemoCourse c;
    QProcess p;
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), sourceDir});
    if (!p.waitForStarted() || !p.waitForFinished(120000) || p.exitCode() != 0) {
        c.error = QStringLiteral("python3 could not read the demo course: ") + QString::fromUtf8(p.readAllStandardError());
        return c;
    }
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    c.speakerTable = o.value(QStringLiteral("speakers")).toString();
    c.pictureTable = o.value(QStringLiteral("pictures")).toString();
    for (const QJsonValue &v : o.value(QStringLiteral("lessons")).toArray()) {
        const QJsonObject l = v.toObject();
        c.lessons.append({l.value(QStringLiteral("book")).toInt(), l.value(QStringLiteral("number")).toInt(),
                          l.value(QStringLiteral("text")).toString()});
    }
    if (c.lessons.isEmpty()) c.error = QStringLiteral("the demo course has no lessons");
    return c;
}
