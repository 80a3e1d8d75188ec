#pragma once
// The application's tab bar: the tabs share the width, each a label in the
// theme's title font, the current one in the primary colour over a rounded
// underline, the others in the hint colour, with a hairline under the whole bar.
// Keys, mouse and accessibility stay QTabBar's own.

#include <QTabBar>

namespace zorva {

class ZorvaTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr int kUnderline = 3;

    explicit ZorvaTabBar(QWidget* parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
};

} // namespace zorva
