/*
 * Keeps the loaded labels packed in one list, with m_slot leading from an index to its place and
 * m_indexOf leading back, so the three must change together. Loading 5 into a fresh array gives
 * size() 6 but only two stored items.
 */
#include "platform/LabelArray.h"

LabelItem &LabelArray::load(int i)
{
    if (i <= 0 || i > MaxIndex) return i == 0 ? m_store[0] : scratch();
    if (exists(i)) return m_store[m_slot[i]];
    m_store.emplaceBack(m_store.at(0)); // copied before the list grows
    LabelItem &item = m_store.last();
    item.visible = false;
    item.newWord = false;
    item.recordTail = false;
    item.covered = false;
    item.tag = 0;
    item.tagText.clear();
    if (i >= m_slot.size()) m_slot.resize(i + 1, -1);
    m_slot[i] = int(m_store.size()) - 1;
    m_indexOf.append(i);
    touch();
    return item;
}

void LabelArray::unload(int i)
{
    if (i <= 0 || !exists(i)) return;
    // The last stored item takes the freed place.
    const int s = m_slot[i];
    const int last = int(m_store.size()) - 1;
    if (s != last) {
        m_store[s] = std::move(m_store[last]);
        m_indexOf[s] = m_indexOf[last];
        // With 0, 3 and 7 stored in that order, unloading 3 moves 7 to place 1, so m_slot[7]
        // becomes 1.
        m_slot[m_indexOf[s]] = s;
    }
    m_store.removeLast();
    m_indexOf.removeLast();
    m_slot[i] = -1;
    // Drop the unloaded tail so ubound() and size() stay small.
    qsizetype n = m_slot.size();
    while (n > 1 && m_slot[n - 1] < 0) --n;
    m_slot.resize(n);
    touch();
}

void LabelArray::unloadAll()
{
    // The template sits at place 0 of all three lists, so it survives the cut.
    m_store.resize(1);
    m_indexOf.resize(1);
    m_slot.resize(1);
    touch();
}

int LabelArray::ubound() const
{
    for (int i = int(m_slot.size()) - 1; i > 0; --i)
        if (m_slot[i] >= 0) return i;
    return 0;
}

int LabelArray::hitTest(double x, double y) const
{
    for (int i = int(m_slot.size()) - 1; i >= 1; --i) {
        if (m_slot[i] < 0) continue;
        const LabelItem &it = m_store[m_slot[i]];
        if (!it.visible || !it.enabled || it.kind != LabelItem::Text) continue;
        // The right and bottom edges are outside, so labels that touch never share a point.
        if (x >= it.left && x < it.left + it.width && y >= it.top && y < it.top + it.height) return i;
    }
    return -1;
}

void LabelArray::scaleFonts(double f)
{
    for (LabelItem &it : m_store) {
        // A font sized in pixels reports -1 here and keeps its size.
        if (it.font.pointSizeF() > 0) it.font.setPointSizeF(it.font.pointSizeF() * f);
    }
    touch();
}
