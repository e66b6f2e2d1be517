/*
 * Lays out a small course on disk for window tests: recordings, word lists, settings and the store
 * of one default user. The constructor writes the files, and the other members pass that user,
 * book 1 and the folder's clock to the shared helpers, so tests name only a lesson, a key or a
 * time.
 */
#include "support/CourseFolder.h"
#include "support/WindowDriving.h"
#include "platform/LabelArray.h"
#include "platform/TextFile.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include <QTest>

namespace testsupport {

static const QString kUser = QStringLiteral("默认用户");

CourseFolder::CourseFolder(const QString &settingsFixture, const QString &titles, const QList<int> &recordedLessons)
{
    // Lesson 5 gets 5.mp3 and I-05.mp3. The zero is fixed, so recordedLessons takes one-digit
    // lessons.
    for (const char *voice : {"\\sound\\1\\%1.mp3", "\\sound\\第1册\\I-0%1.mp3"})
        for (int lesson : recordedLessons)
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QString::fromUtf8(voice).arg(lesson));
    WriteUserStore(dir);
    dir.copyFixture(settingsFixture, QStringLiteral("\\set.ini"));
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    dir.writeText936(QStringLiteral("\\dkl.ocb"), QStringLiteral("$excuse[ɪkˈskjuːz]v. 原谅$"));
    dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$thank you$"));
    if (!titles.isEmpty()) dir.writeText936(QStringLiteral("\\Title\\1.knt"), titles);
    // The same settings go to the course and to the user's own store.
    dir.copyFixture(settingsFixture, UserStored(kUser, QStringLiteral("set.ini")));
    dir.writeText936(UserStored(kUser, QStringLiteral("review.sim")), QStringLiteral("^"));
}

void CourseFolder::setKey(const QString &section, const QString &key, const QString &value)
{
    SetUserKey(dir, kUser, section, key, value);
}

void CourseFolder::setLesson(int lesson, const QString &text)
{
    WriteUserLesson(dir, kUser, 1, lesson, text);
}

QString CourseFolder::lessonFile(int lesson) const
{
    return UserLessonText(dir, kUser, 1, lesson);
}

void CourseFolder::advance(int ms)
{
    Advance(clock, ms);
}

void CourseFolder::endOfPlay()
{
    EndOfPlay(clock);
}

MainWindow *StartDefaultUser()
{
    return SignIn(kUser);
}

QString DefaultUserLesson(int lesson)
{
    return UserStored(kUser, QStringLiteral("book\\1\\%1.knt").arg(lesson));
}

QStringList Captions(const LabelArray &labels)
{
    QStringList s;
    // Labels count from 1, and ubound() is the last index, included.
    for (int i = 1; i <= labels.ubound(); ++i) s << labels[i].caption;
    return s;
}

} // namespace testsupport
