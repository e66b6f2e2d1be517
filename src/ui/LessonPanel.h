#pragma once
#include "lessons/LessonLayout.h"
#include "platform/LabelCanvas.h"
#include <QHash>
#include <QPixmap>

// The text panel of the full-text and translation windows: paints a laid-out
// lesson and reports the mouse on its items. The signals of LabelCanvas carry
// the array as an int(lessons::LayoutArray) and the item's index, so a handler
// finds the sentence of what was clicked with lessons::SentenceAt.
//
// Word labels, numbers, speakers and Chinese lines are painted as text; play
// buttons and note markers as the picture set for them (a drawn glyph until
// one is set); lesson pictures from their files.
namespace ui {

class LessonPanel : public LabelCanvas {
    Q_OBJECT
public:
    explicit LessonPanel(QWidget *parent = nullptr);

    // Shows a laid-out lesson (not owned; it must outlive its showing, or be
    // replaced first) and takes its width and height; null shows nothing.
    void showLayout(lessons::LessonLayout *layout);
    lessons::LessonLayout *shownLayout() const { return m_layout; }

    // The picture of every play button or note marker.
    void setItemPicture(lessons::LayoutArray array, const QPixmap &picture);

    // What lies under a point (pixels): its array and index; false when
    // nothing that takes the mouse does.
    bool itemAt(const QPoint &px, lessons::LayoutArray *array, int *index) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void paintPictures(QPainter &p, const QRect &dirty, lessons::LayoutArray array);
    QPixmap lessonPicture(const QString &path);

    lessons::LessonLayout *m_layout = nullptr;
    QHash<int, QPixmap> m_itemPictures;
    QHash<QString, QPixmap> m_lessonPictures;
};

} // namespace ui
