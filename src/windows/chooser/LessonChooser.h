#pragma once
#include "platform/ControlArray.h"
#include "platform/Forms.h"
#include <QPixmap>
#include <QStringList>

class QLabel;
class QListWidget;
class ImageButton;
class VbTimer;

// The lesson chooser: the learner picks a course and one of its lessons.
// Loading it records the current lesson for review, fills the list with the
// titles of the current book, selects the current lesson and hides the main
// window; SelectLesson opens the selected lesson, cancel goes back to the
// lesson that was open. The next- and previous-lesson steps of the practice
// windows load it without showing it, move the list's selection and call
// SelectLesson.
class LessonChooser : public VbForm {
    Q_OBJECT
public:
    explicit LessonChooser(QWidget *parent = nullptr);
    void formLoad() override;

    // Opens the lesson at the list's selection: CurrentLesson, the title and
    // book labels, every stored practice position back to "1", the lesson
    // text into lessonText, the engine reopened on its recording, the main window
    // shown and the chooser unloaded. Returns false and changes nothing when
    // nothing is selected, or when the lesson's file is missing (after its
    // message); the chooser then stays loaded.
    bool SelectLesson();
    // "取消" and the close button: CurrentBook back to the open lesson's book,
    // the main window shown, the chooser unloaded.
    void Cancel();
    // A click on course entry i (book i + 1).
    void ChooseCourse(int i);

    // The list's selection, as the next-lesson steps move it: -1 when
    // nothing is selected; a position the list can't take is ignored.
    int ListIndex() const;
    void setListIndex(int index);
    int ListCount() const;

    // Controls.
    QLabel *titleLabel = nullptr;            // "选择课程"
    ControlArray<ImageButton> titleButtons;  // (0) close, (4) minimise
    QWidget *listFrame = nullptr;         // box that clips the list
    QListWidget *lessonList = nullptr;        // lesson titles
    ImageButton *okButton = nullptr;     // "确定"
    ImageButton *cancelButton = nullptr;     // "取消"
    QLabel *coursePictures[12] = {};             // course pictures
    QLabel *courseCaptions[12] = {};             // course captions
    VbTimer *doubleClickTimer = nullptr;           // opens a double-clicked lesson

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadLessonTitles();
    void markCourse(int current);
    void focusList();
    QPixmap m_skin;   // "\Bitmap\skin_window.png" when the program folder has it
};
