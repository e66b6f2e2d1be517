#pragma once
#include "lessons/ExerciseScore.h"
#include "ui/Widgets.h"
#include <QVector>

class QCheckBox;
class QLabel;
class ImageButton;

namespace exercise {

// The plot of a sentence's progress curve: one point per stored score,
// oldest left, at a height proportional to the score, with the score above
// it and a line from the point before; a grid marks the scale.
class CurvePlot : public QWidget {
    Q_OBJECT
public:
    // `templateLeft`: where the template point lies (twips, left of the
    // plot); the first point stands one step right of it.
    CurvePlot(QWidget *parent, double templateLeft);
    // Draws a history; the points drawn.
    void draw(const QString &history);
    const QVector<lessons::CurvePoint> &points() const { return m_points; }
    lessons::CurveGeometry geometry() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_templateLeft;
    QVector<lessons::CurvePoint> m_points;
};

// The curve panel "本句成绩进步曲线": the plot, the lesson-score button, two
// close buttons, the hint "F1重做，回车下一句" and, where the window asks for
// it, the box "拼写完成后自动显示". It moves inside the window from a press on
// its body.
class ScoreCurvePanel : public ui::Panel {
    Q_OBJECT
public:
    ScoreCurvePanel(QWidget *window, double templateLeft, bool autoShowBox);

    CurvePlot *plot = nullptr;
    QCheckBox *autoShowCheckBox = nullptr;          // none where the window has no such box
    ImageButton *lessonScoreButton = nullptr;     // "本课成绩"
    ImageButton *closeButton = nullptr;   // "关闭"
    ImageButton *cornerCloseButton = nullptr;   // the small one at the top right

signals:
    void closeRequested();
    void lessonScoreRequested();
};

} // namespace exercise
