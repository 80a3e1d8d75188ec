#include "features/profile/quran_stats/quran_stats_section.h"

#include "base_ui/clear_layout.h"
#include "features/khatmah/khatmah_store.h"
#include "features/profile/quran_stats/quran_stats_calc.h"
#include "features/profile/quran_stats/stats_charts.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_progress.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QLocale>

#include <cmath>

namespace zorva {

namespace {

constexpr int kPagesInMushaf = 604;
constexpr int kPaceColumns = 4;
constexpr int kBadgeColumns = 3;

QString digits(qint64 n)
{
    return arabicDigits(n, ZorvaEduTheme::isArabicUi());
}

QString shaped(const QString& text)
{
    return arabicDigits(text, ZorvaEduTheme::isArabicUi());
}

QString filled(QString text, std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('{') + QLatin1String(name) + QLatin1Char('}'), value);
    return text;
}

QLocale interfaceLocale()
{
    return AppLocalizations::of().isEnglish() ? QLocale(QLocale::English) : QLocale(QLocale::Arabic);
}

ZorvaText* named(const QString& text, const ZorvaTextStyle& style, const char* name, QWidget* parent = nullptr)
{
    auto* view = new ZorvaText(text, style, parent);
    view->setObjectName(QString::fromLatin1(name));
    return view;
}

QWidget* column(std::initializer_list<QWidget*> children, int spacing = 0)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children)
        if (child)
            layout->addWidget(child);
    return box;
}

} // namespace

QuranStatsSection::QuranStatsSection(QString profileId, std::function<void()> onRetry, const Clock& clock,
                                     QWidget* parent)
    : ZorvaThemedWidget(parent), m_profileId(std::move(profileId)), m_onRetry(std::move(onRetry)), m_clock(clock)
{
    setObjectName(QStringLiteral("quranStatsSection"));
    const QDate today = m_clock.now().toLocalTime().date();
    m_month = QDate(today.year(), today.month(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCardGap);
    build();
}

void QuranStatsSection::showPending()
{
    m_state = State::Pending;
    scheduleBuild();
}

void QuranStatsSection::showFailed()
{
    m_state = State::Failed;
    scheduleBuild();
}

void QuranStatsSection::showRecord(const QuranStatsRecord& record)
{
    m_record = record;
    m_state = State::Ready;
    scheduleBuild();
}

void QuranStatsSection::setKhatmahsCompleted(std::optional<qint64> khatmahs)
{
    m_khatmahs = khatmahs;
    scheduleBuild();
}

void QuranStatsSection::setRange(Range range)
{
    m_range = range;
    scheduleBuild();
}

void QuranStatsSection::setUnit(Unit unit)
{
    m_unit = unit;
    scheduleBuild();
}

void QuranStatsSection::setMonth(const QDate& month)
{
    m_month = QDate(month.year(), month.month(), 1);
    scheduleBuild();
}

void QuranStatsSection::restyle()
{
    scheduleBuild();
}

void QuranStatsSection::scheduleBuild()
{
    m_rebuild.request();
}

bool QuranStatsSection::earned(Badge badge, const ReadingStats& stats, qint64 khatmahs)
{
    switch (badge) {
    case Badge::FirstKhatmah: return khatmahs >= 1;
    case Badge::TenKhatmahs: return khatmahs >= 10;
    case Badge::WeekStreak: return QuranStatsCalc::longestStreak(stats) >= 7;
    case Badge::ThirtyDayStreak: return QuranStatsCalc::longestStreak(stats) >= 30;
    case Badge::FirstMushaf: return stats.totalPages >= kPagesInMushaf;
    case Badge::HundredHours: return stats.totalSeconds >= 360000;
    }
    return false;
}

QString QuranStatsSection::duration(qint64 seconds, bool arabic)
{
    if (seconds < 1)
        return arabicDigits(0, arabic);
    const AppLocalizations& l10n = AppLocalizations::of();
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes >= 60)
        return filled(l10n.statsHoursMinutes(),
                      {{"h", arabicDigits(minutes / 60, arabic)}, {"m", arabicDigits(minutes % 60, arabic)}});
    return filled(l10n.statsMinutes(), {{"m", arabicDigits(minutes, arabic)}});
}

ZorvaText* QuranStatsSection::findText(const QString& name) const
{
    return findChild<ZorvaText*>(name);
}

QStringList QuranStatsSection::cardTitles() const
{
    QStringList titles;
    for (const StatsCard* card : findChildren<StatsCard*>())
        titles << (card->titleText() ? card->titleText()->text() : QString());
    return titles;
}

KhatmahStore* QuranStatsSection::khatmahStore()
{
    if (!m_khatmahStore) {
        if (KhatmahStore* store = handedDown<KhatmahStore*>(this).value_or(nullptr)) {
            m_khatmahStore = store;
            connect(store, &Observable::changed, this, &QuranStatsSection::scheduleBuild);
        }
    }
    return m_khatmahStore.data();
}

void QuranStatsSection::build()
{
    QLayout* layout = this->layout();
    clearLayout(layout, LayoutWidgets::hideThenDeleteLater);
    m_rangeChips.clear();
    m_unitChips.clear();
    m_previousMonth = m_nextMonth = m_retry = nullptr;
    m_chart = nullptr;
    m_grid = nullptr;

    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    if (m_state == State::Failed) {
        auto* message = named(l10n.statsLoadFailed(), scheme.text(ZorvaTextRole::BodyMedium), "statsFailed");
        auto* retry = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.statsRetry(), QStringLiteral("refresh"));
        retry->setObjectName(QStringLiteral("statsRetry"));
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_onRetry)
                m_onRetry();
        });
        m_retry = retry;
        auto* box = column({message}, 8);
        static_cast<QVBoxLayout*>(box->layout())->addWidget(retry, 0, Qt::AlignTrailing);
        layout->addWidget(new StatsCard(std::nullopt, box));
        return;
    }
    if (m_state == State::Pending) {
        auto* box = new QWidget;
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 16, 0, 16);
        inner->addWidget(new ZorvaProgressRing(32, box), 0, Qt::AlignCenter);
        layout->addWidget(new StatsCard(std::nullopt, box));
        return;
    }

    const QDateTime now = m_clock.now().toLocalTime();
    const ReadingStats& stats = m_record.stats;
    if (stats.totalPages > 0 || stats.totalSeconds > 0) {
        layout->addWidget(paceCard(stats, now));
        layout->addWidget(streakCard(stats, now));
        layout->addWidget(lastDaysCard(stats, now));
        layout->addWidget(whenCard(stats));
        layout->addWidget(calendarCard(stats, now));
    } else {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto* book = new ZorvaIconView(QStringLiteral("menu_book"), 28, row);
        book->setColor(ZorvaEduTheme::emeraldOn(palette()));
        line->addWidget(book, 0, Qt::AlignTop);
        line->addWidget(named(l10n.statsNotRead(), scheme.text(ZorvaTextRole::BodyMedium), "statsNotRead", row), 1);
        layout->addWidget(new StatsCard(std::nullopt, row));
    }
    const ActivitySummary tasbihSummary = QuranStatsCalc::tasbih(m_record.tasbihDays, now);
    layout->addWidget(activityCard(l10n.statsTasbih(), QStringLiteral("touch_app"), l10n.statsTasbihADay(),
                                   l10n.statsTasbihStreak(), tasbihSummary.averagePerDay, tasbihSummary.longestRun));
    const ActivitySummary adhkar = QuranStatsCalc::adhkar(m_record.adhkarDays, now);
    layout->addWidget(activityCard(l10n.statsAdhkar(), QStringLiteral("menu_book"), l10n.statsAdhkarADay(),
                                   l10n.statsAdhkarStreak(), adhkar.averagePerDay, adhkar.longestRun));
    layout->addWidget(badgesCard(stats));
    auto* note = named(shaped(filled(l10n.statsNote(), {{"n", QString::number(kMinutesPerPageCap)}})),
                       scheme.text(ZorvaTextRole::BodySmall), "statsNote");
    static_cast<QVBoxLayout*>(layout)->addSpacing(4 - kCardGap);
    layout->addWidget(note);
}

QWidget* QuranStatsSection::paceCard(const ReadingStats& stats, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::pair<Range, QString> ranges[] = {
        {Range::Week, l10n.statsLast7()}, {Range::Month, l10n.statsLast30()}, {Range::Lifetime, l10n.statsAllTime()}};
    for (const auto& [range, label] : ranges) {
        auto* chip = new ZorvaChoiceChip(shaped(label), range == m_range, chips);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, range = range] {
            chip->setChecked(range == m_range);
            setRange(range);
        });
        row->addWidget(chip);
        m_rangeChips.append(chip);
    }
    row->addStretch(1);

    const std::optional<int> span =
        m_range == Range::Week ? std::optional(7) : m_range == Range::Month ? std::optional(30) : std::nullopt;
    const ReadingWindow w = QuranStatsCalc::window(stats, now, span);
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    auto* tiles = new StatsTiles(
        {new StatTile(QStringLiteral("auto_stories"), statsRate(ZorvaEduTheme::isArabicUi(), w.pagesPerDay()), l10n.statsPagesADay(), gold),
         new StatTile(QStringLiteral("timer"), statsRate(ZorvaEduTheme::isArabicUi(), w.minutesPerDay()), l10n.statsMinutesADay(),
                      emerald),
         new StatTile(QStringLiteral("menu_book"), digits(w.pages), l10n.statsPagesRead(), std::nullopt),
         new StatTile(QStringLiteral("schedule"), duration(w.seconds, ZorvaEduTheme::isArabicUi()), l10n.statsTimeReading(),
                      std::nullopt)},
        kPaceColumns);
    tiles->setObjectName(QStringLiteral("paceTiles"));
    auto* box = column({chips});
    static_cast<QVBoxLayout*>(box->layout())->addSpacing(16);
    box->layout()->addWidget(tiles);
    return new StatsCard(l10n.statsPace(), box);
}

QWidget* QuranStatsSection::streakCard(const ReadingStats& stats, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* tiles = new StatsTiles({new StatTile(QStringLiteral("local_fire_department"),
                                               digits(QuranStatsCalc::currentStreak(stats, now)),
                                               l10n.statsCurrentStreak(), ZorvaEduTheme::goldOn(palette())),
                                  new StatTile(QStringLiteral("emoji_events"), digits(QuranStatsCalc::longestStreak(stats)),
                                               l10n.statsLongestStreak(), std::nullopt)},
                                 kPaceColumns);
    // The active khatmah of this profile when the root's store holds it; otherwise the
    // current pass through the mushaf.
    std::optional<Khatmah> active;
    if (const KhatmahStore* store = khatmahStore(); store && store->loaded() && store->profileId() == m_profileId)
        active = store->active();
    const int pagesLeft = active ? active->pagesLeft() : int(kPagesInMushaf - stats.totalPages % kPagesInMushaf);
    const std::optional<int> days = QuranStatsCalc::daysToFinish(stats, now, pagesLeft);
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::BodyMedium);
    style.weight = 700;
    style.color = ZorvaEduTheme::emeraldOn(palette());
    QString finish = l10n.statsNoFinish();
    if (days && active)
        finish = shaped(l10n.quranStatsFinishActive(
            *days, active->name.isEmpty() ? l10n.khatmahDefaultName() : active->name, QString::number(*days)));
    else if (days)
        finish = shaped(l10n.quranStatsNextKhatmah(*days, QString::number(*days)));
    auto* box = column({tiles});
    static_cast<QVBoxLayout*>(box->layout())->addSpacing(16);
    box->layout()->addWidget(named(finish, style, "statsFinish"));
    return new StatsCard(l10n.statsStreak(), box);
}

QWidget* QuranStatsSection::lastDaysCard(const ReadingStats& stats, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool pages = m_unit == Unit::Pages;
    const std::vector<ReadingDayPoint> points = QuranStatsCalc::lastDays(stats, now);
    std::vector<qint64> values;
    qint64 total = 0;
    int readDays = 0;
    for (const ReadingDayPoint& point : points) {
        const qint64 value = pages ? point.pages : qint64(std::lround(point.seconds / 60.0));
        values.push_back(value);
        total += value;
        if (point.pages >= 1 || point.seconds >= 1)
            ++readDays;
    }
    auto* chips = new QWidget;
    auto* row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const auto& [unit, label] : {std::pair{Unit::Pages, l10n.statsPagesUnit()},
                                      std::pair{Unit::Minutes, l10n.statsMinutesUnit()}}) {
        auto* chip = new ZorvaChoiceChip(label, unit == m_unit, chips);
        connect(chip, &QAbstractButton::clicked, this, [this, chip, unit = unit] {
            chip->setChecked(unit == m_unit);
            setUnit(unit);
        });
        row->addWidget(chip);
        m_unitChips.append(chip);
    }
    row->addStretch(1);

    const std::optional<ReadingDayPoint> best = QuranStatsCalc::bestDay(points, pages);
    int highlighted = -1;
    if (best)
        for (int i = 0; i < int(points.size()); ++i)
            if (points[size_t(i)].day == best->day)
                highlighted = i;
    const QString unitName = pages ? l10n.statsPagesUnit() : l10n.statsMinutesUnit();
    const QString label = shaped(filled(l10n.statsChartLabel(), {{"unit", unitName},
                                                                 {"total", QString::number(total)},
                                                                 {"days", QString::number(readDays)}}));
    m_chart = new StatsBarChart(values, label, highlighted);
    auto* box = column({chips});
    static_cast<QVBoxLayout*>(box->layout())->addSpacing(16);
    box->layout()->addWidget(m_chart);
    if (best) {
        const qint64 value = values[size_t(highlighted)];
        const QString date = interfaceLocale().toString(best->day, QLocale::ShortFormat);
        const QString line = filled(l10n.statsBestDay(),
                                    {{"date", date}, {"n", QString::number(value)}, {"unit", unitName}});
        static_cast<QVBoxLayout*>(box->layout())->addSpacing(8);
        box->layout()->addWidget(named(shaped(line), ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall), "statsBestDay"));
    }
    return new StatsCard(shaped(l10n.statsLast30()), box);
}

QWidget* QuranStatsSection::whenCard(const ReadingStats& stats)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QStringList labels{l10n.statsPartDawn(), l10n.statsPartMorning(), l10n.statsPartAfternoon(),
                             l10n.statsPartEvening(), l10n.statsPartNight()};
    int top = -1;
    qint64 most = 0;
    for (int i = 0; i < 5; ++i)
        if (stats.dayPartSeconds[size_t(i)] > most) {
            most = stats.dayPartSeconds[size_t(i)];
            top = i;
        }
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QWidget* box;
    if (top < 0) {
        box = column({named(l10n.statsNoParts(), scheme.text(ZorvaTextRole::BodySmall), "statsNoParts")});
    } else {
        ZorvaTextStyle bold = scheme.text(ZorvaTextRole::BodyMedium);
        bold.weight = 700;
        const std::vector<qint64> values(stats.dayPartSeconds.begin(), stats.dayPartSeconds.end());
        box = column({named(l10n.statsReadMost() + labels[top], bold, "statsReadMost"),
                      new StatsDayPartBars(labels, values, top)},
                     8);
    }
    return new StatsCard(l10n.statsWhenYouRead(), box);
}

QWidget* QuranStatsSection::calendarCard(const ReadingStats& stats, const QDateTime& now)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const QDate today = now.date();
    const QDate current(today.year(), today.month(), 1);
    const QDate earliest = QuranStatsCalc::firstMonth(stats).value_or(current);
    const QString monthTitle = shaped(interfaceLocale().toString(m_month, QStringLiteral("MMMM yyyy")));

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    const auto monthButton = [&](const QString& icon, const QString& tip, bool enabled, QDate target) {
        auto* button = new ZorvaInkWell(18, header);
        button->setFixedSize(36, 36);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setEnabled(enabled);
        auto* glyph = new ZorvaIconView(icon, 22, button);
        glyph->setMirroredInRightToLeft(true);
        glyph->setColor(enabled ? ZorvaScheme::of(*this).ink : withOpacity(ZorvaScheme::of(*this).ink, 0.38));
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyph->move(7, 7);
        connect(button, &QAbstractButton::clicked, this, [this, target] { setMonth(target); });
        return button;
    };
    m_previousMonth = monthButton(QStringLiteral("chevron_left"), l10n.statsPreviousMonth(), m_month > earliest,
                                  m_month.addMonths(-1));
    m_nextMonth = monthButton(QStringLiteral("chevron_right"), l10n.statsNextMonth(), m_month < current,
                              m_month.addMonths(1));
    ZorvaTextStyle bold = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall);
    auto* title = named(monthTitle, bold, "statsMonthTitle", header);
    title->setAlignment(Qt::AlignHCenter);
    row->addWidget(m_previousMonth, 0, Qt::AlignVCenter);
    row->addWidget(title, 1, Qt::AlignVCenter);
    row->addWidget(m_nextMonth, 0, Qt::AlignVCenter);

    const QSet<int> days = QuranStatsCalc::readingDaysOf(stats, m_month);
    const QString label = shaped(filled(l10n.statsMonthLabel(), {{"month", monthTitle},
                                                                 {"n", QString::number(days.size())}}));
    m_grid = new StatsMonthGrid(m_month, days, now, label);
    return new StatsCard(l10n.statsReadingDays(), column({header, m_grid}, 8));
}

QWidget* QuranStatsSection::activityCard(const QString& title, const QString& icon, const QString& rateLabel,
                                         const QString& runLabel, double average, int run)
{
    auto* tiles = new StatsTiles({new StatTile(icon, statsRate(ZorvaEduTheme::isArabicUi(), average), rateLabel,
                                               ZorvaEduTheme::emeraldOn(palette())),
                                  new StatTile(QStringLiteral("local_fire_department"), digits(run), runLabel,
                                               std::nullopt)},
                                 kPaceColumns);
    return new StatsCard(title, tiles);
}

QWidget* QuranStatsSection::badgesCard(const ReadingStats& stats)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const qint64 khatmahs = m_khatmahs.value_or(0);
    struct Shown {
        Badge badge;
        const char* icon;
        QString label;
    };
    const Shown badges[] = {
        {Badge::FirstKhatmah, "auto_stories", l10n.statsBadgeFirstKhatmah()},
        {Badge::TenKhatmahs, "workspace_premium", l10n.statsBadgeTenKhatmahs()},
        {Badge::WeekStreak, "local_fire_department", l10n.statsBadgeWeekStreak()},
        {Badge::ThirtyDayStreak, "local_fire_department", l10n.statsBadgeThirtyDayStreak()},
        {Badge::FirstMushaf, "menu_book", l10n.statsBadgeFirstMushaf()},
        {Badge::HundredHours, "hourglass_bottom", l10n.statsBadgeHundredHours()},
    };
    QList<QWidget*> tiles;
    for (const Shown& shown : badges)
        tiles << new BadgeTile(QString::fromLatin1(shown.icon), shaped(shown.label), earned(shown.badge, stats, khatmahs));
    return new StatsCard(l10n.statsBadges(), new StatsTiles(tiles, kBadgeColumns));
}

} // namespace zorva
