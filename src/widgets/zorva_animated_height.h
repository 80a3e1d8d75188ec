#pragma once
// A holder of one widget whose own height follows the widget's over a set time
// instead of jumping: when the widget is replaced, or its content asks for
// another height, the holder moves from the height it has to the new one, and
// what does not fit yet is clipped. It jumps when motion is reduced or while it
// is not shown. The move runs on the shared animation clock (tests step it).

#include <QPointer>
#include <QWidget>

namespace zorva {

class ZorvaAnimationController;

class ZorvaAnimatedHeight : public QWidget {
    Q_OBJECT
public:
    explicit ZorvaAnimatedHeight(int durationMs, QWidget* parent = nullptr);

    // Shows `widget` in place of the one shown, which is deleted.
    void setWidget(QWidget* widget);
    QWidget* widget() const { return m_widget; }
    bool isAnimating() const;
    // The height the shown widget asks for at the holder's width.
    int targetHeight() const { return wanted(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int wanted(int width) const;
    // Aims at the shown widget's height, moving there or jumping.
    void retarget(bool animate);
    void place();

    QPointer<QWidget> m_widget;
    ZorvaAnimationController* m_move;
    // Where the running move started, and the height last aimed at (-1: none yet).
    double m_from = 0;
    int m_aimed = -1;
};

} // namespace zorva
