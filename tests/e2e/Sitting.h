#pragma once
#include "lessons/LessonText.h"
#include "support/ProgramSession.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class MainWindow;
class ImageButton;
class PracticeWindow;
namespace testsupport { class SoundServer; }

// The main of a test program of the sitting (it includes <QApplication>,
// <QtTest> and support/SoundServer.h): the test sound server for its run
// (started when none answers), then the tests.
#define E2E_MAIN(TestObject)                                  \
    int main(int argc, char **argv)                           \
    {                                                         \
        QApplication app(argc, argv);                         \
        testsupport::SoundServer server;                      \
        e2e::SetSoundServer(&server);                         \
        TestObject t;                                         \
        return QTest::qExec(&t, argc, argv);                  \
    }

// A learner's sitting on a copy of the demo course, through the real
// windows and launchers, with the lesson sound on the sound device: a new
// user signs in, opens every practice window from the main window, uses it
// and leaves it, and ends the program. What the sitting did is noted as it
// goes (`Expected`), and the files are checked against it afterwards.
namespace e2e {

// Step macro for the helpers: a failed check inside a called step ends the
// calling test function too.
#define E2E_STEP(call)                                  \
    do {                                                \
        call;                                           \
        if (QTest::currentTestFailed()) return;         \
    } while (false)

struct LessonId {
    int book = 0, lesson = 0;
    bool operator==(const LessonId &o) const { return book == o.book && lesson == o.lesson; }
    bool operator<(const LessonId &o) const { return book != o.book ? book < o.book : lesson < o.lesson; }
};

// What the files must hold once the program has ended.
class Expected {
public:
    // The sentence records of every lesson of the user, as the templates
    // hold them, with every change of the sitting applied.
    QMap<LessonId, QList<lessons::SentenceFields>> lessons;
    // Settings keys ([section] key) and their stored values.
    QMap<QPair<QString, QString>, QString> settings;
    // The lessons studied (left or open at the end), for the review record.
    QList<LessonId> studied;
    // The automatic sign-in flag.
    QString autoSignIn = QStringLiteral("0");

    void setting(const QString &section, const QString &key, const QString &value)
    {
        settings[{section, key}] = value;
    }
    // The record of sentence k (from 1) of a lesson, to change.
    lessons::SentenceFields &record(const LessonId &l, int k) { return lessons[l][k - 1]; }
    void studiedLesson(const LessonId &l)
    {
        if (!studied.contains(l)) studied << l;
    }
};

class Sitting;

// A practice window as the sitting uses it. Adding a window to the sitting
// is one more entry of Visits() (Visits_helper.cpp).
struct Visit {
    QString caption;                  // its launcher on the main window: "句子"
    ImageButton *MainWindow::*launcher = nullptr;
    // The window while it is loaded, else nullptr.
    std::function<PracticeWindow *()> window;
    // The steps in the window, each of which may fail the test:
    std::function<void(Sitting &)> changeSetting; // notes the stored values in Expected
    std::function<void(Sitting &)> playTwo;       // two sentences to their end on the device
    std::function<void(Sitting &)> mainAction;    // notes what it stores in Expected
    // Goes on past the last sentence (or word): the window's next-lesson
    // step closes it and opens it again on the next lesson.
    std::function<void(Sitting &)> walkPastLast;
    // The window's previous-lesson step, where it has one: it closes and
    // opens again on the lesson before.
    std::function<void(Sitting &)> previousLesson;
    std::function<void(Sitting &)> moveOn;        // one sentence (or word) on, by hand
    std::function<void(Sitting &)> close;         // the window's own close
    // Where the window stands: its sentence (or word) number (none for a
    // window without one; then moveOn is not needed either), and the
    // settings key ([section] key) that keeps it for the next opening
    // (none for a window that keeps no place).
    std::function<int()> place;
    QPair<QString, QString> placeKey;
    // Where it stands when opened on a lesson for the first time; 1 when
    // not given.
    std::function<int(Sitting &)> firstPlace;
};

void SetSoundServer(testsupport::SoundServer *server);

// The practice windows, in the order the sitting uses them.
QList<Visit> Visits();

// How the sitting ends.
enum class Ending { CloseButton, TerminationSignal };

class Sitting {
public:
    // The demo course copied to a folder of its own, made the program folder.
    Sitting();
    ~Sitting();
    Sitting(const Sitting &) = delete;
    Sitting &operator=(const Sitting &) = delete;

    // Why the sitting can't run ("" when it can): no demo folder.
    QString unavailable() const { return m_unavailable; }
    // Why it is skipped ("" when it is not): no sound device.
    QString noSound() const;

    QString root() const;
    QString path(const QString &stored) const;
    static const QString User;
    QString userFile(const QString &relative) const;

    // ---- the run of the program (in this process) ----
    // Starts the program: the sign-in window, and a sign-in as User unless
    // it signs in by itself. The main window, or nullptr.
    MainWindow *start();
    MainWindow *main() const;
    int ended() const { return m_ended; }
    // The program's windows gone and its state reset.
    void stop();

    // The whole sitting, from the sign-in to the end. Every window is used
    // in turn and stepped to the next lesson (and back, where it can); then
    // every window is left at a place of its own (`places`), and the
    // program ends.
    void run(Ending ending);
    // The place each window was left at, by launcher caption.
    QMap<QString, int> places;

    // Opens a window by its launcher: the window, shown, the main window
    // hidden (fails the test otherwise).
    PracticeWindow *open(const Visit &v);
    // The main window shown again, the window gone.
    void verifyClosed(const Visit &v);
    // A lesson step of the window (`what`: "the next lesson"): afterwards
    // lesson `to` is open, and the window open again on its first place.
    void stepLesson(const Visit &v, const std::function<void(Sitting &)> &step, const LessonId &to,
                    const QString &what);
    // Where the window stands when opened on the open lesson for the first
    // time.
    int firstPlace(const Visit &v);

    // ---- the lesson sound on the device ----
    // Waits until `plays` more plays of a sentence have reached their end,
    // each heard up to the end of its segment.
    void waitForPlays(int plays);

    // ---- what the sitting did ----
    Expected expected;
    LessonId currentLesson() const;
    // The lesson after `l` among its book's lessons (the first after the
    // last), as the lesson steps go.
    LessonId nextLesson(const LessonId &l) const;

    // ---- the files afterwards ----
    // Every check of the files against `expected`; fails the test at the
    // first fault, naming it.
    void checkFiles();
    void checkSettings();
    void checkLessons();
    void checkReviewRecord();
    // No file but those of the demo folder and the new user's copies.
    void checkNothingLeftOver();

private:
    struct Play {
        double start = 0, end = 0; // the segment, seconds
        double heardTo = 0;        // where the sound was when its end was seen
    };
    void notePlay();
    QList<LessonId> bookLessons(int book) const;

    QTemporaryDir m_tmp;
    QString m_unavailable;
    QStringList m_demoFiles; // relative paths of the demo folder's files
    int m_ended = 0;
    std::unique_ptr<testsupport::ProgramSession> m_session;
    QList<Play> m_plays;
};

} // namespace e2e
