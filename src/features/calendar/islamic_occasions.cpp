/*
 * Finds the next date of each occasion, counts the days to it and shows the result as a screen of
 * expandable cards. The screen starts with a progress ring, loads the occasions in a coroutine,
 * then shows either the list or a message with a retry. Its body is not patched in place: a
 * changed setting, midnight, a tap on a card or a finished load leads to rebuild(), which deletes
 * the old body and builds a new one from the state, the occasions and the remembered open cards.
 * Handlers running inside a child widget therefore queue that work instead of calling it directly.
 */
#include "features/calendar/islamic_occasions.h"

#include "content/content_root.h"
#include "features/calendar/calendar_style.h"
#include "features/calendar/hijri_conversion.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "base/async.h"
#include "utils/clock.h"
#include "utils/day_key.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_rule.h"
#include "widgets/zorva_selectable_text.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kCardGap = 16;
constexpr int kChipWidth = 64;
constexpr double kNextBorder = 1.4;
constexpr double kNextBorderOpacity = 0.55;
constexpr double kOccasionTint = 0.12;
const QColor kOnLightAccent{0x23, 0x1E, 0x1A};

// Gold marks an Eid and the primary colour the rest. The card's colour callbacks repeat this
// choice because they are handed a scheme of their own.
QColor accentOf(const IslamicOccasion& occasion, const ZorvaScheme& scheme)
{
    return occasion.isEid() ? ZorvaEduTheme::goldOn(scheme.context) : scheme.primary;
}

// A rounded pill with centred text.
class CountdownPill : public QWidget {
public:
    CountdownPill(QString text, QColor fill, QColor ink, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_fill(fill), m_ink(ink)
    {
        setObjectName(QStringLiteral("occasionCountdown"));
        // The text is painted, not held by a label, so accessibility tools get it as the widget's
        // name.
        setAccessibleName(m_text);
        QFont f = font();
        f.setBold(true);
        setFont(f);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        // Leaves 12 pixels at each side and 6 above and below. The metrics are those of the bold
        // font set in the constructor.
        return {fontMetrics().horizontalAdvance(m_text) + 24, fontMetrics().height() + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.fillPath(path, m_fill);
        p.setPen(m_ink);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    QColor m_fill;
    QColor m_ink;
};

// One occasion with its date and countdown, built whole for either the open or the closed state.
// It never switches its own state: a click reports the wanted one through toggled, and the screen
// builds a new card.
class OccasionCard : public calendar_ui::Panel {
public:
    OccasionCard(const UpcomingOccasion& record, bool next, bool open, std::function<void(bool)> toggled, QWidget* parent)
        : Panel({}, next ? kNextBorder : 1, parent), m_toggled(std::move(toggled)), m_open(open)
    {
        const bool ar = calendar_ui::arabic();
        // The parent must not be null: its palette gives the colours that the texts, icons and
        // pill are built with.
        const ZorvaScheme scheme(parent->palette());
        const QColor accent = accentOf(record.occasion, scheme);
        setObjectName(QStringLiteral("occasion-") + record.occasion.id);
        // The callback copies the two flags it needs, so it does not depend on record or the local
        // scheme once the constructor has returned.
        setColors(
            [next, eid = record.occasion.isEid()](const ZorvaScheme& s) {
                const QColor a = eid ? ZorvaEduTheme::goldOn(s.context) : s.primary;
                return next ? std::pair{withOpacity(a, kOccasionTint), withOpacity(a, kNextBorderOpacity)}
                            : std::pair{s.surface, s.divider};
            },
            next ? kNextBorder : 1);

        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 14, 16, 14);
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        column->addLayout(row);

        auto* chip = new calendar_ui::Panel(
            [eid = record.occasion.isEid()](const ZorvaScheme& s) {
                const QColor a = eid ? ZorvaEduTheme::goldOn(s.context) : s.primary;
                return std::pair{withOpacity(a, kOccasionTint), QColor(Qt::transparent)};
            },
            0, this);
        chip->setMinimumWidth(kChipWidth);
        auto* chipColumn = new QVBoxLayout(chip);
        chipColumn->setContentsMargins(8, 6, 8, 6);
        chipColumn->setSpacing(0);
        auto* day = calendar_ui::text(calendar_ui::number(record.occasion.day), ZorvaTextRole::HeadlineSmall, accent, chip);
        ZorvaTextStyle dayStyle = day->textStyle();
        dayStyle.weight = QFont::Bold;
        day->setTextStyle(dayStyle);
        day->setAlignment(Qt::AlignHCenter);
        auto* month = calendar_ui::text(HijriConversion::monthName(record.occasion.month, calendar_ui::language()),
                                        ZorvaTextRole::LabelSmall, accent, chip);
        month->setAlignment(Qt::AlignHCenter);
        chipColumn->addWidget(day);
        chipColumn->addWidget(month);
        row->addWidget(chip);

        auto* middle = new QVBoxLayout;
        middle->setSpacing(2);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        if (record.occasion.isEid()) {
            auto* icon = new ZorvaIconView(QStringLiteral("celebration"), 20, this);
            icon->setColor(accent);
            nameRow->addWidget(icon);
        }
        auto* name = calendar_ui::text(record.occasion.name(ar), ZorvaTextRole::TitleMedium, scheme.ink, this);
        name->setObjectName(QStringLiteral("occasionName"));
        nameRow->addWidget(name, 1);
        middle->addLayout(nameRow);
        const QString pattern = ar ? QStringLiteral("dddd، d MMMM yyyy") : QStringLiteral("dddd, d MMMM yyyy");
        const QLocale locale = ar ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
        auto* date = calendar_ui::text(calendar_ui::shaped(locale.toString(record.date, pattern)),
                                       ZorvaTextRole::BodySmall, scheme.hint, this);
        date->setObjectName(QStringLiteral("occasionDate"));
        middle->addWidget(date);
        row->addLayout(middle, 1);

        const bool today = record.days == 0;
        // Today's pill is filled with the solid accent, so its text needs a contrasting ink: dark
        // in the dark theme, white in the light one. On other days the fill is a faint tint and
        // the accent itself is the ink.
        const QColor pillInk = today ? (ZorvaEduTheme::isDark(scheme.context) ? kOnLightAccent : QColor(Qt::white)) : accent;
        row->addWidget(new CountdownPill(IslamicOccasions::countdown(record.days),
                                         today ? accent : withOpacity(accent, kOccasionTint), pillInk, this),
                       0, Qt::AlignVCenter);

        const QString desc = record.occasion.desc(ar);
        const QString virtue = record.occasion.virtue(ar);
        // Decides the arrow, the hand cursor and whether a click does anything, so a card without
        // texts is not offered as expandable.
        m_hasDetails = !desc.isEmpty() || !virtue.isEmpty();
        if (m_hasDetails) {
            auto* arrow = new ZorvaIconView(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24, this);
            arrow->setColor(scheme.hint);
            row->addWidget(arrow, 0, Qt::AlignVCenter);
            setCursor(Qt::PointingHandCursor);
        }
        if (m_hasDetails && open) {
            column->addSpacing(8);
            column->addWidget(ZorvaRule::horizontal(1, 1, this));
            // Adds one titled section at the end of the column. It captures the constructor's
            // locals by reference, so it may only be called in here.
            const auto block = [&](const QString& icon, const QColor& tint, const QString& title, const QString& body) {
                auto* head = new QHBoxLayout;
                auto* i = new ZorvaIconView(icon, 18, this);
                i->setColor(tint);
                head->addWidget(i);
                head->addWidget(calendar_ui::text(title, ZorvaTextRole::TitleSmall, scheme.ink, this), 1);
                column->addSpacing(8);
                column->addLayout(head);
                // What the occasion is and its virtue are there to be copied.
                ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodyMedium);
                style.color = scheme.ink;
                style.height = 1.7;
                auto* content = new ZorvaSelectableText(this);
                content->setObjectName(QStringLiteral("occasionDetailText"));
                content->setText(body, style);
                // Sized to the whole text: the card grows, the text never scrolls.
                content->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                column->addWidget(content);
            };
            if (!desc.isEmpty())
                block(QStringLiteral("info"), accent, AppLocalizations::of().occAbout(), desc);
            if (!virtue.isEmpty())
                block(QStringLiteral("auto_awesome"), ZorvaEduTheme::goldOn(scheme.context),
                      AppLocalizations::of().occVirtue(), virtue);
        }
    }

protected:
    // The button has to be released inside the card, so dragging off it cancels the click. The
    // callback gets the opposite of the state the card was built with: an open card sends false.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_hasDetails && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_toggled(!m_open);
    }

private:
    std::function<void(bool)> m_toggled;
    bool m_open;
    bool m_hasDetails = false;
};

} // namespace

namespace IslamicOccasions {

// A null root and a calendar that did not load both give an empty list, which the screen shows as
// a failure.
QCoro::Task<QList<IslamicOccasion>> load(const ContentRoot* root)
{
    if (!root)
        co_return QList<IslamicOccasion>{};
    const HijriCalendarPtr calendar = co_await HijriCalendarData::load(*root);
    co_return calendar ? calendar->occasions : QList<IslamicOccasion>{};
}

QList<UpcomingOccasion> upcoming(const AppHijri& hijri, const QList<IslamicOccasion>& occasions, const QDateTime& now)
{
    QList<UpcomingOccasion> list;
    // The day is taken in local time, so it changes at the same midnight the screen's timer waits
    // for.
    const QDate today = now.toLocalTime().date();
    const std::optional<HijriDate> current = hijri.fromDate(today);
    if (!current)
        return list;
    for (const IslamicOccasion& occasion : occasions) {
        // This Hijri year is tried first, then the next, and the first date not yet past wins. If
        // day 1 of month 9 fell yesterday, next year's is listed; if it falls today, it stays with
        // 0 days. The length test drops a day 30 in a month of 29 days, and a year outside the
        // table because its length is 0.
        for (const int year : {current->year, current->year + 1}) {
            // Years beyond the table simply have no date.
            if (HijriConversion::daysInMonth(year, occasion.month) < occasion.day)
                continue;
            const std::optional<QDate> date = hijri.toGregorian(year, occasion.month, occasion.day);
            if (date && !(*date < today)) {
                list.append({occasion, *date, daysBetween(today, *date)});
                break;
            }
        }
    }
    // Stable, so occasions on the same date keep their content order.
    std::stable_sort(list.begin(), list.end(),
                     [](const UpcomingOccasion& a, const UpcomingOccasion& b) { return a.date < b.date; });
    return list;
}

QString countdown(int days)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (days == 0)
        return l10n.calToday();
    if (days == 1)
        return l10n.calTomorrow();
    return calendar_ui::shaped(l10n.occasionsInDays(days));
}

} // namespace IslamicOccasions

IslamicOccasionsScreen::IslamicOccasionsScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("islamicOccasionsScreen"));
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    connect(&m_services.settings, &Observable::changed, this, [this] { rebuild(); });
    m_midnight.setSingleShot(true);
    connect(&m_midnight, &QTimer::timeout, this, [this] {
        rebuild();
        scheduleMidnight();
    });
    // The body is built before loading starts, so the progress ring is there while the load is
    // pending. rebuild() adds the body to layout(), so outer has to exist by now.
    rebuild();
    scheduleMidnight();
    m_loading.emplace(loadOccasions());
}

QList<QWidget*> IslamicOccasionsScreen::cards() const
{
    return m_cards;
}

void IslamicOccasionsScreen::retry()
{
    m_state = State::loading;
    rebuild();
    m_loading.emplace(loadOccasions());
}

QCoro::Task<> IslamicOccasionsScreen::loadOccasions()
{
    // The screen can be deleted while the load is suspended, so this pointer is checked before any
    // member is touched again.
    QPointer<IslamicOccasionsScreen> self(this);
    QList<IslamicOccasion> occasions;
    // An exception leaves the list empty, so it ends in the failed state just like missing
    // content.
    try {
        occasions = co_await IslamicOccasions::load(m_services.root);
    } catch (...) {
        logThrownType(QStringLiteral("islamic occasions"), std::current_exception());
    }
    if (!self)
        co_return;
    m_occasions = occasions;
    m_state = occasions.isEmpty() ? State::failed : State::shown;
    rebuild();
}

void IslamicOccasionsScreen::scheduleMidnight()
{
    const QDateTime now = m_services.clock.now().toLocalTime();
    const QDateTime midnight(now.date().addDays(1), QTime(0, 0));
    // QTimer takes an int of milliseconds, and a day's 86,400,000 fits. Where the clock goes back
    // and the day lasts 25 hours, the timer can fire an hour early at the 24-hour cap, and arming
    // it again in the handler covers the hour left.
    m_midnight.start(int(std::clamp<qint64>(now.msecsTo(midnight), 0, 24LL * 3600 * 1000)));
}

void IslamicOccasionsScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    calendar_ui::rebuildAfterChange(event, this, m_rebuildQueued, [this] { rebuild(); });
}

void IslamicOccasionsScreen::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Takes the cards with it at once, which is why m_cards is cleared next and why a card or
    // message must not get here from its own event handler. On the first call m_body is null and
    // the delete does nothing.
    delete m_body;
    m_cards.clear();
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(calendar_ui::screenBar(m_body, l10n.occTitle(), "occasionsBack"));

    if (m_state == State::loading) {
        column->addStretch(1);
        column->addWidget(new ZorvaProgressRing(36, m_body), 0, Qt::AlignCenter);
        column->addStretch(1);
    } else if (m_state == State::failed) {
        // Retrying deletes this message, so the call is queued until its handler has returned.
        auto* message = new ZorvaMessage(QStringLiteral("error_outline"), l10n.occUnreadable(), l10n.calTryAgain(),
                                         [this] { QMetaObject::invokeMethod(this, [this] { retry(); }, Qt::QueuedConnection); },
                                         m_body);
        message->setObjectName(QStringLiteral("occasionsFailed"));
        column->addWidget(message, 1);
    } else {
        const AppHijri hijri(m_services.settings);
        const QList<UpcomingOccasion> records = IslamicOccasions::upcoming(hijri, m_occasions, m_services.clock.now());
        auto* list = new QWidget;
        auto* items = new QVBoxLayout(list);
        items->setContentsMargins(24, 16, 24, 24);
        items->setSpacing(kCardGap);
        for (int i = 0; i < records.size(); ++i) {
            const QString id = records[i].occasion.id;
            const bool next = i == 0;
            // A card the user has toggled keeps that state by id across rebuilds; without an entry
            // only the next occasion starts open. When that one passes, the following card becomes
            // first and opens, unless the user had closed it.
            const bool open = m_open.value(id, next);
            // The handler is called from the card's own mouse event, so the rebuild that deletes
            // the card is queued. The choice is stored first, for that rebuild to read.
            auto* card = new OccasionCard(records[i], next, open,
                                          [this, id](bool nowOpen) {
                                              m_open.insert(id, nowOpen);
                                              QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
                                          },
                                          list);
            items->addWidget(card);
            m_cards.append(card);
        }
        items->addStretch(1);
        auto* bounds = new ZorvaContentBounds(ZorvaContentWidth::Reading, list);
        auto* scroll = new ZorvaScrollArea(bounds, m_body);
        scroll->setObjectName(QStringLiteral("occasionsList"));
        column->addWidget(scroll, 1);
    }
    layout()->addWidget(m_body);
}

// Does nothing when no navigator is found for the context. A missing content root goes in as null,
// so the screen still opens and shows its failure message.
QCoro::Task<> openIslamicOccasions(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new IslamicOccasionsScreen(IslamicOccasionsScreen::Services{
        handedDown<ContentRoot*>(context).value_or(nullptr), PrayerSettings::instance(), Clock::system()});
    co_await navigator->pushAndWait(screen, QStringLiteral("islamic_occasions"));
}

} // namespace zorva
