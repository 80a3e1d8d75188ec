#pragma once
// One Material icon, tinted, as a widget of its own size. The colour is either
// fixed or a role of the palette in effect, so a palette change repaints it in
// the new scheme by itself. Direction-bound icons (chevrons, arrows) mirror in
// right-to-left layouts.

#include "theme/zorva_icons.h"

#include <QPalette>
#include <QWidget>

#include <optional>

namespace zorva {

class ZorvaIconView : public QWidget {
    Q_OBJECT
public:
    explicit ZorvaIconView(const QString& name, int size, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    int iconSize() const { return m_size; }
    // A fixed tint; an invalid colour returns to the palette role.
    void setColor(const QColor& color);
    // The palette role that tints it while no fixed colour is set (window text at first).
    void setColorRole(QPalette::ColorRole role);
    QColor tint() const;
    void setMirroredInRightToLeft(bool mirrored);
    bool isMirroredInRightToLeft() const { return m_mirrorInRtl; }
    void setIconStyle(ZorvaIconStyle style);

    QSize sizeHint() const override { return QSize(m_size, m_size); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_name;
    int m_size;
    std::optional<QColor> m_color;
    // The palette a fixed tint was given under: a theme switch moves it to the same role.
    QPalette m_seen;
    QPalette::ColorRole m_role = QPalette::WindowText;
    bool m_mirrorInRtl = false;
    ZorvaIconStyle m_style = ZorvaIconStyle::Rounded;
};

// An icon in a fixed colour.
ZorvaIconView* tintedIcon(const QString& name, const QColor& color, int size);

} // namespace zorva
