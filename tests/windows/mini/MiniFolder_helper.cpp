/*
 * Builds a course folder with generated lesson texts and drives the mini window for tests. A test
 * creates a Folder first, then opens the bar, and the free clock functions reach that Folder
 * through one static pointer.
 */
#include "MiniFolder.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "windows/mini/MiniBar.h"
#include <QCoreApplication>

namespace minitest {

// Set by the constructor and cleared by the destructor, so keep one Folder alive at a time;
// Advance() and EndOfPlay() dereference it unchecked.
static Folder *s_folder = nullptr;

QString LessonOf(const QStringList &english)
{
    QString text = QStringLiteral("*");
    for (int i = 0; i < english.size(); ++i) {
        // Sentences start 0.3 s apart and last 0.25 s, leaving a 0.05 s gap. The twelfth (i = 11)
        // runs from 3.40 to 3.65, inside the 4-second recording; a fourteenth would start at 4.00,
        // past its end.
        const double start = 0.1 + 0.3 * i;
        const double end = start + 0.25;
        const double us = start + 0.02;
        text += QStringLiteral("%1#句%2#000# #%3#%4#%5#%6*")
                    .arg(english[i])
                    .arg(i + 1)
                    .arg(start, 0, 'f', 2)
                    .arg(end, 0, 'f', 2)
                    .arg(us, 0, 'f', 2)
                    .arg(end + 0.02, 0, 'f', 2);
    }
    return text;
}

QString Lesson1Text()
{
    return LessonOf({QStringLiteral("Excuse me!"), QStringLiteral("Yes?"),
                     QStringLiteral("Is this your☆ handbag?"), QStringLiteral("Pardon?"),
                     QStringLiteral("How are you?"), QStringLiteral("A | B"), QStringLiteral("Yes."),
                     QStringLiteral("It's five o'clock."), QStringLiteral("Thank you."),
                     QStringLiteral("Here is your umbrella."), QStringLiteral("Is this your coat?"),
                     QStringLiteral("Thank you very much.")});
}

QString Lesson3Text()
{
    return LessonOf({QStringLiteral("Good morning."), QStringLiteral("Sit down."), QStringLiteral("Goodbye.")});
}

Folder::Folder()
    : CourseFolder(QStringLiteral("mini/set.ini"),
                   QStringLiteral("^Lesson 1 Twelve sentences^Lesson 3 Three sentences^"), {1, 3})
{
    s_folder = this;
    setLesson(1, Lesson1Text());
    setLesson(3, Lesson3Text());
}

Folder::~Folder()
{
    s_folder = nullptr;
}

MiniBar *OpenMini()
{
    MainWindow *main = testsupport::StartDefaultUser();
    if (!main) return nullptr;
    main->openMiniBar();
    return Forms::find<MiniBar>();
}

MiniBar *CurrentMini()
{
    // Runs pending deleteLater() calls first, so that a bar already replaced cannot be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return Forms::find<MiniBar>();
}

QStringList Captions(MiniBar *f)
{
    return testsupport::Captions(f->wordLabels);
}

void Advance(int ms)
{
    s_folder->advance(ms);
}

void EndOfPlay()
{
    s_folder->endOfPlay();
}

} // namespace minitest
