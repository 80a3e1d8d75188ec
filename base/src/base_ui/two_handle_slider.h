#pragma once
// A slider with two handles over a range of whole numbers, one step a value: the
// track between the handles in the primary colour, each handle's value in a
// label above it. Right to left it runs from the right, as the reading does.
// A press takes the nearer handle (of two on one spot, the one the drag moves
// toward) and the handles never cross. The arrows move the handle with the
// focus, Tab passes the focus from the low handle to the high one, Home and End
// send it to its limit. Its colours and label font come from look(), which a
// themed slider overrides.

#include <QColor>
#include <QFont>
#include <QWidget>

#include <functional>

namespace zorva {

class TwoHandleSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;
    static constexpr int kSidePadding = 20;
    static constexpr double kTrackHeight = 4;
    static constexpr double kThumbRadius = 10;
    static constexpr double kLabelHeight = 24;
    static constexpr double kLabelGap = 6;

    enum class Thumb { low, high };

    struct Look {
        QColor primary; // track between the handles, the handles, the labels
        QColor onPrimary; // the labels' text
        QColor disabled; // in place of the primary colour while disabled
        QFont labelFont;
    };

    TwoHandleSlider(int minimum, int maximum, int low, int high, QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int low() const { return m_low; }
    int high() const { return m_high; }
    // Clamped into the range, `high` to at least `low`; emits valuesChanged only on a change.
    void setValues(int low, int high);
    // The text in a handle's label; the number itself unless set.
    void setLabelText(std::function<QString(int value)> text);
    QString labelText(int value) const;

    Thumb focusedThumb() const { return m_focused; }
    // The centre of a value on the track, across the widget's width.
    double positionOf(int value) const;
    // The value nearest a point across the track; the limits beyond its ends.
    int valueAt(double x) const;

    // The look painted unless look() is overridden.
    void setLook(Look look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valuesChanged(int low, int high);

protected:
    virtual Look look() const { return m_look; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    double trackStart() const;
    double trackEnd() const;
    double trackY() const;
    void moveThumb(Thumb thumb, int value);

    int m_minimum;
    int m_maximum;
    int m_low;
    int m_high;
    std::function<QString(int)> m_labelText;
    Look m_look;
    Thumb m_focused = Thumb::low;
    // While a press lasts: the handle it moves, or none yet when both sit on the spot pressed.
    bool m_pressed = false;
    bool m_undecided = false;
    double m_pressX = 0;
};

} // namespace zorva
