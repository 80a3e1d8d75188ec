#pragma once
// The heading over a group of content: a short gold bar and the title, marked as
// a heading for screen readers. The shared look puts the title in the emerald
// colour across the free width, with a fixed gap under it before the content;
// the home screen's look has rounder bar ends and the title in ink on one line,
// the row only as wide as its content.

#include "widgets/zorva_themed_widget.h"

namespace zorva {

class ZorvaText;

class ZorvaSectionHeading : public ZorvaThemedWidget {
    Q_OBJECT
public:
    enum class Look { shared, home };

    static constexpr int kBarWidth = 4;
    static constexpr int kBarHeight = 20;
    static constexpr int kBarRadius = 2;
    static constexpr int kHomeBarRadius = 4;
    static constexpr int kGap = 8;
    static constexpr int kBelow = 8;
    static constexpr double kLineHeight = 1.4;

    explicit ZorvaSectionHeading(const QString& title, QWidget* parent = nullptr);
    ZorvaSectionHeading(const QString& title, Look look, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    Look look() const { return m_look; }
    QWidget* bar() const { return m_bar; }
    ZorvaText* titleText() const { return m_title; }

protected:
    void restyle() override;

private:
    Look m_look;
    QWidget* m_bar;
    ZorvaText* m_title;
};

} // namespace zorva
