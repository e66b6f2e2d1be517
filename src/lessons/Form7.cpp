/*
 * Lets the learner pick a book and one of its lessons, and opens that lesson in Form6. Form6 is
 * hidden while the chooser is up, and both ways out, SelectLesson and Cancel, show it again and
 * unload this form. A click on a book changes Form6's CurrentBook at once, because the title list
 * is loaded from it. Form6's Label5 keeps the number of the open book until a lesson is really
 * opened, so Cancel can put CurrentBook back from it.
 */
#include "Form7.h"
#include "Courses.h"
#include "Form11.h"
#include "TitleList.h"
#include "app/Form6.h"
#include "app/Look.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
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
// The list box ends at x 772 and y 495, which leaves 8 pixels to the right edge of the window and
// 5 to the bottom band.
const QRect kListBox(184, 38, 588, 457);

struct Entry { int picLeft, picTop; QRect caption; };
// Course entry i stands for book i + 1. Books 1 to 4 take the free places
// of the second column, under the entries of books 11 and 8. Captions are
// two lines high at most, so that none reaches the picture below it.
const Entry kEntries[kCourseCount] = {
    {102, 190, QRect(96, 238, 62, 28)},   // 第一册
    {102, 266, QRect(96, 313, 62, 28)},   // 第二册
    {102, 342, QRect(96, 389, 62, 28)},   // 第三册
    {102, 418, QRect(96, 465, 62, 28)},   // 第四册
    {23, 38, QRect(8, 84, 84, 28)},       // book 5
    {23, 114, QRect(8, 161, 88, 28)},     // book 6
    {23, 190, QRect(27, 238, 62, 28)},    // book 7
    {102, 114, QRect(107, 161, 62, 28)},  // book 8
    {23, 266, QRect(26, 312, 62, 28)},    // book 9
    {23, 342, QRect(25, 390, 62, 28)},    // book 10
    {102, 38, QRect(106, 84, 55, 28)},    // book 11
    {23, 418, QRect(26, 463, 55, 28)},    // book 12
};
constexpr int kPicture = 49;

QFont chooserFont()
{
    QFont f(QStringLiteral("新宋体"));
    f.setPointSizeF(9);
    return f;
}

} // namespace

Form7::Form7(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("选择课程"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(kWidth, kHeight);

    Label2 = new QLabel(QStringLiteral("选择课程"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = Label2->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(10.5);
    Label2->setFont(titleFont);
    QPalette titlePalette = Label2->palette();
    titlePalette.setColor(QPalette::WindowText, Qt::white);
    Label2->setPalette(titlePalette);
    const int seal = look::SealWidth(kBand) + 20;
    Label2->setGeometry(seal, 0, 160, kBand);
    // Presses on the title fall through to the form, whose mousePressEvent drags the window.
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *close = new ImageButton(this, QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("Command7"));
    close->setGeometry(kWidth - 36, 3, 30, 24);
    close->setToolTip(QStringLiteral("关闭"));
    look::StyleButton(close, look::Face::TitleBarClose);
    Command7.setTemplate(close, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *minimise = Command7.load(4);
    minimise->setCaption(QStringLiteral("—"));
    minimise->setGeometry(kWidth - 68, 3, 30, 24);
    minimise->setToolTip(QStringLiteral("最小化"));
    look::StyleButton(minimise, look::Face::TitleBar);
    minimise->show();
    connect(close, &ImageButton::clicked, this, &Form7::Cancel);
    connect(minimise, &ImageButton::clicked, this, [this] { showMinimized(); });

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(kListBox);
    List1 = new QListWidget(Picture1);
    List1->setObjectName(QStringLiteral("List1"));
    // The list reaches one pixel past Picture1 on every side (590 by 459 in a box of 588 by 457),
    // so the parent clips its outermost pixels.
    List1->setGeometry(-1, -1, kListBox.width() + 2, kListBox.height() + 2);
    List1->setFont(chooserFont());
    List1->setFrameShape(QFrame::NoFrame);
    List1->setUniformItemSizes(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setStyleSheet(QStringLiteral(
        "QListWidget { background: #fffefa; color: %1; outline: 0; }"
        "QListWidget::item { padding: 4px 8px; border-bottom: 1px solid #f1ebdf; }"
        "QListWidget::item:hover { background: #f3eee3; }"
        "QListWidget::item:selected { background: %2; color: white; }")
                             .arg(look::Ink().name(), look::Accent().name()));
    // The lesson is opened from Timer1's tick and not from here, because SelectLesson unloads the
    // form while the list would still be inside its own double-click handling.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Timer1->setEnabled(true); });

    Command1 = new ImageButton(this, QStringLiteral("确定"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(544, 512, 91, 29);
    look::StyleButton(Command1, look::Face::Primary);
    connect(Command1, &ImageButton::clicked, this, [this] { SelectLesson(); });
    Command2 = new ImageButton(this, QStringLiteral("取消"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(660, 512, 91, 29);
    look::StyleButton(Command2, look::Face::Quiet);
    connect(Command2, &ImageButton::clicked, this, &Form7::Cancel);

    // Index i is shared by the picture, its caption and kEntries, and stands for book i + 1. Both
    // labels report to eventFilter, so a click on either one chooses the course.
    for (int i = 0; i < kCourseCount; ++i) {
        const Entry &e = kEntries[i];
        auto *pic = new QLabel(this);
        pic->setObjectName(QStringLiteral("Image1"));
        pic->setProperty("index", i);
        pic->setGeometry(e.picLeft, e.picTop, kPicture, kPicture);
        pic->setScaledContents(true);
        pic->setCursor(Qt::PointingHandCursor);
        pic->installEventFilter(this);
        Image1[i] = pic;

        auto *cap = new QLabel(lessons::CourseCaption(i + 1), this);
        cap->setObjectName(QStringLiteral("Label1"));
        cap->setProperty("index", i);
        cap->setGeometry(e.caption);
        cap->setFont(chooserFont());
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setWordWrap(true);
        cap->setCursor(Qt::PointingHandCursor);
        cap->installEventFilter(this);
        Label1[i] = cap;
    }

    Timer1 = new VbTimer(this, QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->onTimer = [this] {
        // The timer is stopped first, making it a single shot: SelectLesson can wait in a message
        // box, and a timer still running could tick again meanwhile. SelectLesson comes last
        // because it may unload the form.
        Timer1->setEnabled(false);
        SelectLesson();
    };
}

void Form7::formLoad()
{
    // The scale is set before centring, since the position is worked out from width() and
    // height().
    setScaleFactor(platform::ScaleForDpi(this, false));
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));

    Form6 *main = Forms::find<Form6>();
    // The lesson being left enters the review record.
    Form11::RecordCurrentLesson();
    // Without Form6 the book is 0, so markCourse gets -1 and marks no entry.
    const int book = main ? main->CurrentBook : 0;
    markCourse(book - 1);
    LoadLessonTitles();
    if (main) {
        // This must follow LoadLessonTitles, which refills the list and selects row 0. An index
        // outside the list is ignored by setListIndex, and row 0 then stays selected.
        setListIndex(lessons::ListIndexOfLesson(book, main->CurrentLesson));
        // The title of the open lesson follows its list entry; a book
        // without a title list keeps the title it has.
        if (QListWidgetItem *item = List1->currentItem()) main->Label1->setText(item->text());
        main->setVisible(false);
    }
}

// Takes an entry index, not a book number. Every picture is reset before the current one is
// replaced, so the earlier mark goes away, and an index out of range leaves all entries unmarked.
void Form7::markCourse(int current)
{
    const QPixmap book(platform::AppPath(QStringLiteral("\\Bitmap\\book.jpg")));
    const QPixmap currentBook(platform::AppPath(QStringLiteral("\\Bitmap\\curbook.jpg")));
    for (int i = 0; i < kCourseCount; ++i) Image1[i]->setPixmap(book);
    if (current >= 0 && current < kCourseCount) Image1[current]->setPixmap(currentBook);
    for (int i = 0; i < kCourseCount; ++i) {
        QFont f = Label1[i]->font();
        f.setBold(i == current);
        Label1[i]->setFont(f);
    }
}

void Form7::LoadLessonTitles()
{
    Form6 *main = Forms::find<Form6>();
    List1->clear();
    List1->addItems(lessons::LoadTitleList(main ? main->CurrentBook : 0));
    // The first row is selected so that the confirm button works at once after a change of course;
    // an empty list leaves ListIndex() at -1.
    if (List1->count() > 0) List1->setCurrentRow(0);
}

// Qt keeps the current row apart from the selection, so a row counts only when it is both current
// and selected. Otherwise the result is -1, which SelectLesson refuses.
int Form7::ListIndex() const
{
    return List1->currentItem() && List1->currentItem()->isSelected() ? List1->currentRow() : -1;
}

void Form7::setListIndex(int index)
{
    // Valid values are -1, which clears the choice, and 0 to count - 1. For anything else the
    // present choice is kept.
    if (index < -1 || index >= List1->count()) return;
    if (index == -1) {
        List1->setCurrentRow(-1);
        List1->clearSelection();
        return;
    }
    List1->setCurrentRow(index);
    List1->scrollToItem(List1->currentItem(), QAbstractItemView::PositionAtCenter);
}

int Form7::ListCount() const
{
    return List1->count();
}

void Form7::ChooseCourse(int i)
{
    if (i < 0 || i >= kCourseCount) return;
    markCourse(i);
    // The book is stored before the titles are loaded, because LoadLessonTitles reads it from
    // Form6: entry 4 stores book 5 and lists that book's lessons. Label5 is left alone for Cancel.
    if (Form6 *main = Forms::find<Form6>()) main->CurrentBook = i + 1;
    LoadLessonTitles();
    focusList();
}

// Opens the selected lesson in Form6 and returns true once this form is unloaded. It returns false
// with the chooser still open when there is no Form6, no selected row or no text file for the
// lesson.
bool Form7::SelectLesson()
{
    Form6 *main = Forms::find<Form6>();
    const int index = ListIndex();
    if (!main || index < 0) return false;

    const int book = main->CurrentBook;
    // A list row is not taken as a lesson number; the book decides how the two correspond, and
    // formLoad uses the opposite mapping.
    const int lesson = lessons::LessonAtListIndex(book, index);
    const QString lessonFile = main->LessonFile(book, lesson);
    if (!QFileInfo(lessonFile).isFile()) {
        // The lesson that is open stays open; the learner may choose another.
        platform::MsgBox(QStringLiteral("找不到本课的课文文件，无法打开这一课：\n")
                             + QDir::toNativeSeparators(lessonFile),
                         platform::vbOKOnly, QStringLiteral("句读"));
        return false;
    }

    // Form6's lesson, title and book label change only after the text file was found, so a failed
    // attempt leaves them describing the lesson that is still open.
    main->CurrentLesson = lesson;
    main->Label1->setText(List1->item(index)->text());
    main->Label5->setText(QString::number(book));

    playback::Playback &pb = playback::Playback::instance();
    if (!pb.british()) pb.bwt();
    // A missing recording only brings a notice, unlike a missing text: the lesson still opens.
    if (!QFileInfo(pb.LessonSoundFile()).isFile())
        platform::MsgBox(QStringLiteral("本课的录音尚未安装，课文可以学习，但暂时不能播放。"),
                         platform::vbInformation, QStringLiteral("提示"));

    // Every practice window starts the new lesson from its beginning.
    main->Label8(7) = QStringLiteral("1");
    main->Label9(12) = QStringLiteral("1");
    main->Label11(2) = QStringLiteral("1");
    main->Label14(3) = QStringLiteral("1");
    main->Label18(4) = QStringLiteral("1");

    // The new text must be in kewen before DeCode runs, and Form6 is shown only after the text and
    // sound steps.
    main->kewen = platform::LoadTextFile(lessonFile);
    main->DeCode();
    pb.OpenLessonSound();
    main->show();
    main->LessonName();
    // Unloading is the last step, so no member of this form is used after it.
    Forms::Unload(this);
    return true;
}

void Form7::Cancel()
{
    if (Form6 *main = Forms::find<Form6>()) {
        // Label5 still names the open book. If book 3 is open and book 5 was clicked, CurrentBook
        // is 5 and Label5 reads "3", so the book goes back to 3 before DeCode runs and Form6 is
        // shown.
        main->CurrentBook = int(vb::Val(main->Label5->text()));
        main->DeCode();
        main->show();
    }
    Forms::Unload(this);
}

void Form7::focusList()
{
    // The list may not exist yet when this is called, hence the check.
    if (List1) List1->setFocus();
}

void Form7::resizeEvent(QResizeEvent *e)
{
    VbForm::resizeEvent(e);
    // Focus returns to the list after a resize, as after showing, so the arrow keys move through
    // the lessons.
    focusList();
}

void Form7::showEvent(QShowEvent *e)
{
    VbForm::showEvent(e);
    focusList();
}

bool Form7::eventFilter(QObject *watched, QEvent *event)
{
    // A course is chosen on release, not on press, so moving off the entry before letting go
    // cancels the click. The button is not checked, so a release of any mouse button counts.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // The event position is relative to the watched label, so it is tested against rect() and
        // not geometry().
        if (w && w->rect().contains(me->position().toPoint())) {
            for (int i = 0; i < kCourseCount; ++i) {
                if (watched == Image1[i] || watched == Label1[i]) {
                    ChooseCourse(i);
                    // Returning true ends the handling of this release; other events take the
                    // normal path below.
                    return true;
                }
            }
        }
    }
    return VbForm::eventFilter(watched, event);
}

void Form7::mousePressEvent(QMouseEvent *e)
{
    // The window has no system frame, so a press that reaches the form moves it, wherever on the
    // form it falls.
    platform::DragWindow(this);
    e->accept();
}

void Form7::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QString());

    // The course column and the bottom band.
    const QRect side(1, kBand + 1, kSide, kFooter - kBand - 1);
    QLinearGradient sg(side.topLeft(), side.topRight());
    sg.setColorAt(0, QColor(0xee, 0xe6, 0xd6));
    sg.setColorAt(1, QColor(0xe8, 0xdf, 0xcc));
    p.fillRect(side, sg);
    // The course column covers y 31 to 499, so the band starting at 500 joins it without gap or
    // overlap.
    const QRect footer(1, kFooter, width() - 2, height() - kFooter - 1);
    p.fillRect(footer, QColor(0xee, 0xe6, 0xd6));
    p.setPen(QPen(look::PaperEdge(), 1));
    p.drawLine(footer.topLeft(), footer.topRight());
    // The column's right edge is x 172, and this line runs down to y 500 to meet the band's top
    // line.
    p.drawLine(side.topRight(), QPoint(side.right(), kFooter));

    // The frame one pixel outside the list box.
    p.setPen(QPen(QColor(175, 190, 209), 1));
    p.setBrush(Qt::NoBrush);
    const QRect box = Picture1->geometry();
    // With a one-pixel pen, drawRect draws its right and bottom lines one pixel beyond the
    // rectangle, so only the left and top are moved out. For the unscaled box the frame runs from
    // 183, 37 to 772, 495, while the box itself covers 184, 38 to 771, 494.
    p.drawRect(box.adjusted(-1, -1, 0, 0));
}
