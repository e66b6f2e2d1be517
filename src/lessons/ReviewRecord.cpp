#include "lessons/ReviewRecord.h"
#include "platform/TextFile.h"
#include <QFileInfo>
#include <QLocale>

#include <utility>

namespace lessons {

QString ReviewDateText(const QDate &date)
{
    const QLocale locale = QLocale::system();
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would make the dates of different centuries alike.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return locale.toString(date, format);
}

static QString recordKey(const QString &book, const QString &title)
{
    return QStringLiteral("第") + book + QStringLiteral("册 ") + title + QLatin1Char('#');
}

QString MakeReviewRecord(const QString &book, const QString &title, const QDate &today)
{
    QString record = recordKey(book, title) + QLatin1Char(' ');
    for (int days : kReviewDays)
        record += ReviewDateText(today.addDays(days)) + QLatin1Char(' ');
    record += QLatin1Char('^');
    return record;
}

bool ReviewHasLesson(const QString &reviewText, const QString &book, const QString &title)
{
    if (title.isEmpty()) return true;
    const QString key = recordKey(book, title);
    // Only a match at the start of a record counts: a record begins the text
    // or follows the "^" that closes the one before it, or a line break (a
    // file whose text ended in one gets its next record after it).
    for (int at = reviewText.indexOf(key); at >= 0; at = reviewText.indexOf(key, at + 1)) {
        if (at == 0) return true;
        const QChar before = reviewText.at(at - 1);
        if (before == QLatin1Char('^') || before == QLatin1Char('\n') || before == QLatin1Char('\r'))
            return true;
    }
    return false;
}

QString AddLessonToReview(QString text, const QString &book, const QString &title, const QDate &today)
{
    if (ReviewHasLesson(text, book, title)) return text;
    // A record only counts where one begins, so a text that doesn't end
    // where a record may begin gets the "^" that closes it first; otherwise
    // the new record could never be found and would be added every time.
    if (!(text.endsWith(QLatin1Char('^')) || text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))))
        text += QLatin1Char('^');
    // Appended in place: a record file may be large.
    text += MakeReviewRecord(book, title, today);
    return text;
}

ReviewRecording RecordLessonForReview(const QString &reviewFile, const QString &book,
                                      const QString &title, const QDate &today)
{
    // A record that is there but can't be read (a pipe, a folder, no
    // permission) is left as it is: writing over it would lose its lessons.
    QString text;
    if (!platform::TryLoadTextFile(reviewFile, &text)) {
        const QFileInfo file(reviewFile);
        return file.isFile() && file.size() > platform::MaxTextFileBytes ? ReviewRecording::Unread
                                                                         : ReviewRecording::Failed;
    }
    const bool held = ReviewHasLesson(text, book, title);
    bool tooLarge = false;
    if (platform::SaveTextFile(reviewFile, AddLessonToReview(std::move(text), book, title, today), &tooLarge))
        return ReviewRecording::Recorded;
    // The writer refuses a document that the reader would refuse in turn;
    // the old file, kept, still holds a lesson recorded before.
    if (tooLarge) return held ? ReviewRecording::Recorded : ReviewRecording::TooLarge;
    return ReviewRecording::Failed;
}

} // namespace lessons
