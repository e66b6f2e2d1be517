#pragma once
#include "platform/Forms.h"
#include <QPixmap>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class ImageButton;

// The sign-in window: the program's first window. It lists the users of
// "\user\UserInfo.sim", signs the chosen one in (or creates a new user) and
// then stays loaded, hidden, for the whole run: its name box is the current
// user and autoSignInFlag holds the automatic sign-in flag until shutdown.
class SignInWindow : public VbForm {
    Q_OBJECT
public:
    explicit SignInWindow(QWidget *parent = nullptr);

    void formLoad() override;
    void formUnload(bool &cancel) override;

    // "登录": checks the password or creates the user, opens the main window
    // and writes the last-user index.
    void SignIn();

    // Current user name (the name box's text).
    QString userName() const;
    // The signed-in user of the loaded sign-in window ("" when none is loaded).
    static QString CurrentUser();
    bool signedIn() const { return m_signedIn; }

    // Controls, named as in the rest of the program.
    QLabel *TitleLabel = nullptr;
    QLabel *fieldLabels[3] = {};           // "用户名", "密码", hint
    QComboBox *userNameBox = nullptr;      // name box
    QLineEdit *passwordBox = nullptr;       // password box
    ImageButton *signInButton = nullptr;  // "登录"
    ImageButton *quitButton = nullptr;  // "退出"
    ImageButton *helpButton = nullptr; // "?" help
    QWidget *helpPanel = nullptr;      // help panel
    QLabel *helpCloseIcon = nullptr;         // close image of the help panel

    // Text holders of the three user files.
    QString userTable; // user table, "\user\UserInfo.sim"
    QString lastUserIndex; // last-user index, "\user\UserIndex.sim"
    QString autoSignInFlag; // automatic sign-in flag, "\user\userauto.sim"

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void quitProgram();
    void writeIndex();
    bool m_signedIn = false;
    bool m_tableUnreadable = false; // the user table is there but can't be read
    QPixmap m_skin; // "\Bitmap\skin_login.png" when the program folder has it
};
