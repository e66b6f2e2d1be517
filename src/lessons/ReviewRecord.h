#pragma once
#include <QDate>
#include <QString>

namespace lessons {

// Days after the day a lesson is recorded on which it is due for review.
constexpr int kReviewDays[6] = {1, 4, 9, 29, 59, 99};

// A date as the review file writes it: the system's short date form, with
// the year in full.
QString ReviewDateText(const QDate &date);

// "第" book "册 " title "# " and the six review dates, each followed by a
// blank, closed by "^".
QString MakeReviewRecord(const QString &book, const QString &title, const QDate &today);

// Whether the review text holds a record of this lesson: one that starts
// with "第" book "册 " title "#". An empty title counts as recorded.
bool ReviewHasLesson(const QString &reviewText, const QString &book, const QString &title);

// The review text with the lesson's record appended when it isn't there;
// a text that doesn't end in "^", CR or LF (an empty one included) gets a
// "^" before it, so that the record is found again.
QString AddLessonToReview(QString reviewText, const QString &book, const QString &title,
                          const QDate &today);

// What recording a lesson for review came to.
enum class ReviewRecording {
    Recorded,  // the lesson is in the file (it was already, or now is)
    TooLarge,  // the lesson is not in the file, and with it the file would be larger than the reader takes
    Unread,    // the file is larger than the reader takes: whether it holds the lesson is not known
    Failed,    // the file can't be read (a pipe or a folder in its place
               // included) or written
};

// Reads the review file (plain or rich text) through the reader that
// refuses what is no regular file, appends the lesson when it is new and
// writes the file back as a rich-text document. A missing file is created.
// Whenever the file can't be written, it is left as it was, so that its
// records are never lost.
ReviewRecording RecordLessonForReview(const QString &reviewFile, const QString &book, const QString &title,
                                      const QDate &today = QDate::currentDate());

} // namespace lessons
