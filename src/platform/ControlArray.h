#pragma once
#include <QFont>
#include <QMap>
#include <QPalette>
#include <QWidget>
#include <functional>

// A control array of real controls: element 0 is the design-time template;
// elements loaded at run time copy its parent, font, palette and size, and
// start hidden as in the original.
template <class T>
class ControlArray {
public:
    using Factory = std::function<T *(QWidget *parent)>;

    ControlArray() = default;
    ControlArray(T *templ, Factory make = {}) { setTemplate(templ, std::move(make)); }
    void setTemplate(T *templ, Factory make = {}) {
        m_items.clear();
        m_items.insert(0, templ);
        m_make = make ? std::move(make) : Factory([](QWidget *p) { return new T(p); });
    }

    T *operator[](int i) const { return m_items.value(i, nullptr); }
    T *at(int i) const { return m_items.value(i, nullptr); }
    bool exists(int i) const { return m_items.contains(i); }
    int count() const { return m_items.size(); }
    int ubound() const { return m_items.isEmpty() ? -1 : m_items.lastKey(); }
    QList<int> indexes() const { return m_items.keys(); }

    // Load Name(i): a new element copying the template.
    T *load(int i) {
        if (m_items.contains(i)) return m_items.value(i);
        T *t = m_items.value(0, nullptr);
        if (!t) return nullptr;
        T *e = m_make(t->parentWidget());
        e->setObjectName(t->objectName());
        e->setFont(t->font());
        e->setPalette(t->palette());
        e->setAutoFillBackground(t->autoFillBackground());
        e->resize(t->size());
        e->setProperty("index", i);
        e->hide();
        m_items.insert(i, e);
        if (onLoad) onLoad(i, e);
        return e;
    }
    // Unload Name(i); element 0 stays.
    void unload(int i) {
        if (i == 0 || !m_items.contains(i)) return;
        delete m_items.take(i);
    }
    void unloadAll() { for (int i : indexes()) unload(i); }

    // Called after an element is created, e.g. to connect its events.
    std::function<void(int, T *)> onLoad;

private:
    QMap<int, T *> m_items;
    Factory m_make;
};
