#include "Form6.h"
#include "Form4.h"
#include "Look.h"
#include "Program.h"
#include "UserStore.h"
#include "lessons/Courses.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include "playback/OptionsPanel.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QSessionManager>
#include <cmath>

using platform::Twips;

namespace {

constexpr int kWidth = 780, kHeight = 555; // 11700 x 8325 twips
constexpr int kBand = 38;                  // painted title band
constexpr int kSidebar = 125;              // painted column behind the launchers
const QRect kCard(142, 56, 620, 478);      // the lesson card

QLabel *makeLabel(QWidget *parent, const QString &name, const QRect &geometry, double pointSize,
                  const QColor &color, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setGeometry(geometry);
    return l;
}

// An open book, drawn in the lower part of the lesson card.
void paintOpenBook(QPainter &p, const QRectF &r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal cx = r.center().x();
    const qreal top = r.top(), bottom = r.bottom();
    const qreal half = r.width() / 2;
    const QColor page(0xff, 0xfd, 0xf6), edge = look::PaperEdge().darker(108);

    // Cover behind the pages.
    QPainterPath cover;
    cover.moveTo(cx, bottom + 6);
    cover.quadTo(cx - half * 0.5, bottom - 4, cx - half - 6, bottom + 2);
    cover.lineTo(cx - half - 6, top + 14);
    cover.lineTo(cx + half + 6, top + 14);
    cover.lineTo(cx + half + 6, bottom + 2);
    cover.quadTo(cx + half * 0.5, bottom - 4, cx, bottom + 6);
    p.setPen(Qt::NoPen);
    p.setBrush(look::Accent());
    p.drawPath(cover);

    for (int side : {-1, 1}) {
        QPainterPath leaf;
        leaf.moveTo(cx, top + 12);
        leaf.quadTo(cx + side * half * 0.45, top - 6, cx + side * half, top + 4);
        leaf.lineTo(cx + side * half, bottom - 4);
        leaf.quadTo(cx + side * half * 0.45, bottom - 14, cx, bottom);
        leaf.closeSubpath();
        p.setPen(QPen(edge, 1));
        p.setBrush(page);
        p.drawPath(leaf);
        // Lines of text on the page.
        p.setPen(QPen(QColor(0xc9, 0xc0, 0xae), 1.6, Qt::SolidLine, Qt::RoundCap));
        const int lines = 6;
        for (int i = 0; i < lines; ++i) {
            const qreal y = top + 24 + i * (bottom - top - 44) / (lines - 1);
            const qreal inner = cx + side * 14, outer = cx + side * (half - 16 - (i == lines - 1 ? half * 0.35 : 0));
            p.drawLine(QPointF(inner, y), QPointF(outer, y));
        }
    }
    // A ribbon marker.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x4b, 0x31));
    QPainterPath ribbon;
    ribbon.moveTo(cx + half * 0.55, top + 2);
    ribbon.lineTo(cx + half * 0.55 + 10, top + 2);
    ribbon.lineTo(cx + half * 0.55 + 10, top + 40);
    ribbon.lineTo(cx + half * 0.55 + 5, top + 34);
    ribbon.lineTo(cx + half * 0.55, top + 40);
    ribbon.closeSubpath();
    p.drawPath(ribbon);
    p.restore();
}

} // namespace

Form6::Hooks &Form6::hooks()
{
    static Hooks h;
    return h;
}

Form6::Form6(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("句读"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    resize(kWidth, kHeight);
    buildControls();
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &Form6::onQuitRequest);
    // A session that ends (logout) saves what the close button would.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        if (m_exiting || m_quitSaved || m_unloading) return;
        writeBack();
        SaveLesson();
    });
}

Form6::~Form6() = default;

void Form6::buildControls()
{
    struct Launcher { ImageButton **button; const char *name; const char *caption; int top; };
    const Launcher launchers[] = {
        {&Command3, "Command3", "选课", 705},   {&Command1, "Command1", "句子", 1353},
        {&Command12, "Command12", "生词", 2001}, {&Command5, "Command5", "全文", 2649},
        {&Command14, "Command14", "互译", 3300}, {&Command4, "Command4", "填空", 4275},
        {&Command13, "Command13", "听写", 4920}, {&Command8, "Command8", "迷你", 5565},
        {&Command20, "Command20", "选项", 6225}, {&Command6, "Command6", "更多", 6870},
    };
    for (const Launcher &l : launchers) {
        auto *b = new ImageButton(this, QString::fromUtf8(l.caption));
        b->setObjectName(QString::fromLatin1(l.name));
        b->setGeometry(Twips(255), Twips(l.top), Twips(1365), Twips(435));
        QFont f = b->font();
        f.setPointSizeF(10.5);
        b->setFont(f);
        look::StyleButton(b, l.button == &Command3 || l.button == &Command20 || l.button == &Command6
                                 ? look::Face::Quiet : look::Face::Primary);
        *l.button = b;
    }
    connect(Command3, &ImageButton::clicked, this, &Form6::Command3_Click);
    connect(Command1, &ImageButton::clicked, this, &Form6::Command1_Click);
    connect(Command12, &ImageButton::clicked, this, &Form6::Command12_Click);
    connect(Command5, &ImageButton::clicked, this, &Form6::Command5_Click);
    connect(Command14, &ImageButton::clicked, this, &Form6::Command14_Click);
    connect(Command4, &ImageButton::clicked, this, &Form6::Command4_Click);
    connect(Command13, &ImageButton::clicked, this, &Form6::Command13_Click);
    connect(Command8, &ImageButton::clicked, this, &Form6::Command8_Click);
    connect(Command20, &ImageButton::clicked, this, &Form6::Command20_Click);
    connect(Command6, &ImageButton::clicked, this, &Form6::Command6_Click);

    // Title-bar buttons: (0) close at the right end, (1) minimise left of it.
    auto *close = new ImageButton(this, QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("Command7"));
    close->setProperty("index", 0);
    close->setGeometry(kWidth - 40, 7, 32, 24);
    close->setToolTip(QStringLiteral("关闭"));
    look::StyleButton(close, look::Face::TitleBarClose);
    Command7.setTemplate(close, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *minimise = Command7.load(1);
    minimise->setCaption(QStringLiteral("—"));
    minimise->setGeometry(kWidth - 74, 7, 32, 24);
    minimise->setToolTip(QStringLiteral("最小化"));
    look::StyleButton(minimise, look::Face::TitleBar);
    minimise->show();
    for (int i : Command7.indexes())
        connect(Command7[i], &ImageButton::clicked, this, [this, i] { Command7_Click(i); });

    // The lesson card: course title, lesson title, book number.
    const QColor soft = look::SoftInk();
    auto *bookCaption = makeLabel(this, QStringLiteral("BookCaption"),
                                  QRect(kCard.left() + 30, kCard.top() + 34, 64, 30), 12, soft);
    bookCaption->setText(QStringLiteral("书本："));
    Label2 = makeLabel(this, QStringLiteral("Label2"),
                       QRect(kCard.left() + 94, kCard.top() + 30, kCard.width() - 124, 36), 17,
                       look::Ink(), true);
    auto *lessonCaption = makeLabel(this, QStringLiteral("LessonCaption"),
                                    QRect(kCard.left() + 30, kCard.top() + 88, 64, 30), 12, soft);
    lessonCaption->setText(QStringLiteral("课程："));
    Label1 = makeLabel(this, QStringLiteral("Label1"),
                       QRect(kCard.left() + 94, kCard.top() + 83, kCard.width() - 124, 64), 15,
                       look::AccentDark(), true);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = makeLabel(this, QStringLiteral("Label5"),
                       QRect(kCard.right() - 72, kCard.bottom() - 44, 40, 32), 16, look::AccentDark(), true);
    Label5->setAlignment(Qt::AlignCenter);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->setGeometry(0, 0, 1, 1);
    Picture1->hide();

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(kWidth + 20, Twips(7600), Twips(8305), 22); // outside until Space
}

// ---- Start-up ----------------------------------------------------------------

std::optional<bool> Form6::TruthValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    if (vb::IsNumeric(t)) return vb::Val(t) != 0;
    return std::nullopt;
}

std::optional<int> Form6::WholeNumber(const QString &text)
{
    if (!vb::IsNumeric(text)) return std::nullopt;
    const double v = vb::Val(text);
    if (!std::isfinite(v) || std::fabs(v) > 2147483647.0) return std::nullopt;
    return int(vb::RoundHalfEven(v));
}

QString Form6::GetFromINI(const QString &AppName, const QString &KeyName, const QString &FileName)
{
    return platform::GetProfileString(AppName, KeyName, FileName);
}

QString Form6::LessonFile(int book, int lesson) const
{
    return users::UserFile(Form4::CurrentUser(), QStringLiteral("book\\") + QString::number(book)
                                                     + QLatin1Char('\\') + QString::number(lesson)
                                                     + QStringLiteral(".knt"));
}

void Form6::formLoad()
{
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this));

    // The options panel, laid out with the window's factor.
    Picture2 = new playback::OptionsPanel(this, scaleFactor());
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->hide();
    Picture2->onAutoLoginFlag = [](const QString &flag) {
        if (Form4 *f4 = Forms::find<Form4>()) f4->RichTextBox6 = flag;
    };

    // 1. Automatic sign-in box: ticked unless the flag is exactly "0"; its
    //    click behaviour then stores "1".
    Form4 *f4 = Forms::find<Form4>();
    const QString flag = f4 ? f4->RichTextBox6 : QString();
    if (flag != QLatin1String("0")) Picture2->setAutoLogin(true);

    // 2-3. The system folders: this program keeps its own sounds and
    //      components in the program folder.
    m_systemFolder = platform::ProgramFolder();
    windir = platform::ProgramFolder();

    // 4. The sign-in window stays loaded, hidden; its name is the user.
    Forms::Hide<Form4>();

    // 5-6. The user's settings.
    m_iniPath = users::UserFile(Form4::CurrentUser(), QStringLiteral("set.ini"));
    settings.readAll(m_iniPath);

    // 7-8. Display mode of the translation window, book and lesson.
    if (auto v = WholeNumber(pu())) pim = *v;
    if (auto v = WholeNumber(Label7(0))) CurrentBook = *v;
    if (auto v = WholeNumber(Label7(1))) CurrentLesson = *v;

    // 9-11. Lesson text, dictionary, phrase list.
    kewen = platform::LoadTextFile(LessonFile());
    DeCode();
    ciku.loadFile(dictionary::DictionaryFilePath());
    wws = platform::LoadTextFile(platform::AppPath(QStringLiteral("\\ab.scc")));

    // 12. Book number and lesson title.
    Label5->setText(QString::number(CurrentBook));
    Label1->setText(Label7(2));

    // 13. Maximise ticks of the full-text and translation menus.
    if (auto ticked = TruthValue(Label10(7)))
        if (hooks().maximiseTicks) hooks().maximiseTicks(*ticked);

    // 14. Fonts of the mini window, before it is ever loaded.
    MiniFonts fonts;
    fonts.fontSize = vb::Val(Label11(7));
    fonts.chineseSize = vb::Val(Label11(8));
    fonts.fontName = Label11(9);
    fonts.chineseName = Label11(10);
    if (hooks().miniFonts) hooks().miniFonts(fonts);

    // 15-18. Engine, voice, speed, auto-next.
    StartEngine();

    // 19. Course title.
    LessonName();
}

void Form6::StartEngine()
{
    if (hooks().startEngine) hooks().startEngine(*this);
}

void Form6::LessonName()
{
    Label2->setText(lessons::CourseTitle(CurrentBook));
}

// ---- Buttons -------------------------------------------------------------------

void Form6::Command3_Click()
{
    SaveLesson();
    if (hooks().showLessonChooser) hooks().showLessonChooser();
}

void Form6::Command7_Click(int index)
{
    if (index == 0) ExitMain();
    else if (index == 1) showMinimized();
}

void Form6::Command20_Click()
{
    if (Picture2) Picture2->showPanel();
}

// ---- Saving and shutdown ------------------------------------------------------

bool Form6::SaveLesson()
{
    EnCode();
    // Only a lesson text is written back: a lesson file that was missing at
    // the start leaves an empty text that must never replace anything.
    if (!(kewen.startsWith(QLatin1Char('*')) && kewen.endsWith(QLatin1Char('*')))) return true;
    const QString path = LessonFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (platform::SaveTextFile(path, kewen)) return true;
    app::ReportUnwritable(path);
    return false;
}

void Form6::writeBack()
{
    // 1. The automatic sign-in flag.
    if (Form4 *f4 = Forms::find<Form4>()) {
        const QString path = platform::AppPath(users::UserAutoFile());
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!platform::SaveTextFile(path, f4->RichTextBox6)) app::ReportUnwritable(path);
    }
    // 2. The open lesson into [课程].
    Label7(0) = QString::number(CurrentBook);
    Label7(1) = QString::number(CurrentLesson);
    Label7(2) = Label1->text();
    // 3. All 78 keys.
    if (!m_iniPath.isEmpty()) {
        QDir().mkpath(QFileInfo(m_iniPath).absolutePath());
        if (!settings.writeAll(m_iniPath)) app::ReportUnwritable(m_iniPath);
    }
    // 4. The review record of the open lesson.
    if (hooks().recordReview) hooks().recordReview();
}

void Form6::ExitMain()
{
    if (m_exiting || m_unloading || m_quitSaved) return;
    m_exiting = true;
    writeBack();
    // 5. The unload saves the lesson and ends the program; it deletes this.
    Forms::Unload(this);
}

void Form6::formUnload(bool &cancel)
{
    (void)cancel;
    if (m_unloading) return;
    m_unloading = true;
    if (!m_quitSaved) {
        // A close that did not come through the close button still writes
        // back everything the close button would.
        if (!m_exiting) writeBack();
        SaveLesson();
    }
    app::EndProgram();
}

void Form6::onQuitRequest()
{
    // The program is ending by another way (a signal, the session): keep
    // everything as the close button would.
    if (m_exiting || m_unloading || m_quitSaved) return;
    writeBack();
    SaveLesson();
    m_quitSaved = true; // written; nothing more to save on the way out
}

// ---- Events ------------------------------------------------------------------

bool Form6::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        platform::ShellOpen(platform::AppPath(QStringLiteral("\\sound\\") + QString::number(CurrentBook)));
        return true;
    case Qt::Key_Home:
        platform::ShellOpen(platform::ProgramFolder());
        return true;
    case Qt::Key_Space: {
        const float sf = scaleFactor();
        Text1->setText(QDir::toNativeSeparators(platform::ProgramFolder()));
        Text1->setGeometry(Twips(2800 * sf), Twips(7600 * sf), Twips(8305 * sf), Text1->height());
        Text1->show();
        return true;
    }
    default:
        return false;
    }
}

bool Form6::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key before the control that has the focus.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        if (w == this || isAncestorOf(w)) {
            if (handleKey(static_cast<QKeyEvent *>(event)->key())) return true;
        }
    }
    return VbForm::eventFilter(watched, event);
}

void Form6::resizeEvent(QResizeEvent *e)
{
    VbForm::resizeEvent(e);
    // The focus goes to the hidden holder box, then to the window itself,
    // so keys reach the window and no button.
    Picture1->setFocus();
    setFocus();
}

void Form6::mousePressEvent(QMouseEvent *e)
{
    platform::DragWindow(this);
    e->accept();
}

void Form6::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    look::PaintWindow(p, rect(), kBand, QStringLiteral("句读"));
    p.setRenderHint(QPainter::Antialiasing);

    // The column behind the launchers.
    const QRect side(1, kBand + 1, kSidebar, height() - kBand - 2);
    QLinearGradient sg(side.topLeft(), side.topRight());
    sg.setColorAt(0, QColor(0xee, 0xe6, 0xd6));
    sg.setColorAt(1, QColor(0xe6, 0xdc, 0xc8));
    p.fillRect(side, sg);
    p.setPen(QPen(look::PaperEdge(), 1));
    p.drawLine(side.topRight(), side.bottomRight());
    // A rule between the reading modes and the exercises.
    const int ruleY = (Twips(3300) + Twips(435) + Twips(4275)) / 2;
    p.drawLine(Twips(255) + 8, ruleY, Twips(255) + Twips(1365) - 8, ruleY);

    // The lesson card.
    p.setPen(QPen(look::PaperEdge(), 1));
    p.setBrush(QColor(0xff, 0xfe, 0xfa));
    p.drawRoundedRect(QRectF(kCard).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setPen(QPen(look::PaperEdge(), 1, Qt::DotLine));
    p.drawLine(kCard.left() + 28, kCard.top() + 74, kCard.right() - 28, kCard.top() + 74);
    paintOpenBook(p, QRectF(kCard.center().x() - 150, kCard.top() + 190, 300, 170));

    // "第 n 册" around the book number.
    QFont f = font();
    f.setPointSizeF(12);
    p.setFont(f);
    p.setPen(look::SoftInk());
    const QRect num = Label5->geometry();
    p.drawText(QRect(num.left() - 30, num.top(), 28, num.height()), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("第"));
    p.drawText(QRect(num.right() + 4, num.top(), 28, num.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("册"));
}
