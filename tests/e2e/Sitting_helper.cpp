/*
 * Drives the program through a whole sitting on a temporary copy of the demo course and then
 * compares the files it left with what the sitting noted. The constructor makes the copy and fills
 * `expected` from the lesson templates; `run` starts the program, works through the windows given
 * by `Visits` and updates `expected` as it goes. Plays that end are collected by a signal in
 * `m_plays`, which `waitForPlays` reads. `checkFiles` belongs after `run`, when the program has
 * ended and its files are written. Failures are recorded in QtTest, so calls that can fail are
 * wrapped in E2E_STEP to stop the caller as well.
 */
#include "Sitting.h"
#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "app/OptionsPanel.h"
#include "app/TerminationSignals.h"
#include "core/SettingsStore.h"
#include "core/UserStore.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "playback/Playback.h"
#include "support/DemoFolder.h"
#include "support/SoundServer.h"
#include "windows/practicebase/PracticeWindow.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>
#include <csignal>
#include <unistd.h>

namespace e2e {

// Not ASCII on purpose of use: the name also becomes part of folder and file paths, so every user
// file of the sitting goes through such a path.
const QString Sitting::User = QStringLiteral("小明");

namespace {

// Not owned. E2E_MAIN sets it to an object on its own stack, and it stays null in a program that
// never calls `SetSoundServer`.
testsupport::SoundServer *s_server = nullptr;

// Relative paths of every file below `root`, hidden ones included.
QStringList FilesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
    // The iterator promises no order, so sorting keeps the lists, and the messages made from them,
    // the same from run to run.
    files.sort();
    return files;
}

QList<lessons::SentenceFields> Records(const QString &text)
{
    QList<lessons::SentenceFields> records;
    // Sentences are counted from 1 here but stored from 0 in the list, which is why
    // `Expected::record` takes k - 1.
    for (int k = 1, n = lessons::SentenceCount(text); k <= n; ++k)
        records << lessons::CutRecord(lessons::SentenceRecordAt(text, k));
    return records;
}

// "$" item "$" ... or "^" item "^" ...: the items.
QStringList MarkedItems(const QString &text, QChar mark)
{
    // Empty parts are skipped because the marks stand at both ends: "^a^b^" gives "a" and "b",
    // without an empty item before or after.
    return text.split(mark, Qt::SkipEmptyParts);
}

} // namespace

void SetSoundServer(testsupport::SoundServer *server)
{
    s_server = server;
}

// ---- the folder -------------------------------------------------------------------

Sitting::Sitting()
{
    // A constructor can't skip a test, so the reason is kept for `unavailable()`. After either
    // early return `expected` is empty, and the sitting must not be run.
    if (!m_tmp.isValid()) {
        m_unavailable = QStringLiteral("no temporary folder");
        return;
    }
    QString why;
    if (!testsupport::CopyDemoFolder(root(), &why)) {
        m_unavailable = why;
        return;
    }
    platform::SetProgramFolderForTests(root());
    // Taken before the program has run, so it holds the demo's own files and nothing a user has
    // made. `checkNothingLeftOver` relies on that.
    m_demoFiles = FilesBelow(root());
    // The lessons the new user gets copies of: the templates there are.
    for (int book = 1; book <= 4; ++book)
        for (int n : users::TemplateLessons(book)) {
            const QString file = path(QStringLiteral("\\book\\%1\\%2.knt").arg(book).arg(n));
            // The map sorts by book and then by lesson number, and the lesson steps and the titles
            // depend on that order. A listed lesson without a file gets no entry and so is not
            // expected in the user's folder.
            if (QFileInfo::exists(file)) expected.lessons[{book, n}] = Records(platform::LoadTextFile(file));
        }
}

QString Sitting::noSound() const
{
    // Asked apart from `unavailable()`, because the files may be complete on a machine that can't
    // play sound. The server, where there is one, words the reason.
    if (!QMediaDevices::defaultAudioOutput().isNull()) return QString();
    return s_server ? s_server->noDevice("output") : QStringLiteral("no sound output device");
}

Sitting::~Sitting()
{
    // The session must go first, while the program folder is still set and the temporary folder
    // still exists. `m_tmp` removes its folder only after this body has finished.
    stop();
    platform::SetProgramFolderForTests(QString());
}

QString Sitting::root() const
{
    return m_tmp.path() + QStringLiteral("/judou");
}

QString Sitting::path(const QString &stored) const
{
    return platform::ResolvePath(root(), stored);
}

QString Sitting::userFile(const QString &relative) const
{
    // `relative` starts without a backslash, as in "set.ini", because the separator is added here.
    // `path` itself is given stored paths that begin with one.
    return path(users::UserFolder(User) + QLatin1Char('\\') + relative);
}

// ---- the program ------------------------------------------------------------------

MainWindow *Sitting::start()
{
    // The new session is built before the assignment drops an old one, so `stop()` has to come
    // before a second start. The count is set to 0 afterwards, which also clears whatever the old
    // session added to it.
    m_session = std::make_unique<testsupport::ProgramSession>(true, &m_ended);
    m_ended = 0;
    SignInWindow *signIn = Forms::get<SignInWindow>();
    // With automatic sign-in the user is already signed in at this point, and the boxes must be
    // left alone.
    if (signIn && !signIn->signedIn()) {
        // A new name and no password: the user is made and signed in.
        signIn->show();
        signIn->userNameBox->setEditText(User);
        signIn->passwordBox->clear();
        QTest::mouseClick(signIn->signInButton, Qt::LeftButton);
    }
    MainWindow *m = Forms::find<MainWindow>();
    // Without a main window the sign-in has failed and null is returned. Otherwise the end of a
    // segment is noted from here on, which `waitForPlays` needs to make any progress.
    if (m)
        QObject::connect(&playback::Playback::instance(), &playback::Playback::segmentEnded,
                         &playback::Playback::instance(), [this] { notePlay(); });
    return m;
}

MainWindow *Sitting::main() const
{
    return Forms::find<MainWindow>();
}

void Sitting::stop()
{
    // May be called again when nothing is running, as the destructor does after an explicit stop.
    m_session.reset();
}

LessonId Sitting::currentLesson() const
{
    const MainWindow *m = main();
    // Without a main window this is book 0, lesson 0, which matches no lesson of the course, as
    // the books start at 1.
    return m ? LessonId{m->CurrentBook, m->CurrentLesson} : LessonId{};
}

QList<LessonId> Sitting::bookLessons(int book) const
{
    // The lessons come out in rising order because the map is sorted. `checkReviewRecord` uses a
    // lesson's position in this list to find its title.
    QList<LessonId> lessons;
    for (auto it = expected.lessons.cbegin(); it != expected.lessons.cend(); ++it)
        if (it.key().book == book) lessons << it.key();
    return lessons;
}

LessonId Sitting::nextLesson(const LessonId &l) const
{
    const QList<LessonId> lessons = bookLessons(l.book);
    const qsizetype at = lessons.indexOf(l);
    if (at < 0) return {};
    // Wraps round at the end of the book: with lessons 1, 2 and 3, lesson 3 is at 2, and (2 + 1) %
    // 3 = 0 gives lesson 1. A book with a single lesson leads back to itself.
    return lessons[(at + 1) % lessons.size()];
}

PracticeWindow *Sitting::open(const Visit &v)
{
    MainWindow *m = main();
    if (!m) {
        // QVERIFY returns without a value and can't be used in a function that returns a pointer.
        // The failure is recorded by hand, and E2E_STEP in the caller sees it.
        QTest::qFail("the main window is not there", __FILE__, __LINE__);
        return nullptr;
    }
    QTest::mouseClick(m->*v.launcher, Qt::LeftButton);
    PracticeWindow *w = v.window();
    const QString what = QStringLiteral("the launcher \"%1\"").arg(v.caption);
    if (!w || !w->isVisible()) {
        QTest::qFail(qPrintable(what + QStringLiteral(" opened no window")), __FILE__, __LINE__);
        return nullptr;
    }
    if (m->isVisible()) {
        QTest::qFail(qPrintable(what + QStringLiteral(" left the main window shown")), __FILE__, __LINE__);
        return nullptr;
    }
    return w;
}

void Sitting::verifyClosed(const Visit &v)
{
    // Looked at directly after the close, with no waiting, so the window has to be unloaded by the
    // time its close step returns.
    QVERIFY2(!v.window(), qPrintable(QStringLiteral("the window of \"%1\" is still loaded after its close").arg(v.caption)));
    QVERIFY2(main() && main()->isVisible(),
             qPrintable(QStringLiteral("the main window is not shown after \"%1\" closed").arg(v.caption)));
}

// ---- the sitting --------------------------------------------------------------------

void Sitting::run(Ending ending)
{
    MainWindow *m = start();
    QVERIFY2(m, "the new user did not sign in");
    QVERIFY(m->isVisible());
    // Signing in must have made the user's folder already, since the settings and lessons are
    // checked there at the end.
    QVERIFY2(QFileInfo::exists(userFile(QStringLiteral("set.ini"))), "no folder for the new user");

    // The learner wants to be signed in by itself next time.
    QTest::mouseClick(m->optionsButton, Qt::LeftButton);
    QVERIFY(m->optionsPanel->isVisible());
    QTest::mouseClick(m->optionsPanel->autoSignInBox, Qt::LeftButton);
    QVERIFY(m->optionsPanel->autoSignInBox->isChecked());
    expected.autoSignIn = QStringLiteral("1");
    QTest::mouseClick(m->optionsButton, Qt::LeftButton);

    // Every window in turn: used, then on to the next lesson (and back,
    // where the window has a step back), then closed.
    const QList<Visit> visits = Visits();
    for (const Visit &v : visits) {
        // Kept before the window is used, because the lesson steps change the current lesson and
        // both steps are checked against this one.
        const LessonId was = currentLesson();
        E2E_STEP(open(v));
        E2E_STEP(v.changeSetting(*this));
        E2E_STEP(v.playTwo(*this));
        E2E_STEP(v.mainAction(*this));
        E2E_STEP(stepLesson(v, v.walkPastLast, nextLesson(was), QStringLiteral("the next lesson")));
        // A lesson counts as studied once it is left. Repeats are ignored, so several windows on
        // one lesson still give one entry.
        expected.studiedLesson(was);
        // With a step back the window goes, say, 1, 2, 1 and has left lesson 2 as well, so both
        // are noted. Without one it stays on lesson 2, and the next window starts there.
        if (v.previousLesson) {
            E2E_STEP(stepLesson(v, v.previousLesson, was, QStringLiteral("the previous lesson")));
            expected.studiedLesson(nextLesson(was));
        }
        E2E_STEP(v.close(*this));
        E2E_STEP(verifyClosed(v));
    }

    // The lesson open at the end.
    const LessonId last = currentLesson();
    expected.studiedLesson(last);
    expected.setting(QStringLiteral("课程"), QStringLiteral("书本"), QString::number(last.book));
    expected.setting(QStringLiteral("课程"), QStringLiteral("课文"), QString::number(last.lesson));
    expected.setting(QStringLiteral("课程"), QStringLiteral("名称"), m->lessonTitleLabel->text());

    // Every window left at a place of its own on that lesson.
    for (qsizetype i = 0; i < visits.size(); ++i) {
        const Visit &v = visits[i];
        E2E_STEP(open(v));
        if (v.place) {
            // The bounds include i % 3, so the windows make 1, 2, 3, 1, ... moves: the window at i
            // = 4 makes 2. Neighbouring windows thus differ in how far they are moved on.
            for (qsizetype n = 0; n <= i % 3; ++n) E2E_STEP(v.moveOn(*this));
            // A window that keeps no place opens on its first one again.
            const bool kept = !v.placeKey.first.isEmpty();
            // Must be read before the close, while the window is loaded. A window that keeps no
            // place gets its first place here and no setting.
            places[v.caption] = kept ? v.place() : firstPlace(v);
            if (kept) expected.setting(v.placeKey.first, v.placeKey.second, QString::number(v.place()));
        }
        // Only the last window is left open for the signal. Its place is noted above, so the file
        // check also covers a window that never went through its own close step.
        if (ending == Ending::TerminationSignal && i == visits.size() - 1) {
            // The system ends the program while the window is open.
            app::ExitOnTerminationSignals();
            ::kill(::getpid(), SIGTERM);
            // The signal is handled through the event loop, so this keeps the loop running for up
            // to ten seconds until the end is counted.
            QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 10000);
            break;
        }
        E2E_STEP(v.close(*this));
        E2E_STEP(verifyClosed(v));
    }

    if (ending == Ending::CloseButton) {
        QTest::mouseClick(m->titleButtons[0], Qt::LeftButton);
        // The close button ends the program within the click, so the count is checked without
        // waiting.
        QCOMPARE(m_ended, 1);
    }
    // What is still loaded goes as at the end of the program's event loop.
    m_session->unloadAll();
    // Checked again after unloading, because the windows that go now must not count a second end.
    QCOMPARE(m_ended, 1);
}

void Sitting::stepLesson(const Visit &v, const std::function<void(Sitting &)> &step, const LessonId &to,
                         const QString &what)
{
    const QString where = QStringLiteral("%1 from \"%2\"").arg(what, v.caption);
    // The step closes this window, so the pointer serves for comparison and must not be followed
    // afterwards.
    PracticeWindow *before = v.window();
    E2E_STEP(step(*this));
    const LessonId now = currentLesson();
    // The lesson is checked before the window, so a step that went to the wrong lesson is reported
    // as such and not as a wrong place.
    QVERIFY2(now == to, qPrintable(where + QStringLiteral(" is lesson %1 of book %2, not %3").arg(now.lesson).arg(now.book).arg(to.lesson)));
    PracticeWindow *after = v.window();
    QVERIFY2(after && after != before && after->isVisible(), qPrintable(where + QStringLiteral(": the window is not open again")));
    QVERIFY2(!main()->isVisible(), qPrintable(where + QStringLiteral(": the main window is shown")));
    // Windows without a place have no such function, and calling an empty one would throw.
    if (v.place)
        QVERIFY2(v.place() == firstPlace(v),
                 qPrintable(where + QStringLiteral(": on sentence %1, not %2").arg(v.place()).arg(firstPlace(v))));
}

int Sitting::firstPlace(const Visit &v)
{
    return v.firstPlace ? v.firstPlace(*this) : 1;
}

// ---- sound ----------------------------------------------------------------------------

void Sitting::notePlay()
{
    // Runs inside the signal, so the position read is where the sound stood when the end was seen.
    // Read later it could belong to the next sentence.
    playback::Playback &pb = playback::Playback::instance();
    const playback::Segment s = pb.segment();
    m_plays << Play{s.start, s.end, pb.LessonPosition()};
}

void Sitting::waitForPlays(int plays)
{
    // Counted from the plays noted so far: with 3 noted and 2 wanted the target is 5, and entries
    // 3 and 4 are checked. A play that ended before this call does not count.
    const int target = int(m_plays.size()) + plays;
    // A sentence of the demo lasts a few seconds.
    QTRY_VERIFY2_WITH_TIMEOUT(m_plays.size() >= target,
                              qPrintable(QStringLiteral("%1 of %2 plays heard to their end").arg(m_plays.size()).arg(target)),
                              12000 * plays);
    for (qsizetype i = target - plays; i < target; ++i) {
        const Play &p = m_plays[i];
        QVERIFY2(p.end > p.start, qPrintable(QStringLiteral("an empty segment %1 s to %2 s").arg(p.start).arg(p.end)));
        // The end was seen where the listener had heard the sound up to
        // the segment's end, not at once.
        QVERIFY2(p.heardTo >= p.end - 0.05,
                 qPrintable(QStringLiteral("the play of %1 s to %2 s ended at %3 s").arg(p.start).arg(p.end).arg(p.heardTo)));
    }
}

// ---- the files ---------------------------------------------------------------------------

void Sitting::checkFiles()
{
    // Stops at the first check that fails, so a later message is never the result of an earlier
    // fault.
    E2E_STEP(checkSettings());
    E2E_STEP(checkLessons());
    E2E_STEP(checkReviewRecord());
    E2E_STEP(checkNothingLeftOver());
    // This file lies beside the user folders, not in one, and is compared as a whole text.
    QCOMPARE(platform::LoadTextFile(path(QStringLiteral("\\user\\userauto.sim"))), expected.autoSignIn);
}

void Sitting::checkSettings()
{
    // Every key as the template has it, but for what the sitting changed.
    SettingsStore templ, stored;
    // The program's own set.ini serves as the template, so the wanted values follow the demo
    // folder and need no list here.
    templ.readAll(path(QStringLiteral("\\set.ini")));
    stored.readAll(userFile(QStringLiteral("set.ini")));
    for (const Setting n : SettingsStore::all()) {
        const SettingKey &k = SettingsStore::key(n);
        // A key the sitting did not note must still have the template's value, so a setting
        // changed by accident fails as well.
        const QString want = expected.settings.value({k.section, k.key}, templ.value(n));
        QVERIFY2(stored.value(n) == want, qPrintable(QStringLiteral("set.ini [%1] %2 is \"%3\", not \"%4\"")
                                                         .arg(k.section, k.key, stored.value(n), want)));
    }
}

void Sitting::checkLessons()
{
    // Goes through all lessons of the user, not just the studied ones, so a change written to the
    // wrong lesson is found.
    for (auto it = expected.lessons.cbegin(); it != expected.lessons.cend(); ++it) {
        const LessonId l = it.key();
        const QString name = QStringLiteral("book %1 lesson %2").arg(l.book).arg(l.lesson);
        const QList<lessons::SentenceFields> stored = Records(platform::LoadTextFile(
            userFile(QStringLiteral("book\\%1\\%2.knt").arg(l.book).arg(l.lesson))));
        // Must come before the loop, which uses the same index in both lists.
        QVERIFY2(stored.size() == it->size(),
                 qPrintable(name + QStringLiteral(": %1 sentences, not %2").arg(stored.size()).arg(it->size())));
        for (qsizetype k = 0; k < stored.size(); ++k) {
            const lessons::SentenceFields &got = stored[k], &want = (*it)[k];
            const QString where = name + QStringLiteral(" sentence %1: ").arg(k + 1);
            // `qFail` records the failure but does not leave the function, so the result is handed
            // back for the caller to return on. The || chain then stops at the first field that
            // differs.
            auto same = [&](const char *field, const QString &a, const QString &b) {
                if (a != b)
                    QTest::qFail(qPrintable(where + QStringLiteral("%1 \"%2\", not \"%3\"").arg(QLatin1String(field), a, b)),
                                 __FILE__, __LINE__);
                return a == b;
            };
            if (!same("English", got.english, want.english) || !same("Chinese", got.chinese, want.chinese)
                || !same("scores", got.scores, want.scores) || !same("note", got.noteShown(), want.noteShown()))
                return;
            // The times are compared as numbers, so "1.5" and "1.500" are equal. A difference of
            // 0.0004 s passes and one of 0.001 s does not.
            for (int t = 0; t < 4; ++t)
                QVERIFY2(qAbs(got.times()[t] - want.times()[t]) < 0.0005,
                         qPrintable(where + QStringLiteral("time %1 is %2, not %3").arg(t + 1).arg(got.timeText[t], want.timeText[t])));
        }
    }
}

void Sitting::checkReviewRecord()
{
    const QString review = platform::LoadTextFile(userFile(QStringLiteral("review.sim")));
    const QStringList records = MarkedItems(review, QLatin1Char('^'));
    // Together with the search below, the equal count rules out records for lessons that were not
    // studied.
    QVERIFY2(records.size() == expected.studied.size(),
             qPrintable(QStringLiteral("%1 lessons in the review record, not %2:\n%3")
                            .arg(records.size()).arg(expected.studied.size()).arg(review)));
    for (const LessonId &l : expected.studied) {
        const QStringList titles =
            MarkedItems(platform::LoadTextFile(path(QStringLiteral("\\Title\\%1.knt").arg(l.book))), QLatin1Char('^'));
        // Titles carry no lesson number, so the lesson's position in its book picks the title: the
        // third lesson of the book takes titles[2]. The bounds are checked before the title is
        // used.
        const qsizetype at = bookLessons(l.book).indexOf(l);
        QVERIFY(at >= 0 && at < titles.size());
        // The closing "#" ends the title, so a title that is the beginning of a longer one is not
        // counted in the longer one's record.
        const QString head = QStringLiteral("第%1册 %2#").arg(l.book).arg(titles[at]);
        QVERIFY2(review.count(head) == 1, qPrintable(QStringLiteral("\"%1\" %2 times in the review record:\n%3")
                                                         .arg(head).arg(review.count(head)).arg(review)));
    }
}

void Sitting::checkNothingLeftOver()
{
    QStringList allowed = m_demoFiles;
    // Written with forward slashes because `FilesBelow` returns Qt's relative paths, unlike the
    // stored paths used elsewhere.
    const QString user = QStringLiteral("user/") + User + QLatin1Char('/');
    allowed << user + QStringLiteral("set.ini") << user + QStringLiteral("review.sim");
    // Every lesson is expected as a copy, opened or not, so a copy that was never made shows up as
    // missing.
    for (auto it = expected.lessons.cbegin(); it != expected.lessons.cend(); ++it)
        allowed << user + QStringLiteral("book/%1/%2.knt").arg(it.key().book).arg(it.key().lesson);
    const QStringList files = FilesBelow(root());
    QStringList extra, missing;
    for (const QString &f : files)
        if (!allowed.contains(f)) extra << f;
    // The other direction: it finds demo files that the program removed or renamed as well as user
    // files it failed to write.
    for (const QString &f : std::as_const(allowed))
        if (!files.contains(f)) missing << f;
    QVERIFY2(extra.isEmpty(), qPrintable(QStringLiteral("files left beside ours:\n") + extra.join(QLatin1Char('\n'))));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("files gone:\n") + missing.join(QLatin1Char('\n'))));
}

} // namespace e2e
