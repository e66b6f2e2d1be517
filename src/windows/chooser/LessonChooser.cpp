/*
 * Builds the lesson chooser and carries the learner's choice to MainWindow. The chosen book is
 * kept in MainWindow::CurrentBook, not here: ChooseCourse writes it, and LoadLessonTitles and
 * SelectLesson read it back, so it must be set before titles are loaded or a lesson is opened.
 * Double click and the confirm button both end in SelectLesson, which unloads the form only when
 * the lesson opened; Cancel unloads it in either case.
 */
#include "windows/chooser/LessonChooser.h"
#include "lessons/Courses.h"
#include "app/Hub.h"
#include "lessons/TitleList.h"
#include "app/MainWindow.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include "platform/VbTimer.h"
#include "playback/Playback.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using lessons::kCourseCount;

namespace {

constexpr int kWidth = 780, kHeight = 555;
constexpr int kBand = 30;       // painted title bar
constexpr int kFooter = 500;    // top of the painted bottom band
constexpr int kSide = 172;      // width of the painted course column
const QRect kListBox(184, 38, 588, 457);

// Pixel positions in the window. A caption has no left of its own, as it is worked out from the
// picture's.
struct Entry { int picLeft, picTop, captionTop; };
// Course entry i stands for book i + 1. Books 1 to 4 take the free places
// of the second column, under the entries of books 11 and 8. A caption sits
// centred under its picture, no lower than the picture below it.
const Entry kEntries[kCourseCount] = {
    {102, 190, 238},   // 第一册
    {102, 266, 313},   // 第二册
    {102, 342, 389},   // 第三册
    {102, 418, 465},   // 第四册
    {23, 38, 84},      // book 5
    {23, 114, 161},    // book 6
    {23, 190, 238},    // book 7
    {102, 114, 161},   // book 8
    {23, 266, 312},    // book 9
    {23, 342, 390},    // book 10
    {102, 38, 84},     // book 11
    {23, 418, 463},    // book 12
};
// The height just fits the tightest gap: the caption of book 1 starts at 238 and ends at 266,
// where the picture of book 2 begins. A taller caption would cover the picture below it.
constexpr int kCaptionWidth = 76, kCaptionHeight = 28;
constexpr int kPicture = 49;

QFont chooserFont()
{
    QFont f(QStringLiteral("新宋体"));
    f.setPointSizeF(9);
    return f;
}

} // namespace

LessonChooser::LessonChooser(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("选择课程"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);

    // The program folder's window skin when it has one (blue title bar with
    // the maximise glyph, light body, bottom band), the painted look else.
    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_window.png"));

    // The painted look needs the width given by SealWidth plus 20 pixels before the title; the
    // skin needs only a small margin.
    const int titleLeft = m_skin.isNull() ? look::SealWidth(kBand) + 20 : 12;
    titleLabel = look::MakeLabel(this, QStringLiteral("选择课程"), QRect(titleLeft, 0, 160, kBand), 10.5, Qt::white, true);
    titleLabel->setObjectName(QStringLiteral("Label2"));
    // Presses on the title pass through to the window, whose mousePressEvent drags it.
    titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Title-bar buttons: (0) close at the right end, (4) minimise; the skin
    // paints the maximise glyph between them.
    auto titleButton = [this](ImageButton *b, const QString &picture, const QString &glyph,
                              look::Face face, int left) {
        const QPixmap strip = ui::LoadPicture(picture);
        // The strip holds five button pictures of equal width side by side. One that can't be
        // divided evenly, or that comes without the window skin, is not used and the button is
        // drawn with its glyph.
        if (!m_skin.isNull() && !strip.isNull() && strip.width() % 5 == 0) {
            b->setPicture(strip, 5);
            b->setGeometry(left, 0, strip.width() / 5, strip.height());
        } else {
            b->setCaption(glyph);
            b->setGeometry(left, 3, 30, 24);
            look::StyleButton(b, face);
        }
    };
    auto *close = new ImageButton(this);
    close->setObjectName(QStringLiteral("Command7"));
    close->setToolTip(QStringLiteral("关闭"));
    titleButton(close, QStringLiteral("\\Bitmap\\title_close.png"), QStringLiteral("✕"),
                look::Face::TitleBarClose, m_skin.isNull() ? kWidth - 36 : 749);
    // The close button is the array's template, and load(4) below makes the minimise button
    // through this factory.
    titleButtons.setTemplate(close, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *minimise = titleButtons.load(4);
    minimise->setToolTip(QStringLiteral("最小化"));
    titleButton(minimise, QStringLiteral("\\Bitmap\\title_min.png"), QStringLiteral("—"),
                look::Face::TitleBar, m_skin.isNull() ? kWidth - 68 : 709);
    minimise->show();
    connect(close, &ImageButton::clicked, this, &LessonChooser::Cancel);
    connect(minimise, &ImageButton::clicked, this, [this] { showMinimized(); });

    listFrame = new QWidget(this);
    listFrame->setObjectName(QStringLiteral("Picture1"));
    listFrame->setGeometry(kListBox);
    lessonList = new QListWidget(listFrame);
    lessonList->setObjectName(QStringLiteral("List1"));
    // One pixel larger than its frame on every side, so the frame clips the list's outer edge.
    lessonList->setGeometry(-1, -1, kListBox.width() + 2, kListBox.height() + 2);
    lessonList->setFont(chooserFont());
    lessonList->setFrameShape(QFrame::NoFrame);
    // The rows share one height, so the view needs to measure only one of them.
    lessonList->setUniformItemSizes(true);
    lessonList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The selection takes the colour of the title bar.
    const bool skinned = !m_skin.isNull();
    lessonList->setStyleSheet(QStringLiteral(
        "QListWidget { background: %1; color: %2; outline: 0; }"
        "QListWidget::item { padding: 4px 8px; border-bottom: 1px solid %3; }"
        "QListWidget::item:hover { background: %4; }"
        "QListWidget::item:selected { background: %5; color: white; }")
                             .arg(skinned ? "#ffffff" : "#fffefa", look::Ink().name(),
                                  skinned ? "#e8eef6" : "#f1ebdf", skinned ? "#edf2f9" : "#f3eee3",
                                  skinned ? "#3d72ad" : look::Accent().name()));
    // The lesson isn't opened from inside this signal: SelectLesson unloads the form, and the
    // timer lets the list finish with its mouse event first. The timer is created at the end of
    // the constructor, before a click can arrive.
    connect(lessonList, &QListWidget::itemDoubleClicked, this, [this] { doubleClickTimer->setEnabled(true); });

    okButton = new ImageButton(this, QStringLiteral("确定"));
    okButton->setObjectName(QStringLiteral("Command1"));
    okButton->setGeometry(544, 512, 91, 29);
    look::SkinButton(okButton, QStringLiteral("\\Bitmap\\button.png"), look::Face::Primary);
    // The result is dropped, since on false the chooser just stays open for another choice.
    connect(okButton, &ImageButton::clicked, this, [this] { SelectLesson(); });
    cancelButton = new ImageButton(this, QStringLiteral("取消"));
    cancelButton->setObjectName(QStringLiteral("Command2"));
    cancelButton->setGeometry(660, 512, 91, 29);
    look::SkinButton(cancelButton, QStringLiteral("\\Bitmap\\button.png"), look::Face::Quiet);
    connect(cancelButton, &ImageButton::clicked, this, &LessonChooser::Cancel);

    for (int i = 0; i < kCourseCount; ++i) {
        const Entry &e = kEntries[i];
        auto *pic = new QLabel(this);
        pic->setObjectName(QStringLiteral("Image1"));
        pic->setProperty("index", i);
        pic->setGeometry(e.picLeft, e.picTop, kPicture, kPicture);
        // A picture file of another size is scaled to the square of the entry.
        pic->setScaledContents(true);
        pic->setCursor(Qt::PointingHandCursor);
        pic->installEventFilter(this);
        coursePictures[i] = pic;

        auto *cap = new QLabel(lessons::CourseCaption(i + 1), this);
        cap->setObjectName(QStringLiteral("Label1"));
        cap->setProperty("index", i);
        // Centres the wider caption on the picture: for a picture at 102 the left is 102 + 24 - 38
        // = 88. The two columns' captions start at 9 and 88, so with a width of 76 they don't
        // touch.
        cap->setGeometry(e.picLeft + kPicture / 2 - kCaptionWidth / 2, e.captionTop, kCaptionWidth, kCaptionHeight);
        cap->setFont(chooserFont());
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setWordWrap(true);
        cap->setCursor(Qt::PointingHandCursor);
        cap->installEventFilter(this);
        courseCaptions[i] = cap;
    }

    doubleClickTimer = new VbTimer(this, QStringLiteral("Timer1"));
    doubleClickTimer->setInterval(100);
    doubleClickTimer->onTimer = [this] {
        // Stopped first, so that one double click gives one attempt. Left running, the timer would
        // call SelectLesson again every 100 ms when the lesson could not be opened.
        doubleClickTimer->setEnabled(false);
        SelectLesson();
    };
}

void LessonChooser::formLoad()
{
    // Scaling comes before centring, which uses the window's width and height.
    setScaleFactor(platform::ScaleForDpi(this, false));
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));

    MainWindow *main = Forms::find<MainWindow>();
    // The lesson being left enters the review record.
    emit app::Hub::instance().reviewDue();
    // Without a main window the book is 0, and markCourse(-1) then marks no course.
    const int book = main ? main->CurrentBook : 0;
    markCourse(book - 1);
    // The titles must be in the list before setListIndex, which checks the index against their
    // count.
    LoadLessonTitles();
    if (main) {
        // A position past the end is ignored, which leaves the first row selected by
        // LoadLessonTitles; -1 clears the selection.
        setListIndex(lessons::ListIndexOfLesson(book, main->CurrentLesson));
        // The title of the open lesson follows its list entry; a book
        // without a title list keeps the title it has.
        if (QListWidgetItem *item = lessonList->currentItem()) main->lessonTitleLabel->setText(item->text());
        main->setVisible(false);
    }
}

// Takes the zero-based entry, one less than the book number. All entries are reset before the
// current one is marked, so no earlier mark survives, and a value out of range leaves them all
// plain.
void LessonChooser::markCourse(int current)
{
    const QPixmap book = ui::LoadPicture(QStringLiteral("\\Bitmap\\book.jpg"));
    const QPixmap currentBook = ui::LoadPicture(QStringLiteral("\\Bitmap\\curbook.jpg"));
    for (int i = 0; i < kCourseCount; ++i) coursePictures[i]->setPixmap(book);
    if (current >= 0 && current < kCourseCount) coursePictures[current]->setPixmap(currentBook);
    for (int i = 0; i < kCourseCount; ++i) {
        QFont f = courseCaptions[i]->font();
        f.setBold(i == current);
        courseCaptions[i]->setFont(f);
    }
}

void LessonChooser::LoadLessonTitles()
{
    MainWindow *main = Forms::find<MainWindow>();
    lessonList->clear();
    lessonList->addItems(lessons::LoadTitleList(main ? main->CurrentBook : 0));
    // A book with titles starts with a selection, so the confirm button works at once; an empty
    // list leaves ListIndex at -1.
    if (lessonList->count() > 0) lessonList->setCurrentRow(0);
}

int LessonChooser::ListIndex() const
{
    // Qt keeps the current item apart from the selection, so a row can be current without being
    // selected. Such a row counts as no choice.
    return lessonList->currentItem() && lessonList->currentItem()->isSelected() ? lessonList->currentRow() : -1;
}

void LessonChooser::setListIndex(int index)
{
    if (index < -1 || index >= lessonList->count()) return;
    if (index == -1) {
        lessonList->setCurrentRow(-1);
        // Clears the selection as well as the current row, so that ListIndex gives -1.
        lessonList->clearSelection();
        return;
    }
    lessonList->setCurrentRow(index);
    lessonList->scrollToItem(lessonList->currentItem(), QAbstractItemView::PositionAtCenter);
}

int LessonChooser::ListCount() const
{
    return lessonList->count();
}

// Switches the list to another book without opening a lesson. Indexes outside the course entries
// are ignored.
void LessonChooser::ChooseCourse(int i)
{
    if (i < 0 || i >= kCourseCount) return;
    markCourse(i);
    // The book changes in the main window at once, before a lesson is chosen. That is why Cancel
    // has to call KeepOpenLesson and can't just close the form.
    if (MainWindow *main = Forms::find<MainWindow>()) main->CurrentBook = i + 1;
    LoadLessonTitles();
    focusList();
}

bool LessonChooser::SelectLesson()
{
    MainWindow *main = Forms::find<MainWindow>();
    const int index = ListIndex();
    if (!main || index < 0) return false;
    // The list row is turned into a lesson number by the book's own numbering, so the two must not
    // be used for each other.
    const int lesson = lessons::LessonAtListIndex(main->CurrentBook, index);
    // The title is read from the item while the list still exists, before the form is unloaded.
    if (!main->OpenLesson(lesson, lessonList->item(index)->text())) return false;
    Forms::Unload(this);
    return true;
}

void LessonChooser::Cancel()
{
    if (MainWindow *main = Forms::find<MainWindow>()) main->KeepOpenLesson();
    Forms::Unload(this);
}

void LessonChooser::focusList()
{
    // Covers a call made before the constructor has created the list.
    if (lessonList) lessonList->setFocus();
}

void LessonChooser::resizeEvent(QResizeEvent *e)
{
    VbForm::resizeEvent(e);
    // The list takes the focus back after a resize, as it does when the window is shown, so the
    // arrow keys keep moving the selection.
    focusList();
}

void LessonChooser::showEvent(QShowEvent *e)
{
    VbForm::showEvent(e);
    focusList();
}

bool LessonChooser::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a double click arrives as its own event type, so both types have to be
    // held back here.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A course entry takes its own press: passed on to the window body
        // it would start a window move, and the desktop would then keep the
        // release that makes the click.
        for (int i = 0; i < kCourseCount; ++i)
            if (watched == coursePictures[i] || watched == courseCaptions[i]) return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // A release outside the entry that took the press is no click.
        if (w && w->rect().contains(me->position().toPoint())) {
            for (int i = 0; i < kCourseCount; ++i) {
                if (watched == coursePictures[i] || watched == courseCaptions[i]) {
                    ChooseCourse(i);
                    return true;
                }
            }
        }
    }
    return VbForm::eventFilter(watched, event);
}

void LessonChooser::mousePressEvent(QMouseEvent *e)
{
    // The window has no system frame, so a press on its free area is the way to move it.
    platform::DragWindow(this);
    e->accept();
}

void LessonChooser::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_skin.isNull()) {
        // The skin is stretched to the window's present size.
        p.drawPixmap(rect(), m_skin);
    } else {
        look::PaintWindow(p, rect(), kBand, QString());
        // The course column and the bottom band.
        const QRect side(1, kBand + 1, kSide, kFooter - kBand - 1);
        // The column covers rows 31 to 499: it starts under the title bar and stops just above the
        // bottom band at 500.
        p.fillRect(side, QColor(0xf3, 0xed, 0xe1));
        // Leaves one pixel free at the left, right and bottom for the window's edge.
        const QRect footer(1, kFooter, width() - 2, height() - kFooter - 1);
        p.fillRect(footer, QColor(0xf1, 0xea, 0xdc));
        p.setPen(QPen(look::PaperEdge(), 1));
        p.drawLine(footer.topLeft(), footer.topRight());
        p.drawLine(side.topRight(), QPoint(side.right(), kFooter));
    }

    // The frame one pixel outside the list box.
    p.setPen(QPen(QColor(175, 190, 209), 1));
    p.setBrush(Qt::NoBrush);
    const QRect box = listFrame->geometry();
    // With a one-pixel pen drawRect reaches one pixel past the rectangle's right and bottom, so
    // only the left and top are moved out. The list box spans 184 to 771 across, and the frame's
    // sides fall on 183 and 772.
    p.drawRect(box.adjusted(-1, -1, 0, 0));
}
