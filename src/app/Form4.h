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
// user and RichTextBox6 holds the automatic sign-in flag until shutdown.
class Form4 : public VbForm {
    Q_OBJECT
public:
    explicit Form4(QWidget *parent = nullptr);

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
    QLabel *Label1[3] = {};           // "用户名", "密码", hint
    QComboBox *Combo1 = nullptr;      // name box
    QLineEdit *Text1 = nullptr;       // password box
    ImageButton *Command1 = nullptr;  // "登录"
    ImageButton *Command2 = nullptr;  // "退出"
    ImageButton *Command13 = nullptr; // "?" help
    QWidget *Picture1 = nullptr;      // help panel
    QLabel *Image1 = nullptr;         // close image of the help panel

    // Text holders of the three user files.
    QString RichTextBox1; // user table, "\user\UserInfo.sim"
    QString RichTextBox2; // last-user index, "\user\UserIndex.sim"
    QString RichTextBox6; // automatic sign-in flag, "\user\userauto.sim"

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Command2_Click();
    void writeIndex();
    bool m_signedIn = false;
    bool m_tableUnreadable = false; // the user table is there but can't be read
    QPixmap m_skin; // "\Bitmap\skin_login.png" when the program folder has it
};
