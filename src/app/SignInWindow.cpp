#include "app/SignInWindow.h"
#include "app/MainWindow.h"
#include "ui/Look.h"
#include "ui/Pictures.h"
#include "core/Program.h"
#include "core/UserStore.h"
#include "platform/Dialogs.h"
#include "platform/ImageButton.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/TextFile.h"
#include "platform/VbText.h"
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using platform::Twips;

namespace {

// The window's regions, in pixels (the skin picture has the same layout):
// title band, the emblem column at the left, the button band at the bottom.
constexpr int kBand = 30;
constexpr int kEmblem = 124;
constexpr int kFooter = 206;

// The help panel: a card over the middle of the window. A press on it stays
// on it, so it does not drag the window.
class HelpPanel : public QWidget {
public:
    explicit HelpPanel(QWidget *parent) : QWidget(parent) {}
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(look::PaperEdge().darker(115), 1));
        p.setBrush(QColor(0xff, 0xfe, 0xfa));
        p.drawRoundedRect(r, 6, 6);
        p.fillRect(QRectF(1, 1, width() - 2, 4), look::Accent());
    }
    void mousePressEvent(QMouseEvent *e) override { e->accept(); }
};

QPixmap closeImage(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc8, 0x4b, 0x31));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const qreal m = size * 0.32;
    p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
    p.drawLine(QPointF(size - m, m), QPointF(m, size - m));
    return pm;
}

} // namespace

SignInWindow::SignInWindow(QWidget *parent) : VbForm(parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("用户登录"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(401, 245);

    m_skin = ui::LoadPicture(QStringLiteral("\\Bitmap\\skin_login.png"));
    const int titleLeft = m_skin.isNull() ? 10 + look::SealWidth(kBand) + 10 : 12;
    TitleLabel = look::MakeLabel(this, QStringLiteral("用户登录"), QRect(titleLeft, 0, 200, kBand), 10, Qt::white,
                                 true);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));

    fieldLabels[0] = look::MakeLabel(this, QStringLiteral("用户名"), QRect(146, 58, 56, 26), 10, look::Ink());
    fieldLabels[1] = look::MakeLabel(this, QStringLiteral("密码"), QRect(146, 100, 56, 26), 10, look::Ink());
    fieldLabels[2] = look::MakeLabel(this, QStringLiteral("请选择用户后按登录按钮"), QRect(206, 140, 180, 20), 9,
                                look::SoftInk());
    for (QLabel *l : fieldLabels) l->setObjectName(QStringLiteral("Label1"));
    for (int i = 0; i < 3; ++i) fieldLabels[i]->setProperty("index", i);

    userNameBox = new QComboBox(this);
    userNameBox->setObjectName(QStringLiteral("Combo1"));
    userNameBox->setEditable(true);
    userNameBox->setInsertPolicy(QComboBox::NoInsert);
    // Names match exactly: a typed "L" must stay "L", not become a listed "Li"
    // (the editable box would otherwise complete it, ignoring letter case).
    userNameBox->setCompleter(nullptr);
    userNameBox->setGeometry(206, 58, 174, 26);
    userNameBox->setToolTip(QStringLiteral("输入新的用户名可以创建一个新的用户。"));
    userNameBox->installEventFilter(this);
    if (userNameBox->lineEdit()) userNameBox->lineEdit()->installEventFilter(this);
    connect(userNameBox, &QComboBox::activated, this, [this](int) { passwordBox->clear(); });

    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("Text1"));
    passwordBox->setEchoMode(QLineEdit::Password);
    passwordBox->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    passwordBox->setGeometry(206, 100, 174, 26);
    passwordBox->setToolTip(QStringLiteral("密码可以留空。"));

    signInButton = new ImageButton(this, QStringLiteral("登录"));
    signInButton->setObjectName(QStringLiteral("Command1"));
    signInButton->setGeometry(190, kFooter + 4, 91, 29);
    look::SkinButton(signInButton, QStringLiteral("\\Bitmap\\button.png"), look::Face::Primary);
    connect(signInButton, &ImageButton::clicked, this, &SignInWindow::SignIn);

    quitButton = new ImageButton(this, QStringLiteral("退出"));
    quitButton->setObjectName(QStringLiteral("Command2"));
    quitButton->setGeometry(291, kFooter + 4, 91, 29);
    look::SkinButton(quitButton, QStringLiteral("\\Bitmap\\button.png"), look::Face::Quiet);
    connect(quitButton, &ImageButton::clicked, this, &SignInWindow::quitProgram);

    helpButton = new ImageButton(this);
    helpButton->setObjectName(QStringLiteral("Command13"));
    helpButton->setGeometry(401 - 8 - 19, 6, 19, 19);
    const QPixmap help = ui::LoadPicture(QStringLiteral("\\Bitmap\\title_help.png"));
    if (!help.isNull() && help.width() % 5 == 0) {
        helpButton->setPicture(help, 5);
    } else {
        helpButton->setCaption(QStringLiteral("?"));
        look::StyleButton(helpButton, look::Face::TitleBar);
    }
    helpButton->setToolTip(QStringLiteral("帮助"));

    auto *panel = new HelpPanel(this);
    helpPanel = panel;
    helpPanel->setObjectName(QStringLiteral("Picture1"));
    constexpr int panelW = 381, panelH = 172;
    helpPanel->setGeometry(10, kBand + 3, panelW, panelH);
    look::MakeLabel(helpPanel, QStringLiteral("[用户登录]"), QRect(12, 8, 200, 20), 10, look::AccentDark(), true);
    const QString paragraphs[] = {
        QStringLiteral("1.本模块作用：当多个用户在同一台电脑上使用本软件时，每个用户都可使用各自的学习记录和软件设置。"),
        QStringLiteral("2.“默认用户”的密码为空，进入软件时直接按“登录”按钮即可。"),
        QStringLiteral("3.在“用户名”列表框中输入新的用户名称（密码可以为空）再按“登录”按钮即可创建一个新用户。如果创建新用户时输入了密码，以后登录时就必须输入此密码，否则不能以此用户学习。"),
    };
    auto *body = new QWidget(helpPanel);
    body->setGeometry(12, 30, panelW - 24, panelH - 34);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    for (const QString &text : paragraphs) {
        auto *l = look::MakeLabel(body, text, QRect(), 9, look::Ink());
        l->setWordWrap(true);
        column->addWidget(l);
    }
    column->addStretch(1);
    helpCloseIcon = new QLabel(helpPanel);
    helpCloseIcon->setObjectName(QStringLiteral("Image1"));
    helpCloseIcon->setPixmap(closeImage(18));
    helpCloseIcon->setGeometry(panelW - 26, 8, 18, 18);
    helpCloseIcon->setCursor(Qt::PointingHandCursor);
    helpCloseIcon->setToolTip(QStringLiteral("关闭"));
    helpCloseIcon->installEventFilter(this);
    helpPanel->hide();
    connect(helpButton, &ImageButton::clicked, this, [this] {
        helpPanel->show();
        helpPanel->raise();
    });
}

void SignInWindow::formLoad()
{
    // Centre of the screen, before the scaling step may show the window.
    const QRect area = platform::WorkArea();
    if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    setScaleFactor(platform::ScaleForDpi(this));

    autoSignInFlag = platform::LoadTextFile(platform::AppPath(users::UserAutoFile()));
    lastUserIndex = platform::LoadTextFile(platform::AppPath(users::UserIndexFile()));
    m_tableUnreadable = !platform::TryLoadTextFile(platform::AppPath(users::UserInfoFile()), &userTable);
    userNameBox->clear();
    userNameBox->addItems(users::UserNames(userTable));

    int index = -1;
    if (vb::IsNumeric(lastUserIndex)) {
        const double n = vb::Val(lastUserIndex);
        if (n >= 0 && n < userNameBox->count() && n == double(qint64(n))) index = int(n);
    }
    userNameBox->setCurrentIndex(index);
    if (index < 0) userNameBox->setEditText(QString());
    passwordBox->clear();

    if (autoSignInFlag == QLatin1String("1")) SignIn();
}

void SignInWindow::formUnload(bool &cancel)
{
    (void)cancel;
    // Closing the window before anyone signed in ends the program, as "退出".
    if (!m_signedIn) core::EndProgram();
}

QString SignInWindow::userName() const
{
    return userNameBox->currentText();
}

QString SignInWindow::CurrentUser()
{
    SignInWindow *f = Forms::find<SignInWindow>();
    return f ? f->userName() : QString();
}

void SignInWindow::SignIn()
{
    if (m_signedIn) return; // one sign-in per run
    const QString name = userNameBox->currentText();

    // A table that is there but can't be read would be replaced by one that
    // holds only this user: nobody signs in, and nothing is written.
    if (m_tableUnreadable) {
        platform::MsgBox(QStringLiteral("无法读取用户列表文件：\n%1\n\n为了不丢失其中的用户，现在不能登录。"
                                        "请检查这个文件后再启动本软件。")
                             .arg(QDir::toNativeSeparators(platform::AppPath(users::UserInfoFile()))),
                         platform::vbOKOnly | platform::vbExclamation, QStringLiteral("提示"));
        return;
    }

    // The name becomes a folder below "\user\" and a record of the table.
    const QString nameProblem = users::NameProblem(name);
    if (!nameProblem.isEmpty()) {
        platform::MsgBox(nameProblem, platform::vbOKOnly | platform::vbInformation, QStringLiteral("提示"));
        return;
    }

    const QString table = userTable;
    const int pos = users::FindUser(table, name);
    if (pos > 0) {
        // The default user signs in exactly when its stored password is empty.
        if (name == QStringLiteral("默认用户")) passwordBox->clear();
        if (users::StoredPassword(table, pos) == passwordBox->text()) {
            lastUserIndex = QString::number(users::UserPosition(table, pos));
            users::RemoveSaveLeftovers(name);
            // A run that ended while the folder was being filled left it
            // short: what is missing comes in now, nothing is replaced.
            users::CompleteUserFolder(name);
            m_signedIn = true;
            Forms::Show<MainWindow>();
        } else {
            platform::MsgBox(QStringLiteral("密码错误，请输入正确的密码！"),
                             platform::vbOKOnly | platform::vbInformation, QStringLiteral("错误提示"));
        }
    } else {
        const QString password = passwordBox->text();
        const QString passwordProblem = users::PasswordProblem(password);
        if (!passwordProblem.isEmpty()) {
            platform::MsgBox(passwordProblem, platform::vbOKOnly | platform::vbInformation,
                             QStringLiteral("提示"));
            return;
        }
        // The folder is filled before the name is listed: a run ended in
        // between leaves at most an unlisted folder, never a listed user
        // without its lessons. A folder that could not be filled (its name
        // taken by a file, read-only, the disk full) lists nobody; the next
        // "登录" fills what is still missing.
        users::RemoveSaveLeftovers(name);
        const users::FolderFill fill = users::CreateUserFolder(name);
        if (!fill.whole()) {
            platform::MsgBox(users::FillProblem(name, fill), platform::vbOKOnly | platform::vbExclamation,
                             QStringLiteral("提示"));
            return;
        }
        userTable = users::AppendUser(table, name, password);
        const QString infoPath = platform::AppPath(users::UserInfoFile());
        QDir().mkpath(QFileInfo(infoPath).absolutePath());
        if (!platform::SaveTextFile(infoPath, userTable)) core::ReportUnwritable(infoPath);
        // The place the new name will have in the list at the next start.
        lastUserIndex = QString::number(userNameBox->count());
        m_signedIn = true;
        Forms::Show<MainWindow>();
    }
    writeIndex();
}

void SignInWindow::writeIndex()
{
    const QString path = platform::AppPath(users::UserIndexFile());
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!platform::SaveTextFile(path, lastUserIndex)) core::ReportUnwritable(path);
}

void SignInWindow::quitProgram()
{
    core::EndProgram();
}

void SignInWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_skin.isNull()) {
        p.drawPixmap(rect(), m_skin);
        return;
    }
    look::PaintWindow(p, rect(), kBand, QString());
    // The emblem column and the button band.
    p.setPen(QPen(look::PaperEdge(), 1));
    p.drawLine(kEmblem, kBand + 16, kEmblem, kFooter - 6);
    p.fillRect(QRect(1, kFooter, width() - 2, height() - kFooter - 1), QColor(0xf1, 0xea, 0xdc));
    p.drawLine(1, kFooter, width() - 2, kFooter);
    look::PaintOpenBook(p, QRectF(20, 68, 84, 70));
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    p.setPen(look::AccentDark());
    p.drawText(QRect(0, 140, kEmblem, 26), Qt::AlignCenter, QStringLiteral("句读"));
}

void SignInWindow::mousePressEvent(QMouseEvent *e)
{
    platform::DragWindow(this);
    e->accept();
}

bool SignInWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == userNameBox || (userNameBox && watched == userNameBox->lineEdit()))
        && event->type() == QEvent::KeyPress) {
        passwordBox->clear();
    } else if (watched == helpCloseIcon && event->type() == QEvent::MouseButtonPress) {
        helpPanel->hide();
        return true;
    }
    return VbForm::eventFilter(watched, event);
}
