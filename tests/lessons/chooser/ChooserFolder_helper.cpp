/*
 * Lays out on disk the program folder the chooser tests run in, and starts the program there. The
 * constructor writes files and default settings; setKey then overrides single settings, which has
 * to happen before StartMain or OpenChooser signs the user in. Title and Lesson derive their text
 * from the two numbers alone, so a test can state what it expects without reading a file.
 */
#include "ChooserFolder.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "core/Program.h"
#include "windows/chooser/LessonChooser.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Profile.h"
#include "playback/Playback.h"
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>

namespace choosertest {

static const QString kUser = QStringLiteral("默认用户");

QString Title(int book, int lesson)
{
    // %1 stands twice and the first arg() fills both places: Title(2, 3) is "Lesson 3 第2册第3课".
    return QStringLiteral("Lesson %1 第%2册第%1课").arg(lesson).arg(book);
}

QString Lesson(int book, int lesson)
{
    // One record between two "*". Its "#000#" is the field a test changes to "#085#" to recognise
    // a saved lesson.
    return QStringLiteral("*Book %1 lesson %2.#第%1册第%2课。#000# #0.5#1.5#0.6#1.7*").arg(book).arg(lesson);
}

Folder::Folder()
{
    testsupport::WriteUserStore(dir);
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    // Lessons 2 and 4 are left out, so row and lesson number differ: row 1 is lesson 3, row 2 is
    // lesson 5.
    dir.writeText936(QStringLiteral("\\Title\\1.knt"),
                     QStringLiteral("^%1^%2^%3^").arg(Title(1, 1), Title(1, 3), Title(1, 5)));
    dir.writeText936(QStringLiteral("\\Title\\2.knt"),
                     QStringLiteral("^%1^%2^%3^").arg(Title(2, 1), Title(2, 2), Title(2, 3)));

    const QString base = QStringLiteral("\\user\\") + kUser + QLatin1Char('\\');
    dir.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    for (int lesson : {1, 3, 5}) {
        dir.writeText936(base + QStringLiteral("book\\1\\%1.knt").arg(lesson), Lesson(1, lesson));
        dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\1\\%1.mp3").arg(lesson));
    }
    for (int lesson : {1, 2, 3})
        dir.writeText936(base + QStringLiteral("book\\2\\%1.knt").arg(lesson), Lesson(2, lesson));
    // Lesson 3 gets a text but no recording in either voice, for the tests of a missing sound.
    for (int lesson : {1, 2}) {
        dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\2\\%1.mp3").arg(lesson));
        dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QStringLiteral("\\sound\\第2册\\II-0%1.mp3").arg(lesson));
    }

    // Two pictures the test can tell apart: the current course is red.
    QImage book(49, 49, QImage::Format_RGB32), current(49, 49, QImage::Format_RGB32);
    book.fill(QColor(240, 240, 240));
    current.fill(QColor(220, 30, 30));
    // QImage::save makes no folders, so this one has to exist first.
    QDir().mkpath(dir.file(QStringLiteral("\\Bitmap")));
    book.save(dir.file(QStringLiteral("\\Bitmap\\book.jpg")));
    current.save(dir.file(QStringLiteral("\\Bitmap\\curbook.jpg")));

    setKey(QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("3"));
    // Differs from Title(1, 3), so a test can tell the stored title from the listed one.
    setKey(QStringLiteral("课程"), QStringLiteral("名称"), QStringLiteral("Stored title"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("播放器"), QStringLiteral("3"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("语音"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("速度"), QStringLiteral("1"));
    setKey(QStringLiteral("发音方式"), QStringLiteral("自动跳转下一课"), QStringLiteral("1"));
    // Opening a lesson sets the positions to "1"; a "7" found later shows they were left alone.
    setKey(QStringLiteral("课文浏览"), QStringLiteral("句子"), QStringLiteral("7"));
    setKey(QStringLiteral("听写练习"), QStringLiteral("句子"), QStringLiteral("7"));
    setKey(QStringLiteral("小窗口"), QStringLiteral("句子"), QStringLiteral("7"));
    setKey(QStringLiteral("听写测试"), QStringLiteral("句子"), QStringLiteral("7"));
    setKey(QStringLiteral("生词浏览"), QStringLiteral("单词位置"), QStringLiteral("7"));
}

// Members go in reverse order: the session ends while `ended`, which it points to, still exists.
Folder::~Folder() = default;

void Folder::setKey(const QString &section, const QString &key, const QString &value)
{
    testsupport::SetUserKey(dir, kUser, section, key, value);
}

QString Folder::userFile(const QString &relative) const
{
    return dir.file(QStringLiteral("\\user\\") + kUser + QLatin1Char('\\') + relative);
}

MainWindow *StartMain()
{
    return testsupport::SignIn(kUser);
}

LessonChooser *OpenChooser()
{
    // Null when the sign-in gave no main window; callers check for it.
    MainWindow *main = StartMain();
    if (!main) return nullptr;
    main->chooseLesson();
    return Forms::find<LessonChooser>();
}

} // namespace choosertest
