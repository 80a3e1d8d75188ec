/*
 * Supplies the calendar's language choice, date texts and shared widgets. The date functions take
 * names from an explicit Arabic or English locale, or from HijriConversion, and pass strings with
 * digits through shaped() last. Widgets read their colours from a ZorvaScheme when created, except
 * Panel, which asks its colour function at each paint. rebuildAfterChange lets a widget replace
 * its contents after a language, palette or direction change.
 */
#include "features/calendar/calendar_style.h"

#include "features/calendar/hijri_conversion.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace zorva::calendar_ui {

namespace {

// Built from the interface language rather than the system locale, so names match the surrounding
// texts.
QLocale locale()
{
    return arabic() ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
}

} // namespace

QString language()
{
    return AppLocalizations::of().isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
}

bool arabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString shaped(const QString& text)
{
    return arabic() ? shapeArabicDigits(text) : text;
}

QString number(int value)
{
    return arabicDigits(value, arabic());
}

QString gregorianLong(const QDate& date)
{
    return shaped(locale().toString(date, QStringLiteral("dddd d MMMM yyyy")));
}

// Months run from 1 to 12; QLocale returns an empty string for others.
QString gregorianMonthName(int month)
{
    return locale().monthName(month, QLocale::LongFormat);
}

QString weekdayName(const QDate& date)
{
    return locale().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

// Numbers go in as plain digits and the filled pattern is shaped once, so all digits come out in
// one script.
QString hijriFull(int day, int month, int year)
{
    return shaped(fillIn(AppLocalizations::of().calHijriFullDate(),
                         {{u"day", QString::number(day)},
                          {u"month", HijriConversion::monthName(month, language())},
                          {u"year", QString::number(year)}}));
}

ZorvaText* text(const QString& value, ZorvaTextRole role, const QColor& color, QWidget* parent)
{
    const ZorvaScheme scheme(parent ? parent->palette() : QPalette());
    ZorvaTextStyle style = scheme.text(role);
    // An invalid colour keeps the role's own.
    if (color.isValid())
        style.color = color;
    return new ZorvaText(value, style, parent);
}

QToolButton* iconButton(const QString& icon, const QString& tooltip, const QColor& tint, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(24, 24));
    button->setIcon(ZorvaIcons::icon(icon, tint, 24));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    return button;
}

// The lambda refers to the caller's flag, so the flag must live as long as context; a member of
// context does. Qt drops the queued call if context is destroyed first.
void rebuildAfterChange(QEvent* event, QObject* context, bool& queued, const std::function<void()>& rebuild)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::LanguageChange && type != QEvent::PaletteChange && type != QEvent::LayoutDirectionChange)
        return;
    if (queued)
        return;
    queued = true;
    QMetaObject::invokeMethod(context, [&queued, rebuild] {
        // Cleared before rebuilding, so a change raised during the rebuild can queue another.
        queued = false;
        rebuild();
    }, Qt::QueuedConnection);
}

QBoxLayout* screenBar(QWidget* screen, const QString& title, const char* backName)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*screen);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    // Back points against the reading direction, so it is mirrored in right-to-left layouts.
    auto* back = iconButton(screen->layoutDirection() == Qt::RightToLeft ? QStringLiteral("arrow_forward")
                                                                          : QStringLiteral("arrow_back"),
                            AppLocalizations::of().calBack(), scheme.ink, screen);
    back->setObjectName(QString::fromLatin1(backName));
    QObject::connect(back, &QToolButton::clicked, screen, [screen] {
        // Looked up at click time; without a navigator the click does nothing.
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(screen))
            navigator->pop();
    });
    bar->addWidget(back);
    bar->addSpacing(8);
    bar->addWidget(text(title, ZorvaTextRole::TitleLarge, scheme.ink, screen), 1, Qt::AlignVCenter);
    // The layout has no parent yet: the caller must add it to the screen's layout.
    return bar;
}

Panel::Panel(Colors colors, double borderWidth, QWidget* parent)
    : QWidget(parent), m_colors(std::move(colors)), m_border(borderWidth)
{
}

void Panel::setColors(Colors colors, double borderWidth)
{
    m_colors = std::move(colors);
    m_border = borderWidth;
    update();
}

// The colour function is called unchecked, so it must not be empty. The inset is half the border,
// since the pen is centred on the path: width 1 gives 0.5, width 0 fills the full rectangle.
void Panel::paintEvent(QPaintEvent*)
{
    const auto [fill, border] = m_colors(ZorvaScheme::of(*this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = m_border / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kPanelRadius, kPanelRadius);
    painter.fillPath(path, fill);
    if (m_border > 0 && border.alpha() > 0)
        painter.strokePath(path, QPen(border, m_border));
}

} // namespace zorva::calendar_ui
