#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>
#include <Qt>

// One run-time label of a word layout: not a widget, an item that a
// LabelCanvas paints. Geometry is in twips, as the layout steps state it.
struct LabelItem {
    enum Kind { Text, Line };
    Kind kind = Text;
    QString caption;
    double left = 0, top = 0, width = 0, height = 0; // twips
    QColor fore = Qt::black;
    QColor back = Qt::transparent;   // transparent = BackStyle 0
    bool visible = true;
    bool enabled = true;
    QFont font;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool underline = false;          // font underline
    bool borderSingle = false;       // BorderStyle 1
    // Flags of the layouts ("new word", "record tail", ...); meaning is the
    // layout's own.
    bool newWord = false;
    bool recordTail = false;
    bool covered = false;            // hidden until the learner reveals it
    int tag = 0;                     // free use by the layout (sentence number...)
    QString tagText;                 // free use (hidden text, record...)
};

// Its members are all relocatable: the array grows by moving bytes.
Q_DECLARE_TYPEINFO(LabelItem, Q_RELOCATABLE_TYPE);

// The control array of labels as a model: index 0 is the design-time
// template; items keep their index when others are removed. Indexes that
// were never loaded, or are out of range, read and write a scratch item, so
// a wrong index never crashes (the original raised an error and skipped the
// statement).
class LabelArray {
public:
    static constexpr int MaxIndex = 32767; // the original's limit

    LabelArray() : m_store(1), m_indexOf{0}, m_slot{0} {}

    LabelItem &operator[](int i) { const int s = slot(i); return s >= 0 ? m_store[s] : scratch(); }
    const LabelItem &operator[](int i) const { const int s = slot(i); return s >= 0 ? m_store[s] : scratch(); }
    LabelItem &templ() { return m_store[0]; }

    // Load item i: a copy of the template (caption, geometry, font, colours,
    // pointer...), hidden, with the layout flags cleared. Loading an item
    // that is loaded leaves it as it is (an error in the original). A
    // reference to an item of this array may not survive a load.
    LabelItem &load(int i);
    void unload(int i);              // item 0 stays
    void unloadAll();                // all but 0
    bool exists(int i) const { return slot(i) >= 0; }
    int ubound() const;              // highest loaded index (0: only the template)
    int size() const { return int(m_slot.size()); } // ubound() + 1

    // Item at a point (twips), topmost (highest index) first; -1 when none.
    // Only loaded, visible, enabled text items from index 1 count: lines and
    // disabled labels take no mouse events.
    int hitTest(double xTwips, double yTwips) const;

    // Multiplies the point-size fonts of every loaded item, the template
    // included (the screen scaling of a window at load); the geometry, in
    // twips of a 96-dpi screen, stays.
    void scaleFonts(double factor);

    // Bumped on every change through the API so canvases know to repaint.
    int revision() const { return m_revision; }
    void touch() { ++m_revision; }

private:
    int slot(int i) const { return i >= 0 && i < m_slot.size() ? m_slot[i] : -1; }
    LabelItem &scratch() const { m_scratch = LabelItem(); return m_scratch; }
    // Loaded items are kept together, so that an array indexed by another
    // array's indexes (a sentence's first word, its record tail) costs
    // nothing for the indexes it leaves out.
    QVector<LabelItem> m_store;      // the loaded items; [0] is the template
    QVector<int> m_indexOf;          // index of each stored item
    QVector<int> m_slot;             // place in m_store of each index, -1: not loaded
    mutable LabelItem m_scratch;
    int m_revision = 0;
};
