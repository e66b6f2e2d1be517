#pragma once
#include "app/Hub.h"
#include "core/SettingsStore.h"
#include "dictionary/Dictionary.h"
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include "platform/TextFile.h"
#include <QPixmap>
#include <QString>

class QLabel;
class QLineEdit;
class ImageButton;
namespace app { class OptionsPanel; }

// The main window: the hub of the program. It is loaded once, when a learner
// has signed in, and lives until the program ends. It holds the state that
// all windows share (public members below, named as every window names
// them), the settings store, the lesson chooser button, the mode launchers,
// the options panel and the title-bar buttons.
class MainWindow : public VbForm {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // ---- Shared state -------------------------------------------------------
    // The segment state of the engines (kv1, kv2, rv1, rv2, PlayNum, rPlayNum),
    // SoundIndex, AmericanPath and WmpEnable live in playback::Playback.
    QString systemSoundsFolder;            // folder of the system sounds ("\media\type.wav" ...)
    int CurrentBook = 0;       // 1-4 the course volumes, 5-12 further courses
    int CurrentLesson = 0;
    qint16 tipsPage = 0;      // tips page of the open practice window
    int translationDisplayMode = 0;               // display mode of the translation window
    QString phraseList;               // phrase list, "\ab.scc"
    QString lessonText;             // lesson text of the current lesson
    dictionary::Dictionary dictionary; // dictionary, "\dkl.ocb"
    int newWordsAutomatic = 0;               // new-word window: 1 automatic, 0 manual
    bool newWordsMeaningDelayed = false;          // new-word window: delayed meaning
    QString sentenceSpellingBoxFlag;               // sentence window: spelling box flag ("0" closed)

    // ---- Settings -----------------------------------------------------------
    // The 78 values of the user's set.ini, each reached by its name.
    SettingsStore settings;

    // One key of an INI file ("" when the file, section or key is missing).
    static QString readIniValue(const QString &AppName, const QString &KeyName, const QString &FileName);
    // Real path of the user's set.ini, fixed at start-up.
    QString iniPath() const { return m_iniPath; }
    // The folder the options panel looks in for engine components.
    QString systemFolder() const { return m_systemFolder; }

    // ---- Lesson file and shutdown --------------------------------------------
    // Real path of the user's copy of a lesson (the current one by default).
    QString LessonFile() const { return LessonFile(CurrentBook, CurrentLesson); }
    QString LessonFile(int book, int lesson) const;
    // Saves lessonText to the lesson file of CurrentBook/CurrentLesson, as held
    // and atomically. An empty lessonText (the file was missing at the start),
    // one that still holds the text as read or last saved, or one read from
    // a file with bytes that are no character (kept as it is, the learner
    // told when the lesson opened) writes nothing; a file that cannot be
    // written is named in a message and false returned.
    bool SaveLesson();
    // The orderly exit: the windows above this one unloaded (a practice
    // window writes its settings and its text back), the sign-in flag, the
    // open lesson into [课程], all 78 keys to set.ini, the review record,
    // then the unload (lesson saved, program ended). Every way of ending
    // the program runs these steps.
    void exitProgram();

    // Course title of CurrentBook (lessons::CourseTitle) into courseTitleLabel.
    void showCourseTitle();

    // Engine, voice, speed and auto-next box: asks for the engine start
    // (app::Hub::engineStartDue).
    void StartEngine();

    // ---- Opening another lesson -----------------------------------------------
    // Opens lesson `lesson` of CurrentBook, titled `title` (the chooser's
    // selection): CurrentLesson, the title and book labels, every stored
    // practice position back to "1", the lesson text into lessonText, the engine
    // reopened on its recording, the main window shown. False, after a
    // message, when the lesson's file is missing: nothing changes then.
    bool OpenLesson(int lesson, const QString &title);
    // The choice is given up: CurrentBook back to the open lesson's book and
    // the main window shown again.
    void KeepOpenLesson();

    using MiniFonts = app::MiniFonts;

    // ---- Controls -------------------------------------------------------------
    QLabel *lessonTitleLabel = nullptr;   // title of the current lesson
    QLabel *courseTitleLabel = nullptr;   // course title
    QLabel *bookNumberLabel = nullptr;   // current book number
    ImageButton *chooseLessonButton = nullptr;  // "选课"
    ImageButton *sentenceButton = nullptr;  // "句子"
    ImageButton *newWordsButton = nullptr; // "生词"
    ImageButton *fullTextButton = nullptr;  // "全文"
    ImageButton *translationButton = nullptr; // "互译"
    ImageButton *fillInButton = nullptr;  // "填空"
    ImageButton *dictationButton = nullptr; // "听写"
    ImageButton *miniBarButton = nullptr;  // "迷你"
    ImageButton *optionsButton = nullptr; // "选项"
    ImageButton *moreButton = nullptr;  // "更多"
    ControlArray<ImageButton> titleButtons; // title bar: (0) close, (1) minimise
    QWidget *focusHolder = nullptr;  // hidden box of the settings holders
    app::OptionsPanel *optionsPanel = nullptr; // options panel, hidden until "选项"
    QLineEdit *programFolderBox = nullptr;   // program folder path, brought in by Space

    // ---- Event procedures -------------------------------------------------------
    void formLoad() override;
    void formUnload(bool &cancel) override;
    void chooseLesson();          // "选课": save, then the lesson chooser (not after a failed save)
    void titleButtonClicked(int index); // 0 close (ExitMain), 1 minimise
    // Mode launchers: each asks for its practice window (app::Hub).
    void openSentenceWindow();          // "句子"
    void openNewWordsWindow();         // "生词"
    void openFullTextWindow();          // "全文"
    void openTranslationWindow();         // "互译"
    void openFillInWindow();          // "填空"
    void openDictationWindow();         // "听写"
    void openMiniBar();          // "迷你"
    void showOptionsPanel();
    void openHomePage();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    bool handleKey(int key);
    // The saving part of ExitMain; every step runs even when an earlier one
    // failed, so one unwritable file does not cost the others.
    void writeBack();
    // Everything a sitting leaves: the windows above hand back what they
    // hold, the settings and the lesson are written, the review record
    // after them.
    void saveSitting();
    // Unloads every window loaded after this one, before anything is saved.
    void closeWindowsAbove();
    void onQuitRequest();
    // Reads a lesson file into lessonText (as LoadTextFileOrUtf8 reads it)
    // and the symbol fonts of an RTF one, and notes it as the stored text; tells the learner of one that is
    // there and can't be read, and of one that is damaged (read with
    // replaced bytes, never written back).
    void loadLesson(const QString &path);

    QString m_iniPath;
    QString m_lessonAsStored; // lessonText as the lesson file holds it
    platform::SymbolFonts m_lessonSymbolFonts; // the symbol fonts of an RTF lesson file, named again when it is saved
    bool m_lessonFileKept = false; // the lesson file read with replaced bytes: never written
    QPixmap m_skin; // "\Bitmap\skin_main.png" when the program folder has it
    QString m_systemFolder;
    bool m_exiting = false;       // ExitMain is running
    bool m_quitSaved = false;     // the sitting is saved: nothing more to write on the way out
    bool m_unloading = false;
};
