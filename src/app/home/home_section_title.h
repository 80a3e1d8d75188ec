#pragma once
// The title over a section of the home screen: a gold bar and the title on one
// line, marked as a heading for screen readers.

#include "widgets/zorva_themed_widget.h"

namespace zorva {

class ZorvaText;

class HomeSectionTitle : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 4;
    static constexpr int kBarHeight = 20;
    static constexpr int kBarRadius = 4;
    static constexpr int kGap = 8;

    explicit HomeSectionTitle(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    ZorvaText* titleText() const { return m_title; }

protected:
    void restyle() override;

private:
    QWidget* m_bar;
    ZorvaText* m_title;
};

} // namespace zorva
