#pragma once
// The drawn prize medal: ribbon tails, a laurel wreath, a shaded disc with the
// place number and three stars. Boards, prize badges, the podium and the claim
// card all show it. It is decoration: its users give it a label where one is needed.

#include <QColor>
#include <QString>
#include <QWidget>

class QPainter;

namespace zorva {

class ContestPrizeMedal : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeightFactor = 1.3;

    ContestPrizeMedal(int place, double size, bool muted, QWidget* parent = nullptr);

    int place() const { return m_place; }
    bool muted() const { return m_muted; }
    // The two colours it is drawn in, for the current palette.
    QColor metal() const;
    QColor ribbon() const;
    QSize sizeHint() const override;

    // The medal on a canvas of `width` by 1.3 × `width`.
    static void paintMedal(QPainter& painter, double width, const QColor& metal, const QColor& ribbon,
                           const QString& label, const QString& fontFamily);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_place;
    double m_size;
    bool m_muted;
};

} // namespace zorva
