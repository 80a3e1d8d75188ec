#pragma once
// A card: a rounded surface with an optional fill and outline, asked for at
// paint time from the palette in effect, so it follows a change of scheme. It
// can run an action on a click anywhere its own controls leave free, and a card
// that stands out (tinted, highlighted) simply takes another look.

#include <QColor>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaCard : public QWidget {
    Q_OBJECT
public:
    using Colour = std::function<QColor(const QPalette& palette)>;
    struct Look {
        double radius = 16;
        // Empty: no fill, or no outline.
        Colour fill{};
        Colour border{};
        double borderWidth = 1;
    };

    explicit ZorvaCard(Look look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(Look look);
    // Runs on a click of the left button released over the card; empty: none.
    void setAction(std::function<void()> action);

    // A look of one colour each, for callers that know their colours already.
    static Colour fixed(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Look m_look;
    std::function<void()> m_action;
};

} // namespace zorva
