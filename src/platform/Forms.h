#pragma once
#include <QWidget>
#include <functional>
#include <typeindex>

class VbForm;
namespace Forms { bool Unload(VbForm *f); }

// Base of every window FormN. The registry below gives it the original's
// lifetime: loaded on first use, unloaded (deleted) on Unload, so the next
// load starts from design state again.
class VbForm : public QWidget {
    Q_OBJECT
public:
    explicit VbForm(QWidget *parent = nullptr);
    ~VbForm() override;

    // The window's load step; runs once, right after construction, when the
    // registry loads it.
    virtual void formLoad() {}
    // The window's unload step; set `cancel` to keep the window loaded.
    virtual void formUnload(bool &cancel) { (void)cancel; }

    // The screen's factor, set by ScaleForDpi: a font of N points that the
    // window makes at run time gets N × scaleFactor() points. Lengths in
    // twips are never multiplied by it (platform::Twips).
    float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float f) { m_scaleFactor = f; }

    // True once Unload has gone through: the window is out of the registry
    // and waits for deletion.
    bool isUnloaded() const { return m_unloaded; }

protected:
    // A close request from the window system or the close box runs Unload.
    void closeEvent(QCloseEvent *e) override;

private:
    friend bool Forms::Unload(VbForm *f);
    float m_scaleFactor = 1.0f;
    bool m_unloading = false;
    bool m_unloaded = false;
};

namespace Forms {

namespace detail {
VbForm *find(std::type_index t);
void add(std::type_index t, VbForm *f);
void remove(VbForm *f);
void showInFront(VbForm *f);
}

// Loaded instance or nullptr, without loading.
template <class T> T *find() { return static_cast<T *>(detail::find(typeid(T))); }
template <class T> bool isLoaded() { return find<T>() != nullptr; }

// The window, loaded (constructed, then formLoad) on first use.
template <class T> T *get() {
    if (T *f = find<T>()) return f;
    T *f = new T();
    detail::add(typeid(T), f);
    f->formLoad();
    return find<T>(); // the load step may have unloaded it again
}

template <class T> T *Show() { T *f = get<T>(); if (f) detail::showInFront(f); return f; }
template <class T> void Hide() { if (T *f = find<T>()) f->hide(); }

// Runs the unload step, takes the window out of the registry at once (the
// next get<T>() loads a new one) and deletes it once control returns to the
// event loop, so a window may unload itself from its own handlers. False
// when the unload step cancelled. A window that is already unloading, or
// was never loaded through the registry (then it is hidden, not deleted),
// isn't run twice.
bool Unload(VbForm *f);
template <class T> bool Unload() { T *f = find<T>(); return f ? Unload(f) : true; }

// Unloads every loaded window, the last loaded first (program end, tests'
// cleanup); windows whose unload step cancels stay loaded.
void UnloadAll();
// Unloads every window loaded after `base`, the last loaded first, so their
// unload steps run while `base` is still there to take what they hand back.
void UnloadAbove(VbForm *base);

// Loaded windows, in load order.
QList<VbForm *> loaded();

} // namespace Forms
