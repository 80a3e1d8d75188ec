#pragma once
// A tappable row in an outlined box: an icon in a tinted box (or a leading
// component), a title and an optional subtitle, and a trailing element (a
// chevron unless the caller gives one), with an optional control before the
// tappable area and an optional footer under the row. The outline takes the
// tile's colour while the pointer is over the tile.

#include "widgets/zorva_themed_widget.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QBoxLayout;

namespace zorva {

class ZorvaIconView;
class ZorvaInkWell;
class ZorvaText;

class ZorvaActionTile : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPaddingH = 20;
    static constexpr int kPaddingV = 18;
    static constexpr int kIconBox = 44;
    static constexpr int kIconBoxRadius = 12;
    static constexpr int kIconSize = 26;
    static constexpr double kIconBoxOpacity = 0.12;
    static constexpr int kGap = 14;
    static constexpr int kSubtitleGap = 2;
    static constexpr int kSubtitleLines = 2;
    static constexpr double kBorder = 1;
    static constexpr double kHoveredBorder = 1.5;
    static constexpr int kChevronSize = 22;

    // The tile's properties, in the order they are written; widgets given here
    // become the tile's children.
    struct Props {
        // A Material icon name; empty: none.
        QString icon{};
        QWidget* leading = nullptr;
        QWidget* startControl = nullptr;
        QString title{};
        std::optional<QString> subtitle{};
        // Absent: the scheme's primary.
        std::optional<QColor> color{};
        QWidget* trailing = nullptr;
        QWidget* footer = nullptr;
        bool footerDivider = true;
        bool strikeTitle = false;
        std::function<void()> onTap{};
        std::optional<QString> semanticLabel{};
    };

    explicit ZorvaActionTile(Props props, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }
    // The tile colour in effect: `color`, else the scheme's primary.
    QColor tileColor() const;

    // The parts, for screens that place things beside them and for tests.
    ZorvaInkWell* tapArea() const { return m_tapArea; }
    QWidget* startElement() const { return m_startElement; }
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* subtitleText() const { return m_subtitle; }
    QWidget* trailingElement() const { return m_trailing; }
    QWidget* footerDivider() const { return m_divider; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Props m_props;
    bool m_hovered = false;
    ZorvaInkWell* m_tapArea = nullptr;
    QWidget* m_startElement = nullptr;
    ZorvaIconView* m_icon = nullptr;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_subtitle = nullptr;
    QWidget* m_trailing = nullptr;
    ZorvaIconView* m_chevron = nullptr;
    QWidget* m_divider = nullptr;
};

} // namespace zorva
