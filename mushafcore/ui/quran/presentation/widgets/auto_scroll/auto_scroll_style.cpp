/*
 * Works out the default look of the auto-scroll panel and shares one look with a widget subtree.
 * The defaults come from a palette and the light or dark flag. The scope widget holds a shared
 * immutable style, signals when it is replaced and keeps its child stretched over itself; a lookup
 * walks up the parents to the nearest scope.
 */
#include "quran/presentation/widgets/auto_scroll/auto_scroll_style.h"

#include "core/utils/colour_mix.h"
#include "mushafcore/app_colors.h"

#include <QApplication>

namespace mushafcore {


AutoScrollStyle AutoScrollStyle::defaults(const QWidget* context, bool isDark, const QString&)
{
    const QColor primary = (context ? context->palette() : QApplication::palette()).color(QPalette::Highlight);
    AutoScrollStyle style;
    style.activeTrackColor = primary;
    style.inactiveTrackColor = withOpacity(primary, 0.3);
    style.thumbColor = primary;
    style.panelBackground = withOpacity(AppColors::getBackgroundColor(isDark), 0.92);
    style.stopIconColor = AppColors::getTextColor(isDark);
    style.resumeIconColor = primary;
    style.borderRadius = 16;
    // The interface font of the language is the application's font for it.
    style.valueFont = context ? context->font() : QApplication::font();
    style.valueFont.setPixelSize(14);
    style.valueFont.setWeight(QFont::Bold);
    style.valueColor = primary;
    return style;
}

AutoScrollTheme::AutoScrollTheme(std::shared_ptr<const AutoScrollStyle> style, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_style(std::move(style))
    , m_child(child)
{
    if (m_child)
        m_child->setParent(this);
}

void AutoScrollTheme::setStyle(std::shared_ptr<const AutoScrollStyle> style)
{
    // Pointers are compared, not contents: an equal copy in a new object still emits the signal.
    if (style == m_style)
        return;
    m_style = std::move(style);
    emit styleChanged();
}

AutoScrollTheme* AutoScrollTheme::of(const QWidget* context)
{
    // The walk starts at the parent, so a scope passed as `context` finds the one around it, never
    // itself.
    for (QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scope = qobject_cast<AutoScrollTheme*>(w))
            return scope;
    }
    return nullptr;
}

void AutoScrollTheme::resizeEvent(QResizeEvent*)
{
    if (m_child)
        m_child->setGeometry(rect());
}

} // namespace mushafcore
