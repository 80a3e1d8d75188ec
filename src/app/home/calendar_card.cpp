/*
 * Turns a moment and the prayer settings into the card's date texts, and paints them as one scaled
 * column. Ticks, settings changes and language changes all end in rebuild(), which compares the
 * new state with the stored one and only then updates the accessible name, tooltip, focus, cursor
 * and drawing. Painting and input use that stored state, so a change in whether the card can open
 * takes effect at the next rebuild.
 */
#include "app/home/calendar_card.h"

#include "app/home/feature_registry.h"
#include "app/home/fitted_column.h"
#include "app/home/patterned_card.h"
#include "base/async.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "base/async.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "widgets/zorva_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

namespace zorva {

namespace {

constexpr int kPadding = 12;

// The card is one accessibility item, a button only while it can open.
class CalendarCardAccessible : public QAccessibleWidget {
public:
    explicit CalendarCardAccessible(CalendarCard* card) : QAccessibleWidget(card), m_card(card) {}
    // The role is worked out at each query, so it follows canOpen() without a new interface being
    // made.
    QAccessible::Role role() const override
    {
        return m_card->canOpen() ? QAccessible::Button : QAccessible::StaticText;
    }

private:
    CalendarCard* m_card;
};

// Qt offers the factory objects of other classes too; returning null leaves those to other
// factories.
QAccessibleInterface* calendarCardAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("zorva::CalendarCard"))
        if (auto* card = qobject_cast<CalendarCard*>(object))
            return new CalendarCardAccessible(card);
    return nullptr;
}

// Two settings decide the language here: the localizations choose the names, while the theme's
// language chooses the digit shapes. Both have to be switched together for a consistent date.
CalendarCardTexts textsFor(const QDateTime& now, const PrayerSettings& settings)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = l10n.isEnglish();
    const bool shaped = ZorvaEduTheme::language() == QLatin1String("ar");
    const QLocale locale(english ? QLocale::English : QLocale::Arabic);
    const QDate date = now.date();

    CalendarCardTexts texts;
    texts.weekday = locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    texts.gregorian = arabicDigits(date.day(), shaped) + QLatin1Char(' ') +
                      locale.monthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                      arabicDigits(date.year(), shaped);
    // When the date has no Hijri counterpart, the Hijri fields stay empty. column() and the
    // accessible label then leave those parts out, and the weekday and Gregorian date remain.
    if (const std::optional<HijriDate> hijri = AppHijri(settings).fromDate(date)) {
        const QString month = UmmAlQuraCalendar::monthName(hijri->month, english ? u"en"_qs : u"ar"_qs);
        const QString day = arabicDigits(hijri->day, shaped);
        const QString year = arabicDigits(hijri->year, shaped);
        texts.hijriDay = day;
        texts.monthLine = fillIn(AppLocalizations::forLanguage(english).calendarCardHijriMonthLine(),
                                 {{u"month", month}, {u"number", arabicDigits(hijri->month, shaped)}, {u"year", year}});
        texts.sacredMonth = isSacredHijriMonth(hijri->month);
        texts.hijriSpoken = day + QLatin1Char(' ') + month + QLatin1Char(' ') + year;
    }
    return texts;
}

} // namespace

// The settings are held by reference and read again on later rebuilds, so they must outlive the
// card. The query is already called from this constructor, so whatever it captures must be ready
// by then.
CalendarCard::CalendarCard(PrayerSettings& settings, std::function<bool()> canOpen, QWidget* parent)
    : HomeBandCard(parent), m_settings(settings), m_canOpenQuery(std::move(canOpen))
{
    // The factory list belongs to the process, so the static initializer registers the function
    // once however many cards are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(calendarCardAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // The Hijri offset lives in the prayer settings.
    connect(&m_settings, &Observable::changed, this, &CalendarCard::rebuild);
    // No moment is known yet, so this leaves the texts empty but already sets the name, focus
    // policy and cursor.
    rebuild();
}

void CalendarCard::showMoment(const std::optional<PrayerData>& day, const QDateTime& now)
{
    Q_UNUSED(day);
    // The moment is kept so that settings and language changes can rebuild the texts between
    // ticks.
    m_now = now;
    rebuild();
}

void CalendarCard::rebuild()
{
    // An empty query function counts as being unable to open.
    const bool canOpen = m_canOpenQuery && m_canOpenQuery();
    const CalendarCardTexts texts = m_now.isValid() ? textsFor(m_now, m_settings) : CalendarCardTexts{};
    const QString label = [&] {
        const AppLocalizations& l10n = AppLocalizations::of();
        const QString separator = l10n.commonListSeparator();
        QStringList parts;
        if (canOpen)
            parts << l10n.calendarCardOpen();
        parts << texts.weekday << texts.hijriSpoken << texts.gregorian;
        // Drops missing parts before joining, so no stray separators appear. Without a Hijri date
        // the English label reads "Saturday, 15 March 2025", and before the first moment only the
        // opening phrase can be left.
        parts.removeAll(QString());
        return parts.join(separator);
    }();
    // The label is compared as well because the language can change while the texts stay equal:
    // before the first moment they are empty in both languages, yet the opening phrase and the
    // tooltip need translating.
    if (canOpen == m_canOpen && texts == m_texts && label == accessibleName())
        return;
    m_canOpen = canOpen;
    m_texts = texts;
    setAccessibleName(label);
    setToolTip(canOpen ? AppLocalizations::of().calendarCardTooltip() : QString());
    // A card that can't open is also skipped by the Tab key.
    setFocusPolicy(canOpen ? Qt::StrongFocus : Qt::NoFocus);
    if (canOpen)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void CalendarCard::activate()
{
    // This guard also serves mouseReleaseEvent(), which doesn't check for itself. It reads the
    // answer stored by the last rebuild and doesn't ask the query again.
    if (!m_canOpen)
        return;
    fireAndForget(openHijriCalendar(this), u"calendar card"_qs);
}

void CalendarCard::changeEvent(QEvent* event)
{
    HomeBandCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

void CalendarCard::mousePressEvent(QMouseEvent* event)
{
    // On the home screen's scaled stage the scene hands the release only to
    // the widget that took the press.
    if (m_canOpen && event->button() == Qt::LeftButton) {
        event->accept();
        return;
    }
    HomeBandCard::mousePressEvent(event);
}

// The card opens on release and only if the pointer is still inside, so dragging off the card
// cancels the click.
void CalendarCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    HomeBandCard::mouseReleaseEvent(event);
}

// Other keys, and these three while the card can't open, go to the base class.
void CalendarCard::keyPressEvent(QKeyEvent* event)
{
    if (m_canOpen && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        activate();
        return;
    }
    HomeBandCard::keyPressEvent(event);
}

// Builds the lines from top to bottom: two without a Hijri date, four with one, and five in a
// sacred month. The font sizes matter relative to one another, since the whole column is scaled to
// the card afterwards.
QList<ColumnItem> CalendarCard::column() const
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    const bool english = AppLocalizations::of().isEnglish();

    // Without a weekday-glyph font here, the Arabic weekday is written out in the display font.
    ZorvaTextStyle weekday = english ? scheme.text(ZorvaTextRole::TitleMedium)
                                     : ZorvaEduTheme::uiStyle(ZorvaEduTheme::displayFamily(), scheme.secondary,
                                                              kWeekdaySize);
    if (english)
        weekday.weight = 800;
    weekday.color = scheme.secondary;
    weekday.height = kWeekdayLineHeight;

    const ZorvaTextStyle day =
        ZorvaEduTheme::digitStyle(ZorvaEduTheme::uiStyle(ZorvaEduTheme::displayFamily(), emerald, kDaySize, 800, 1.0));

    ZorvaTextStyle month = scheme.text(ZorvaTextRole::TitleSmall);
    month.color = emerald;
    month.weight = 700;

    ZorvaTextStyle sacred = scheme.text(ZorvaTextRole::LabelMedium);
    sacred.color = ZorvaEduTheme::goldOn(palette());
    sacred.weight = 700;

    ZorvaTextStyle gregorian = scheme.text(ZorvaTextRole::BodySmall);
    gregorian.color = scheme.secondary;

    QList<ColumnItem> column = {ColumnItem::line(m_texts.weekday, weekday)};
    // An empty day stands for a missing Hijri date as a whole, so the month and sacred lines
    // depend on it too.
    if (!m_texts.hijriDay.isEmpty()) {
        column << ColumnItem::line(m_texts.hijriDay, day) << ColumnItem::line(m_texts.monthLine, month);
        if (m_texts.sacredMonth)
            column << ColumnItem::line(AppLocalizations::of().calendarCardSacredMonth(), sacred);
    }
    column << ColumnItem::line(m_texts.gregorian, gregorian);
    return column;
}

// Both painting and textPlates() take their area from here. A card of 380 by 388 leaves 356 by 364
// for the column.
QRectF CalendarCard::columnArea() const
{
    return QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
}

QList<QRectF> CalendarCard::textPlates() const
{
    if (!m_now.isValid())
        return {};
    // Area, column and fit must match those in paintEvent(), or the reported plates would no
    // longer lie where the lines are drawn.
    return FittedColumn::textPlates(columnArea(), column(), FittedColumn::Fit::Contain);
}

void CalendarCard::paintEvent(QPaintEvent*)
{
    if (!m_now.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The date block is fitted to the card: it grows with the card as well as shrinking.
    FittedColumn::paint(painter, columnArea(), column(), layoutDirection(), FittedColumn::Fit::Contain,
                        PatternedCard::ground(palette()));
}

} // namespace zorva
