#pragma once
#include "TestSupport.h"
#include "support/ProgramSession.h"
#include <QString>

class MainWindow;
class LessonChooser;

// A program folder for the lesson chooser: the default user on book 1,
// lesson 3, title lists of books 1 (lessons 1, 3, 5) and 2 (lessons 1 to 3),
// the user's lesson files and recordings (British for all but book 2
// lesson 3; American II-01 and II-02), the stored practice positions at "7".
namespace choosertest {

QString Title(int book, int lesson);
QString Lesson(int book, int lesson);

class Folder {
public:
    Folder();
    ~Folder();
    // A key of the user's set.ini, before the start.
    void setKey(const QString &section, const QString &key, const QString &value);
    // Real path of a file of the user's folder ("review.sim", "book\1\5.knt").
    QString userFile(const QString &relative) const;
    TempProgramFolder dir;
    int ended = 0;
    // Last, so that the windows go before the folder.
    testsupport::ProgramSession session{true, &ended};
};

// Signs the default user in; the main window.
MainWindow *StartMain();
// The main window started and "选课" pressed: the chooser.
LessonChooser *OpenChooser();

} // namespace choosertest
