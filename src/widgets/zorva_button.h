#pragma once
// The theme's buttons with an optional leading icon that is tinted like the
// label: filled (the default look), tonal, outlined and text. The style sheet of
// the theme gives each kind its ground and padding; the icon and the label are
// drawn together in the middle (the style would push the icon to the edge of a
// wide button), the icon on the start side.

#include <QPushButton>

#include <optional>

namespace zorva {

class ZorvaProgressRing;

class ZorvaButton : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { Filled, Tonal, Outlined, Text };
    static constexpr int kIconSize = 18;
    static constexpr int kIconGap = 8;

    ZorvaButton(Kind kind, const QString& text, const QString& icon = QString(), QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setIconName(const QString& icon);
    // A colour of its own for the label and the icon (a destructive action in the error colour).
    void setTint(std::optional<QColor> color);
    // The colour of the label and the icon now.
    QColor contentColor() const;
    // While busy the button is disabled and a small turning ring stands in place
    // of its label and icon, at the button's own size.
    void setBusy(bool busy);
    bool isBusy() const { return m_ring != nullptr; }
    ZorvaProgressRing* busyRing() const { return m_ring; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    Kind m_kind;
    QString m_icon;
    std::optional<QColor> m_tint;
    // The palette the tint was given under: a theme switch moves it to the same role.
    QPalette m_tintSeen;
    ZorvaProgressRing* m_ring = nullptr;
};

} // namespace zorva
