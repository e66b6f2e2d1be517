#include "platform/Forms.h"
#include "platform/Screen.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Entry {
    std::type_index type;
    QPointer<VbForm> form;
};

std::vector<Entry> &registry()
{
    static std::vector<Entry> r;
    return r;
}

void prune()
{
    auto &r = registry();
    std::erase_if(r, [](const Entry &e) { return e.form.isNull(); });
}

} // namespace

VbForm::VbForm(QWidget *parent) : QWidget(parent)
{
    // Windows start drags from their press handlers (DragWindow), which
    // needs to know where the press was.
    platform::detail::ensurePressTracking();
}

VbForm::~VbForm() { Forms::detail::remove(this); }

void VbForm::closeEvent(QCloseEvent *e)
{
    // The close box, Alt+F4 or close(): the same path as Unload.
    if (m_unloaded || Forms::Unload(this)) e->accept();
    else e->ignore();
}

namespace Forms {

namespace detail {

VbForm *find(std::type_index t)
{
    for (const Entry &e : registry())
        if (e.type == t && e.form) return e.form.data();
    return nullptr;
}

void add(std::type_index t, VbForm *f)
{
    prune();
    registry().push_back({t, f});
}

void remove(VbForm *f)
{
    auto &r = registry();
    std::erase_if(r, [f](const Entry &e) { return e.form.isNull() || e.form.data() == f; });
}

void showInFront(VbForm *f)
{
    f->show();
    // The headless platform has no stacking to change (and says so loudly).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) f->raise();
    f->activateWindow();
}

} // namespace detail

bool Unload(VbForm *f)
{
    if (!f) return true;
    if (f->m_unloaded || f->m_unloading) return true;
    bool registered = false;
    for (const Entry &e : registry())
        if (e.form.data() == f) registered = true;

    QPointer<VbForm> guard(f);
    f->m_unloading = true;
    bool cancel = false;
    f->formUnload(cancel);
    if (!guard) return true; // the unload step deleted it
    f->m_unloading = false;
    if (cancel) return false;

    f->m_unloaded = registered;
    detail::remove(f);
    f->hide();
    if (registered) f->deleteLater();
    return true;
}

namespace {

// Unloads the windows after the first `keep` of the load order, the last
// loaded first. Unload steps may load or unload other windows; go round
// until nothing more unloads.
void unloadFrom(const std::function<qsizetype(const QList<VbForm *> &)> &keep)
{
    for (int round = 0; round < 100; ++round) {
        QList<VbForm *> forms = loaded();
        forms.remove(0, std::min(keep(forms), forms.size()));
        if (forms.isEmpty()) return;
        bool progress = false;
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
            bool stillLoaded = false;
            for (const Entry &e : registry())
                if (e.form.data() == *it) stillLoaded = true;
            if (stillLoaded && Unload(*it)) progress = true;
        }
        if (!progress) return;
    }
}

} // namespace

void UnloadAll()
{
    unloadFrom([](const QList<VbForm *> &) { return qsizetype(0); });
}

void UnloadAbove(VbForm *base)
{
    unloadFrom([base](const QList<VbForm *> &forms) {
        const qsizetype at = forms.indexOf(base);
        // A window that is not loaded has nothing above it.
        return at < 0 ? forms.size() : at + 1;
    });
}

QList<VbForm *> loaded()
{
    prune();
    QList<VbForm *> r;
    for (const Entry &e : registry()) r.append(e.form.data());
    return r;
}

} // namespace Forms
