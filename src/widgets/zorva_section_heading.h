#pragma once
// The heading over a group of content: a short gold bar and the title in the
// emerald colour, with a fixed gap under it before the content starts.

#include "widgets/zorva_themed_widget.h"

namespace zorva {

class ZorvaText;

class ZorvaSectionHeading : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 4;
    static constexpr int kBarHeight = 20;
    static constexpr int kBarRadius = 2;
    static constexpr int kGap = 8;
    static constexpr int kBelow = 8;
    static constexpr double kLineHeight = 1.4;

    explicit ZorvaSectionHeading(const QString& title, QWidget* parent = nullptr);

    QWidget* bar() const { return m_bar; }
    ZorvaText* titleText() const { return m_title; }

protected:
    void restyle() override;

private:
    QWidget* m_bar;
    ZorvaText* m_title;
};

} // namespace zorva
