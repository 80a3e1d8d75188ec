#pragma once
// The look of the auto-scroll speed panel, and the scope that hands one look
// to every panel below it.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

namespace mushafcore {

struct AutoScrollStyle {
    QColor activeTrackColor;
    QColor inactiveTrackColor;
    QColor thumbColor;
    QColor panelBackground;
    QColor stopIconColor;
    QColor resumeIconColor;
    double borderRadius = 16;
    QFont valueFont;
    QColor valueColor;

    // `context` supplies the application theme's primary colour (its palette's highlight).
    static AutoScrollStyle defaults(const QWidget* context, bool isDark, const QString& languageCode = {});
};

// Panels below this widget take its style; they follow it when it is replaced.
class AutoScrollTheme : public QWidget {
    Q_OBJECT
public:
    AutoScrollTheme(std::shared_ptr<const AutoScrollStyle> style, QWidget* child, QWidget* parent = nullptr);

    const std::shared_ptr<const AutoScrollStyle>& style() const { return m_style; }
    // Only a different style object counts as a change.
    void setStyle(std::shared_ptr<const AutoScrollStyle> style);
    // The nearest scope above `context`, or null.
    static AutoScrollTheme* of(const QWidget* context);

signals:
    void styleChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<const AutoScrollStyle> m_style;
    QWidget* m_child;
};

} // namespace mushafcore
