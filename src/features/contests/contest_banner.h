#pragma once
// The way into the weekly contest from outside its screens (the profile window,
// the daily challenges): whether this week's contest is open, and a tap that
// opens the contests screen. It follows the live flag by itself.

#include "widgets/zorva_ink_well.h"

namespace zorva {

class ContestAlertSpot;
class ContestLive;
class ZorvaText;

class ContestBanner : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr QRgb kGold = 0xFFC9A24B;
    // Where on the brand fill's gradient (0 its light end, 1 its deep one) the open line is read against.
    static constexpr double kLineUnder = 0.2;

    explicit ContestBanner(QWidget* parent = nullptr);
    ContestBanner(ContestLive& live, QWidget* parent = nullptr);

    bool showsOpen() const;
    QString line() const;
    ContestAlertSpot* dot() const { return m_dot; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void placeDot();

    ContestLive& m_live;
    QWidget* m_trophy;
    ZorvaText* m_line;
    ContestAlertSpot* m_dot;
};

} // namespace zorva
