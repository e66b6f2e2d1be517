#pragma once
#include <QAbstractButton>
#include <QFont>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <type_traits>

// A control array of real controls: element 0 is the design-time template;
// elements loaded at run time copy its parent, position, size, font,
// palette, enabled state and pointer (and a label's or button's text and
// picture, an ImageButton's look through its copyLookFrom), and start
// hidden as in the original. Elements deleted from elsewhere (their window
// went away) read as missing.
template <class T>
class ControlArray {
public:
    using Factory = std::function<T *(QWidget *parent)>;
    static constexpr int MaxIndex = 32767; // the original's limit

    ControlArray() = default;
    ControlArray(T *templ, Factory make = {}) { setTemplate(templ, std::move(make)); }
    void setTemplate(T *templ, Factory make = {}) {
        m_items.clear();
        m_items.insert(0, templ);
        m_make = make ? std::move(make) : Factory([](QWidget *p) { return new T(p); });
    }

    T *operator[](int i) const { return at(i); }
    T *at(int i) const { return m_items.value(i).data(); }
    bool exists(int i) const { return at(i) != nullptr; }
    int count() const { return int(indexes().size()); }
    int ubound() const { const QList<int> k = indexes(); return k.isEmpty() ? -1 : k.last(); }
    QList<int> indexes() const {
        QList<int> r;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it)
            if (!it.value().isNull()) r.append(it.key());
        return r;
    }

    // Load Name(i): a new element copying the template. An element that is
    // loaded stays as it is; an index out of 1..32767 loads nothing.
    T *load(int i) {
        if (T *e = at(i)) return e;
        T *t = at(0);
        if (!t || i < 1 || i > MaxIndex || !m_make) return nullptr;
        T *e = m_make(t->parentWidget());
        if (!e) return nullptr;
        e->setObjectName(t->objectName());
        e->setFont(t->font());
        e->setPalette(t->palette());
        e->setAutoFillBackground(t->autoFillBackground());
        e->setEnabled(t->isEnabled());
        if (t->testAttribute(Qt::WA_SetCursor)) e->setCursor(t->cursor());
        e->setToolTip(t->toolTip());
        if (!t->styleSheet().isEmpty()) e->setStyleSheet(t->styleSheet());
        e->setGeometry(t->geometry());
        if constexpr (requires { e->copyLookFrom(t); }) {
            e->copyLookFrom(t);
        } else if constexpr (std::is_base_of_v<QLabel, T>) {
            e->setText(t->text());
            e->setAlignment(t->alignment());
            e->setWordWrap(t->wordWrap());
            e->setScaledContents(t->hasScaledContents());
            if (!t->pixmap().isNull()) e->setPixmap(t->pixmap());
        } else if constexpr (std::is_base_of_v<QAbstractButton, T>) {
            e->setText(t->text());
            e->setIcon(t->icon());
            e->setIconSize(t->iconSize());
            e->setCheckable(t->isCheckable());
        }
        e->setProperty("index", i);
        e->hide();
        m_items.insert(i, e);
        if (onLoad) onLoad(i, e);
        return e;
    }
    // Unload Name(i); element 0 stays. The element is hidden at once and
    // deleted when control returns to the event loop, so an element may be
    // unloaded from its own event handler.
    void unload(int i) {
        if (i == 0 || !m_items.contains(i)) return;
        QPointer<T> e = m_items.take(i);
        if (e) {
            e->hide();
            e->deleteLater();
        }
    }
    void unloadAll() { for (int i : indexes()) unload(i); }

    // Called after an element is created, e.g. to connect its events.
    std::function<void(int, T *)> onLoad;

private:
    QMap<int, QPointer<T>> m_items;
    Factory m_make;
};
