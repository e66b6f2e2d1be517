#include "app/MainWindow.h"
#include "app/SignInWindow.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "core/Program.h"
#include "core/UserStore.h"
#include "lessons/Courses.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include "playback/Playback.h"
#include "core/StoredValues.h"
#include "app/OptionsPanel.h"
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

// The window's regions, in pixels (the skin picture has the same layout).
constexpr int kWidth = 780, kHeight = 555; // 11700 x 8325 twips
constexpr int kBand = 34;                  // title band
constexpr int kSidebar = 123;              // column behind the launchers
const QRect kCard(150, 60, 608, 441);      // the lesson card
constexpr int kCardHead = 45;              // its header strip (the course)
constexpr int kFooter = 520;               // band at the bottom

} // namespace

MainWindow::MainWindow(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("句读"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    resize(kWidth, kHeight);
    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_main.png"));
    buildControls();
    qApp->installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindow::onQuitRequest);
    // A session that ends (logout) saves what the close button would. The
    // program is not ended here (the session may yet be cancelled): the
    // learner is back at this window with everything saved.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        if (m_exiting || m_quitSaved || m_unloading) return;
        saveSitting();
        show();
    });
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls()
{
    struct Launcher { ImageButton **button; const char *name; const char *caption; int top; };
    const Launcher launchers[] = {
        {&chooseLessonButton, "Command3", "选课", 705},   {&sentenceButton, "Command1", "句子", 1353},
        {&newWordsButton, "Command12", "生词", 2001}, {&fullTextButton, "Command5", "全文", 2649},
        {&translationButton, "Command14", "互译", 3300}, {&fillInButton, "Command4", "填空", 4275},
        {&dictationButton, "Command13", "听写", 4920}, {&miniBarButton, "Command8", "迷你", 5565},
        {&optionsButton, "Command20", "选项", 6225}, {&moreButton, "Command6", "更多", 6870},
    };
    for (const Launcher &l : launchers) {
        auto *b = new ImageButton(this, QString::fromUtf8(l.caption));
        b->setObjectName(QString::fromLatin1(l.name));
        b->setGeometry(Twips(255), Twips(l.top), Twips(1365), Twips(435));
        QFont f = b->font();
        f.setPointSizeF(10.5);
        b->setFont(f);
        look::SkinButton(b, QStringLiteral("\\Bitmap\\button.png"),
                         l.button == &chooseLessonButton || l.button == &optionsButton || l.button == &moreButton
                             ? look::Face::Quiet : look::Face::Primary);
        *l.button = b;
    }
    connect(chooseLessonButton, &ImageButton::clicked, this, &MainWindow::chooseLesson);
    connect(sentenceButton, &ImageButton::clicked, this, &MainWindow::openSentenceWindow);
    connect(newWordsButton, &ImageButton::clicked, this, &MainWindow::openNewWordsWindow);
    connect(fullTextButton, &ImageButton::clicked, this, &MainWindow::openFullTextWindow);
    connect(translationButton, &ImageButton::clicked, this, &MainWindow::openTranslationWindow);
    connect(fillInButton, &ImageButton::clicked, this, &MainWindow::openFillInWindow);
    connect(dictationButton, &ImageButton::clicked, this, &MainWindow::openDictationWindow);
    connect(miniBarButton, &ImageButton::clicked, this, &MainWindow::openMiniBar);
    connect(optionsButton, &ImageButton::clicked, this, &MainWindow::showOptionsPanel);
    connect(moreButton, &ImageButton::clicked, this, &MainWindow::openHomePage);

    // Title-bar buttons: (0) close at the right end, (1) minimise left of it.
    auto titleButton = [](ImageButton *b, const QString &picture, const QString &glyph, look::Face face) {
        const QPixmap strip = ui::LoadPicture(picture);
        if (!strip.isNull() && strip.width() % 5 == 0) {
            b->setPicture(strip, 5);
            b->resize(strip.width() / 5, strip.height());
        } else {
            b->setCaption(glyph);
            b->resize(30, 22);
            look::StyleButton(b, face);
        }
    };
    auto *close = new ImageButton(this);
    close->setObjectName(QStringLiteral("Command7"));
    close->setProperty("index", 0);
    close->setToolTip(QStringLiteral("关闭"));
    titleButton(close, QStringLiteral("\\Bitmap\\title_close.png"), QStringLiteral("✕"),
                look::Face::TitleBarClose);
    close->move(kWidth - 8 - close->width(), (kBand - close->height()) / 2);
    titleButtons.setTemplate(close, [](QWidget *p) { return new ImageButton(p); });
    ImageButton *minimise = titleButtons.load(1);
    minimise->setToolTip(QStringLiteral("最小化"));
    titleButton(minimise, QStringLiteral("\\Bitmap\\title_min.png"), QStringLiteral("—"),
                look::Face::TitleBar);
    minimise->move(close->x() - 4 - minimise->width(), close->y());
    minimise->show();
    for (int i : titleButtons.indexes())
        connect(titleButtons[i], &ImageButton::clicked, this, [this, i] { titleButtonClicked(i); });

    // The lesson card: the course in its header, the lesson title below;
    // the book number in the bottom band's right corner.
    const QColor soft = look::SoftInk();
    const int left = kCard.left() + 22, textLeft = left + 56, textWidth = kCard.right() - 20 - textLeft;
    auto *bookCaption = look::MakeLabel(this, QStringLiteral("书本："),
                                        QRect(left, kCard.top() + 8, 56, 30), 11, soft);
    bookCaption->setObjectName(QStringLiteral("BookCaption"));
    courseTitleLabel = look::MakeLabel(this, QString(), QRect(textLeft, kCard.top() + 5, textWidth, 36), 14, look::Ink(),
                             true);
    courseTitleLabel->setObjectName(QStringLiteral("Label2"));
    auto *lessonCaption = look::MakeLabel(this, QStringLiteral("课程："),
                                          QRect(left, kCard.top() + kCardHead + 22, 56, 30), 11, soft);
    lessonCaption->setObjectName(QStringLiteral("LessonCaption"));
    lessonTitleLabel = look::MakeLabel(this, QString(), QRect(textLeft, kCard.top() + kCardHead + 18, textWidth, 70), 15,
                             look::AccentDark(), true);
    lessonTitleLabel->setObjectName(QStringLiteral("Label1"));
    lessonTitleLabel->setWordWrap(true);
    lessonTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bookNumberLabel = look::MakeLabel(this, QString(), QRect(kWidth - 64, kFooter + 3, 30, 28), 13, look::AccentDark(),
                             true);
    bookNumberLabel->setObjectName(QStringLiteral("Label5"));
    bookNumberLabel->setAlignment(Qt::AlignCenter);

    focusHolder = new QWidget(this);
    focusHolder->setObjectName(QStringLiteral("Picture1"));
    focusHolder->setFocusPolicy(Qt::StrongFocus);
    focusHolder->setGeometry(0, 0, 1, 1);
    focusHolder->hide();

    programFolderBox = new QLineEdit(this);
    programFolderBox->setObjectName(QStringLiteral("Text1"));
    programFolderBox->setReadOnly(true);
    programFolderBox->setGeometry(kWidth + 20, Twips(7600), Twips(8305), 22); // outside until Space
}

// ---- Start-up ----------------------------------------------------------------

QString MainWindow::readIniValue(const QString &AppName, const QString &KeyName, const QString &FileName)
{
    return platform::GetProfileString(AppName, KeyName, FileName);
}

QString MainWindow::LessonFile(int book, int lesson) const
{
    return users::UserFile(SignInWindow::CurrentUser(), QStringLiteral("book\\") + QString::number(book)
                                                     + QLatin1Char('\\') + QString::number(lesson)
                                                     + QStringLiteral(".knt"));
}

void MainWindow::formLoad()
{
    // The options panel is one of the window's controls: it is there when
    // the window is fitted to the screen.
    optionsPanel = new app::OptionsPanel(this);
    optionsPanel->setObjectName(QStringLiteral("Picture2"));
    optionsPanel->hide();
    optionsPanel->onAutoLoginFlag = [](const QString &flag) {
        if (SignInWindow *f4 = Forms::find<SignInWindow>()) f4->autoSignInFlag = flag;
    };

    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this));

    // Automatic sign-in box: ticked unless the flag is exactly "0"; its
    // click behaviour then stores "1".
    SignInWindow *f4 = Forms::find<SignInWindow>();
    const QString flag = f4 ? f4->autoSignInFlag : QString();
    if (flag != QLatin1String("0")) optionsPanel->setAutoLogin(true);

    // The program's own sounds and components stand in its own folder, not
    // in a system folder, so one folder holds everything it needs.
    m_systemFolder = platform::ProgramFolder();
    systemSoundsFolder = platform::ProgramFolder();

    // The sign-in window stays loaded, hidden: its name is the user.
    Forms::Hide<SignInWindow>();

    // Every value below comes from the user's settings.
    m_iniPath = users::UserFile(SignInWindow::CurrentUser(), QStringLiteral("set.ini"));
    settings.readAll(m_iniPath);

    // The translation window's display mode and the lesson to open.
    if (auto v = core::WholeNumber(settings.value(Setting::TranslationMode))) translationDisplayMode = *v;
    if (auto v = core::WholeNumber(settings.value(Setting::CourseBook))) CurrentBook = *v;
    if (auto v = core::WholeNumber(settings.value(Setting::CourseLesson))) CurrentLesson = *v;

    loadLesson(LessonFile());
    dictionary.loadFile(dictionary::DictionaryFilePath());
    phraseList = platform::LoadTextFile(platform::AppPath(QStringLiteral("\\ab.scc")));

    bookNumberLabel->setText(QString::number(CurrentBook));
    lessonTitleLabel->setText(settings.value(Setting::CourseTitle));

    // The reading windows' menus show the maximise tick before either is
    // ever loaded.
    if (auto ticked = core::TruthValue(settings.value(Setting::FullTextMaximised)))
        emit app::Hub::instance().maximiseTicksRead(*ticked);

    // The mini window's fonts are needed before it is ever loaded.
    MiniFonts fonts;
    fonts.fontSize = vb::Val(settings.value(Setting::MiniBarEnglishFontSize));
    fonts.chineseSize = vb::Val(settings.value(Setting::MiniBarChineseFontSize));
    fonts.fontName = settings.value(Setting::MiniBarEnglishFontName);
    fonts.chineseName = settings.value(Setting::MiniBarChineseFontName);
    emit app::Hub::instance().miniFontsRead(fonts);

    StartEngine();

    showCourseTitle();
}

void MainWindow::StartEngine()
{
    emit app::Hub::instance().engineStartDue();
}

void MainWindow::showCourseTitle()
{
    courseTitleLabel->setText(lessons::CourseTitle(CurrentBook));
}

// ---- Opening another lesson ------------------------------------------------------

bool MainWindow::OpenLesson(int lesson, const QString &title)
{
    const int book = CurrentBook;
    const QString lessonFile = LessonFile(book, lesson);
    if (!QFileInfo(lessonFile).isFile()) {
        // The lesson that is open stays open; the learner may choose another.
        platform::MsgBox(QStringLiteral("找不到本课的课文文件，无法打开这一课：\n")
                             + QDir::toNativeSeparators(lessonFile),
                         platform::vbOKOnly, QStringLiteral("句读"));
        return false;
    }

    CurrentLesson = lesson;
    lessonTitleLabel->setText(title);
    bookNumberLabel->setText(QString::number(book));

    playback::Playback &pb = playback::Playback::instance();
    if (!pb.british()) pb.updateAmericanPath();
    if (!QFileInfo(pb.LessonSoundFile()).isFile())
        platform::MsgBox(QStringLiteral("本课的录音尚未安装，课文可以学习，但暂时不能播放。"),
                         platform::vbInformation, QStringLiteral("提示"));

    // Every practice window starts the new lesson from its beginning.
    for (const Setting position : {Setting::SentencePosition, Setting::DictationPosition, Setting::MiniBarPosition,
                                   Setting::TestPosition, Setting::NewWordPosition})
        settings.setValue(position, QStringLiteral("1"));

    loadLesson(lessonFile);
    pb.OpenLessonSound();
    show();
    showCourseTitle();
    return true;
}

void MainWindow::loadLesson(const QString &path)
{
    // Lessons written with today's editors are UTF-8; the course's own are
    // code page 936 or RTF. One that is there but can't be read (a pipe, a
    // file that never ends) leaves an empty text, which is never saved.
    bool replacedBytes = false;
    if (!platform::TryLoadTextFileOrUtf8(path, &lessonText, &replacedBytes, &m_lessonSymbolFonts))
        platform::MsgBox(QStringLiteral("无法读取本课的课文文件：\n%1\n\n这一课现在不能学习，文件保持原样。")
                             .arg(QDir::toNativeSeparators(path)),
                         platform::vbOKOnly, QStringLiteral("句读"));
    // A damaged file reads with U+FFFD where its bad bytes stand: written
    // back, it would lose those bytes and whatever they were part of.
    m_lessonFileKept = replacedBytes;
    if (replacedBytes)
        platform::MsgBox(QStringLiteral("本课的课文文件有损坏之处，无法识别的字节显示为“\uFFFD”：\n%1\n\n"
                                        "这一课可以学习，但在修好这个文件之前，本课中做的标记、注释和成绩都不会保存，"
                                        "文件保持原样。")
                             .arg(QDir::toNativeSeparators(path)),
                         platform::vbExclamation, QStringLiteral("句读"));
    m_lessonAsStored = lessonText;
}

void MainWindow::KeepOpenLesson()
{
    CurrentBook = int(vb::Val(bookNumberLabel->text()));
    show();
}

// ---- Buttons -------------------------------------------------------------------

void MainWindow::chooseLesson()
{
    // A lesson that could not be saved stays open (the message named its
    // file): opening another would drop the changes still held in lessonText.
    if (!SaveLesson()) return;
    emit app::Hub::instance().chooserRequested();
}

void MainWindow::titleButtonClicked(int index)
{
    if (index == 0) exitProgram();
    else if (index == 1) showMinimized();
}

void MainWindow::openSentenceWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::Sentence); }
void MainWindow::openNewWordsWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::NewWords); }
void MainWindow::openFullTextWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::FullText); }
void MainWindow::openTranslationWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::Translation); }
void MainWindow::openFillInWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::FillIn); }
void MainWindow::openDictationWindow() { emit app::Hub::instance().practiceRequested(app::PracticeMode::Dictation); }
void MainWindow::openMiniBar() { emit app::Hub::instance().practiceRequested(app::PracticeMode::Mini); }

void MainWindow::showOptionsPanel()
{
    if (optionsPanel) optionsPanel->showPanel();
}

// ---- Saving and shutdown ------------------------------------------------------

bool MainWindow::SaveLesson()
{
    // A lesson file that was missing or unreadable at the start leaves an
    // empty text: there is nothing to save, and it must never replace
    // anything.
    if (lessonText.isEmpty()) return true;
    // A file whose bytes were partly replaced when it was read stays as it
    // is (the learner was told when the lesson opened).
    if (m_lessonFileKept) return true;
    // A text the learner did not change is not written at all: the file
    // keeps its own form (plain text, UTF-8, its line ends) byte for byte.
    if (lessonText == m_lessonAsStored) return true;
    // Any other text is written exactly as held, including what stands
    // around the records (a template's closing line break): skipping it
    // would drop every note and new word of the lesson.
    const QString path = LessonFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (platform::SaveTextFile(path, lessonText, nullptr, &m_lessonSymbolFonts)) {
        m_lessonAsStored = lessonText;
        return true;
    }
    core::ReportUnwritable(path);
    return false;
}

void MainWindow::writeBack()
{
    if (SignInWindow *f4 = Forms::find<SignInWindow>()) {
        const QString path = platform::AppPath(users::UserAutoFile());
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!platform::SaveTextFile(path, f4->autoSignInFlag)) core::ReportUnwritable(path);
    }
    // The open lesson is where the next start resumes.
    settings.setValue(Setting::CourseBook, QString::number(CurrentBook));
    settings.setValue(Setting::CourseLesson, QString::number(CurrentLesson));
    settings.setValue(Setting::CourseTitle, lessonTitleLabel->text());
    if (!m_iniPath.isEmpty()) {
        QDir().mkpath(QFileInfo(m_iniPath).absolutePath());
        if (!settings.writeAll(m_iniPath)) core::ReportUnwritable(m_iniPath);
    }
}

void MainWindow::saveSitting()
{
    closeWindowsAbove();
    writeBack();
    SaveLesson();
    // Last: a large review record takes long to rewrite, and an end cut
    // short meanwhile (a kill soon after the termination signal) must find
    // the lesson, the notes and the settings written already.
    emit app::Hub::instance().reviewDue();
}

void MainWindow::closeWindowsAbove()
{
    // The windows opened from this one (a practice window, the chooser) go
    // first: their unload steps hand their settings and the text still being
    // typed over to the holders and lessonText that the steps below write.
    Forms::UnloadAbove(this);
}

void MainWindow::exitProgram()
{
    if (m_exiting || m_unloading || m_quitSaved) return;
    m_exiting = true;
    saveSitting();
    m_quitSaved = true;
    // The unload ends the program; it deletes this.
    Forms::Unload(this);
}

void MainWindow::formUnload(bool &cancel)
{
    (void)cancel;
    if (m_unloading) return;
    m_unloading = true;
    // A close that did not come through the close button still writes back
    // everything the close button would.
    if (!m_quitSaved) saveSitting();
    core::EndProgram();
}

void MainWindow::onQuitRequest()
{
    // The program is ending by another way (a signal, the session): keep
    // everything as the close button would.
    if (m_exiting || m_unloading || m_quitSaved) return;
    saveSitting();
    m_quitSaved = true; // written; nothing more to save on the way out
}

// ---- Events ------------------------------------------------------------------

// "更多": the product's home page, a page of ours in the program folder.
void MainWindow::openHomePage()
{
    platform::ShellOpen(platform::AppPath(QStringLiteral("\\home.htm")));
}


bool MainWindow::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Insert:
        platform::ShellOpen(platform::AppPath(QStringLiteral("\\sound\\") + QString::number(CurrentBook)));
        return true;
    case Qt::Key_Home:
        platform::ShellOpen(platform::ProgramFolder());
        return true;
    case Qt::Key_Space: {
        programFolderBox->setText(QDir::toNativeSeparators(platform::ProgramFolder()));
        programFolderBox->setGeometry(Twips(2800), Twips(7600), Twips(8305), programFolderBox->height());
        programFolderBox->show();
        return true;
    }
    default:
        return false;
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees every key before the control that has the focus and
    // acts on its own keys; the key then goes on to that control, so a
    // focused button or check box still works with Space. It is seen where
    // it is delivered first (the focused control, or the window itself),
    // not again as an unused key travels up to the window.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *focus = focusWidget();
        const bool first = focus && focus != this && isAncestorOf(focus) ? w == focus : w == this;
        if (first && handleKey(static_cast<QKeyEvent *>(event)->key())) return w == this;
    }
    return VbForm::eventFilter(watched, event);
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    VbForm::resizeEvent(e);
    // The focus goes to the hidden holder box, then to the window itself,
    // so keys reach the window and no button.
    focusHolder->setFocus();
    setFocus();
}

void MainWindow::mousePressEvent(QMouseEvent *e)
{
    platform::DragWindow(this);
    e->accept();
}

void MainWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_skin.isNull()) {
        p.drawPixmap(rect(), m_skin);
    } else {
        look::PaintWindow(p, rect(), kBand, QStringLiteral("句读"));
        p.setRenderHint(QPainter::Antialiasing);
        // The column behind the launchers, with a rule between the reading
        // modes and the exercises.
        const QRect side(1, kBand, kSidebar, kFooter - kBand);
        p.fillRect(side, QColor(0xf3, 0xed, 0xe1));
        p.setPen(QPen(look::PaperEdge(), 1));
        p.drawLine(side.topRight(), side.bottomRight());
        const int ruleY = (Twips(3300) + Twips(435) + Twips(4275)) / 2;
        p.drawLine(8, ruleY, kSidebar - 8, ruleY);
        // The bottom band.
        p.fillRect(QRect(1, kFooter, width() - 2, height() - kFooter - 1), QColor(0xf1, 0xea, 0xdc));
        p.drawLine(1, kFooter, width() - 2, kFooter);
        // The lesson card with its header strip.
        QPainterPath card;
        card.addRoundedRect(QRectF(kCard).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(card, Qt::white);
        p.save();
        p.setClipPath(card);
        p.fillRect(QRect(kCard.left(), kCard.top(), kCard.width(), kCardHead), QColor(0xf6, 0xf0, 0xe4));
        p.restore();
        p.setPen(QPen(look::PaperEdge(), 1));
        p.drawLine(kCard.left(), kCard.top() + kCardHead, kCard.right(), kCard.top() + kCardHead);
        p.setBrush(Qt::NoBrush);
        p.drawPath(card);
        look::PaintOpenBook(p, QRectF(kCard.center().x() - 75, kCard.top() + 205, 150, 125));
    }

    // "第 n 册" around the book number.
    QFont f = font();
    f.setPointSizeF(11 * scaleFactor());
    p.setFont(f);
    p.setPen(look::SoftInk());
    const QRect num = bookNumberLabel->geometry();
    p.drawText(QRect(num.left() - 24, num.top(), 22, num.height()), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("第"));
    p.drawText(QRect(num.right() + 3, num.top(), 22, num.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("册"));
}
