#pragma once
#include <QMessageBox>

namespace platform {

// A message box wide enough for its whole title. Qt sizes a box to its
// text and a title without the program's name that the desktop adds, so a
// short message under a long title ("本课成绩 — 句读") had it cut short.
class TitledMessageBox : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;

    // The title as the desktop shows it, and the width that shows it whole
    // beside the title bar's icon and buttons.
    QString shownTitle() const;
    int titleWidth() const;

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void fitTitle();
};

} // namespace platform
