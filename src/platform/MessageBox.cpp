#include "platform/MessageBox.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace platform {

QString TitledMessageBox::shownTitle() const
{
    // As Qt's window-system integrations write it: the program's name after
    // the title, unless the title is that name already.
    const QString title = windowTitle();
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name)) return title.isEmpty() ? QCoreApplication::applicationName() : title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

int TitledMessageBox::titleWidth() const
{
    // Title bars often write in bold; the icon and up to three buttons take
    // about six lines' height.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics fm(font);
    return fm.horizontalAdvance(shownTitle()) + 6 * fm.height();
}

bool TitledMessageBox::event(QEvent *e)
{
    const bool done = QMessageBox::event(e);
    // QMessageBox sizes itself again on these.
    if (e->type() == QEvent::LayoutRequest || e->type() == QEvent::WindowTitleChange) fitTitle();
    return done;
}

void TitledMessageBox::showEvent(QShowEvent *e)
{
    QMessageBox::showEvent(e);
    fitTitle();
}

void TitledMessageBox::fitTitle()
{
    if (!isVisible()) return;
    int want = titleWidth();
    if (const QScreen *s = screen()) want = qMin(want, s->availableGeometry().width());
    if (width() >= want) return;
    setFixedSize(want, layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(want) : height());
}

} // namespace platform
