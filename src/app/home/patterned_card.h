#pragma once
// The framed card of the home screen's top band: rounded corners, a thin
// divider-coloured border, and the card pattern under the child, faint and
// coloured to the scheme (multiplied by the surface in a light scheme, turned
// into warm beige-to-surface tones in a dark one).

#include "widgets/zorva_themed_widget.h"

#include <QColor>
#include <QImage>

#include <array>

namespace zorva {

// A 4 × 5 colour matrix over 0..255 channels: each output channel is a weighted
// sum of R, G, B, A plus an offset.
struct ColorMatrix {
    std::array<double, 20> m{};
    QColor apply(const QColor& color) const;
};

class PatternedCard : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 20;
    static constexpr int kBorder = 1;
    static constexpr double kPatternOpacity = 0.3;
    static inline const QString kPatternAsset = QStringLiteral("assets/images/cardsbg.webp");

    // The card takes the child over.
    explicit PatternedCard(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The pattern as drawn in the scheme in effect; null without a pattern picture.
    const QImage& pattern() const { return m_pattern; }

    // Maps black to the beige (232, 224, 204) and white to `surface`, keeping alpha.
    static ColorMatrix duotone(const QColor& surface);
    // The pattern picture coloured for a scheme.
    static QImage colored(const QImage& picture, const QColor& surface, bool dark);
    // What shows between the pattern's lines in this palette: the pattern's blank
    // (white, coloured to the surface) laid faintly over the window behind the card.
    // The texts of the band's cards stand on it.
    static QColor ground(const QPalette& palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_child;
    QImage m_pattern;
    QColor m_border;
};

} // namespace zorva
