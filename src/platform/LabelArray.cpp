#include "platform/LabelArray.h"

LabelItem &LabelArray::load(int i)
{
    if (i <= 0 || i > MaxIndex) return i == 0 ? m_items[0] : scratch();
    if (i >= m_items.size()) {
        m_items.resize(i + 1);
        m_loaded.resize(i + 1);
    }
    if (m_loaded[i]) return m_items[i];
    LabelItem item = m_items[0];
    item.visible = false;
    item.newWord = false;
    item.recordTail = false;
    item.tag = 0;
    item.tagText.clear();
    m_items[i] = item;
    m_loaded[i] = true;
    touch();
    return m_items[i];
}

void LabelArray::unload(int i)
{
    if (i <= 0 || i >= m_loaded.size() || !m_loaded[i]) return;
    m_loaded[i] = false;
    m_items[i] = LabelItem();
    // Drop the unloaded tail so ubound() and size() stay small.
    int n = m_loaded.size();
    while (n > 1 && !m_loaded[n - 1]) --n;
    m_items.resize(n);
    m_loaded.resize(n);
    touch();
}

void LabelArray::unloadAll()
{
    m_items.resize(1);
    m_loaded.resize(1);
    touch();
}

int LabelArray::ubound() const
{
    for (int i = m_loaded.size() - 1; i > 0; --i)
        if (m_loaded[i]) return i;
    return 0;
}

int LabelArray::hitTest(double x, double y) const
{
    for (int i = m_items.size() - 1; i >= 1; --i) {
        if (!m_loaded[i]) continue;
        const LabelItem &it = m_items[i];
        if (!it.visible || !it.enabled || it.kind != LabelItem::Text) continue;
        if (x >= it.left && x < it.left + it.width && y >= it.top && y < it.top + it.height) return i;
    }
    return -1;
}

void LabelArray::scaleFonts(double f)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (!m_loaded[i]) continue;
        LabelItem &it = m_items[i];
        if (it.font.pointSizeF() > 0) it.font.setPointSizeF(it.font.pointSizeF() * f);
    }
    touch();
}
