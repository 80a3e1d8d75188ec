/*
 * Draws the tracker of one Ramadan's days and the list of past years that leads to it. Both
 * screens load their records in a coroutine, keep the outcome in members and let rebuild() draw
 * the whole page from these. A tap on a day takes a shorter path: toggle() flips it in m_days,
 * updateCounts() carries it to the tiles and totals in place, and the change is undone if saving
 * fails. A coroutine that needs its screen after a wait first checks a QPointer, as the screen may
 * have gone.
 */
#include "features/ramadan_qada/ramadan_qada_screen.h"

#include "base/async.h"
#include "base/log.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_card.h"
#include "features/content_status/content_ui.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_progress.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {

constexpr double kQadaTileMinWidth = 176;
constexpr double kQadaTileGap = 8;
constexpr int kQadaMaxColumns = 7;
constexpr int kQadaPadding = 24;
constexpr double kQadaTileRadius = 12;

// Languages other than English count as Arabic here, for the digits, the date pattern and the
// locale alike.
bool qadaArabic()
{
    return !AppLocalizations::of().isEnglish();
}

QString qadaShaped(const QString& text)
{
    return qadaArabic() ? shapeArabicDigits(text) : text;
}

QString qadaTileDate(const QDate& date)
{
    // Weekday, day and month; the Arabic form takes the Arabic comma.
    const QLocale locale(qadaArabic() ? QLocale::Arabic : QLocale::English);
    const QString pattern = qadaArabic() ? QStringLiteral("dddd\u060C d MMMM") : QStringLiteral("dddd, d MMMM");
    // The digits are first made Western and then shaped if needed, so the result does not depend
    // on which digits the locale chose.
    return qadaShaped(westernDigits(locale.toString(date, pattern)));
}

QString qadaYearTitleText(int year)
{
    // Shaped after the year has been filled in, so that its digits are converted with the rest of
    // the title.
    return qadaShaped(fillIn(AppLocalizations::of().qadaYearTitle(), {{u"year", QString::number(year)}}));
}

QWidget* qadaCentred(QWidget* child)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

// The tiles in rows wrapped to the width.
class QadaDayGrid : public QWidget {
public:
    explicit QadaDayGrid(QList<RamadanQadaDayTile*> tiles) : m_tiles(std::move(tiles))
    {
        // The grid becomes the tiles' parent, so they are destroyed with it; the screen's m_tiles
        // only refers to them.
        for (QWidget* tile : m_tiles)
            tile->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the rows up: 30 tiles at width 720 fall into 3 columns, so (30 + 3 - 1) / 3 = 10
    // rows, with 9 gaps of 8 between them. Without tiles the height is 0, as the formula would
    // otherwise give a negative gap.
    int heightForWidth(int width) const override
    {
        const int columns = ramadanQadaGridFor(width).columns;
        const int rows = (int(m_tiles.size()) + columns - 1) / columns;
        return rows == 0 ? 0 : int(rows * RamadanQadaDayTile::kHeight + (rows - 1) * kQadaTileGap);
    }
    QSize sizeHint() const override { return QSize(720, heightForWidth(720)); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const RamadanQadaGridShape shape = ramadanQadaGridFor(width());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < m_tiles.size(); ++i) {
            // Tiles fill row by row: with 3 columns the tile at index 7 lands in row 2, column 1,
            // both counted from 0.
            const int row = i / shape.columns;
            const int col = i % shape.columns;
            const double x = col * (shape.tileWidth + kQadaTileGap);
            // From right to left the row is mirrored. At width 720 with 3 tiles of about 234.7,
            // column 0 starts at 485.3 and column 2, whose x is 485.3, starts at 0.
            const double left = rtl ? width() - x - shape.tileWidth : x;
            // Positions are worked out in fractions and rounded only here, so rounding errors do
            // not add up along a row.
            m_tiles[i]->setGeometry(QRectF(left, row * (RamadanQadaDayTile::kHeight + kQadaTileGap), shape.tileWidth,
                                           RamadanQadaDayTile::kHeight)
                                        .toRect());
        }
    }

private:
    QList<RamadanQadaDayTile*> m_tiles;
};

} // namespace

// N columns need N tiles and N - 1 gaps, so one gap is added to the width before dividing by tile
// plus gap. Width 720 gives 728 / 184 = 3.96, so 3 columns of (720 - 16) / 3 = 234.7. The lower
// limit of 1 keeps the division valid on a very narrow grid, where the tile drops below its
// minimum width; the upper one makes tiles grow once there are 7 columns.
RamadanQadaGridShape ramadanQadaGridFor(double width)
{
    const int columns = std::clamp(int(std::floor((width + kQadaTileGap) / (kQadaTileMinWidth + kQadaTileGap))), 1, kQadaMaxColumns);
    return {columns, (width - (columns - 1) * kQadaTileGap) / columns};
}

// --- day tile ---

RamadanQadaDayTile::RamadanQadaDayTile(const RamadanQadaDay& day, bool today, QWidget* parent)
    : QAbstractButton(parent), m_today(today), m_border(kColourMs, QColor(), [this] { update(); })
{
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("qadaDay%1").arg(day.day));
    // Goes through setDay() so that the first state sets the border, the accessible name and m_day
    // in the same way as later ones. m_today must be set by then, as borderFor() reads it.
    setDay(day);
}

// Used for the first state and for later changes. The border starts with an invalid colour, and
// that is how the first call is told from the rest.
void RamadanQadaDayTile::setDay(const RamadanQadaDay& day)
{
    const AppLocalizations& t = AppLocalizations::of();
    m_day = day;
    // The first state is shown as it is; later ones fade in.
    if (m_border.target().isValid())
        m_border.moveTo(borderFor(day));
    else
        m_border.jumpTo(borderFor(day));
    // Needed besides the border's own updates: today's border is the same for both states, so only
    // this call repaints the icon when today is toggled.
    update();
    // The tile paints its text itself, so this name is what a screen reader has to go by; it
    // carries the day, the date and the state.
    setAccessibleName(fillIn(t.qadaTileLabel(), {{u"day", qadaShaped(QString::number(day.day))},
                                                 {u"date", qadaTileDate(day.date)},
                                                 {u"state", day.fasted ? t.qadaFastedState() : t.qadaOwedState()}}));
}

// Being today wins over the state. Otherwise an owed day gets the stronger border, 0.55 against
// 0.25. The colour is taken from the palette at the time of the call, so a new palette needs new
// tiles, which the screen's changeEvent() provides.
QColor RamadanQadaDayTile::borderFor(const RamadanQadaDay& day) const
{
    if (m_today)
        return withOpacity(ZorvaEduTheme::emeraldOn(palette()), 0.55);
    const QColor state = day.fasted ? ZorvaEduTheme::successOn(palette()) : ZorvaEduTheme::errorOn(palette());
    return withOpacity(state, day.fasted ? 0.25 : 0.55);
}

void RamadanQadaDayTile::paintEvent(QPaintEvent*)
{
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QColor accent = ZorvaEduTheme::emeraldOn(palette());
    const QColor state = m_day.fasted ? ZorvaEduTheme::successOn(palette()) : ZorvaEduTheme::errorOn(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half of the widest pen, 1.4 / 2 = 0.7, so that the outline stays inside the
    // widget and is not cut off.
    const QRectF box = QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7);
    QPainterPath path;
    path.addRoundedRect(box, kQadaTileRadius, kQadaTileRadius);
    painter.fillPath(path, m_today ? withOpacity(accent, 0.12) : scheme.surface);
    painter.setPen(QPen(m_border.value(), m_today ? 1.4 : 1));
    painter.drawPath(path);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double pad = 12;
    // The icon stands at the end of the reading direction, at the left edge from right to left,
    // and the text takes what is left, 8 away from it.
    const QRectF icon(rtl ? pad : width() - pad - kIconSize, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    ZorvaIcons::paint(painter, icon, m_day.fasted ? QStringLiteral("check_circle") : QStringLiteral("cancel"), state);
    const QRectF text = rtl ? QRectF(icon.right() + 8, 8, width() - icon.right() - 8 - pad, height() - 16)
                            : QRectF(pad, 8, icon.left() - 8 - pad, height() - 16);
    // The side is already chosen by hand here; AlignAbsolute stops Qt from mirroring it a second
    // time.
    const Qt::Alignment align = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    QFont bold = scheme.text(ZorvaTextRole::TitleSmall).font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(scheme.ink);
    const QString number = qadaShaped(QString::number(m_day.day));
    const QFontMetricsF boldMetrics(bold);
    QFont label = scheme.text(ZorvaTextRole::TitleSmall).font();
    // The text area is split in half: the day and month name above, the date below.
    const QRectF top(text.left(), text.top(), text.width(), text.height() / 2);
    painter.setLayoutDirection(layoutDirection());
    QTextOption option(align | Qt::AlignVCenter);
    option.setTextDirection(layoutDirection());
    // The day in bold, then the month's name in the accent colour.
    const double numberWidth = boldMetrics.horizontalAdvance(number + QLatin1Char(' '));
    // The width measured includes a trailing space, which makes the gap to the month's name. The
    // number's box lies where reading starts, and the month gets the rest of the line.
    const QRectF numberBox = rtl ? QRectF(top.right() - numberWidth, top.top(), numberWidth, top.height())
                                 : QRectF(top.left(), top.top(), numberWidth, top.height());
    painter.drawText(numberBox, number, option);
    painter.setFont(label);
    painter.setPen(accent);
    const QRectF monthBox = rtl ? QRectF(top.left(), top.top(), top.width() - numberWidth, top.height())
                                : QRectF(top.left() + numberWidth, top.top(), top.width() - numberWidth, top.height());
    painter.drawText(monthBox, QFontMetricsF(label).elidedText(t.qadaRamadan(), Qt::ElideRight, monthBox.width()),
                     option);
    const QFont small = scheme.text(ZorvaTextRole::BodySmall).font();
    painter.setFont(small);
    painter.setPen(scheme.hint);
    const QRectF bottom(text.left(), text.center().y(), text.width(), text.height() / 2);
    painter.drawText(bottom, QFontMetricsF(small).elidedText(qadaTileDate(m_day.date), Qt::ElideRight, bottom.width()),
                     option);
}

// --- tracker ---

RamadanQadaScreen::RamadanQadaScreen(ProfileToolData& profiles, const AppHijri& hijri, Clock& clock,
                                     std::optional<int> year, QWidget* parent)
    : QWidget(parent), m_store(profiles, hijri), m_hijri(hijri), m_clock(clock), m_profiles(profiles), m_year(year)
{
    setObjectName(QStringLiteral("ramadanQadaScreen"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    rebuild();
    fireAndForget(load(), QStringLiteral("[ramadan-qada] load"));
}

// Texts and colours are fixed into the widgets when they are built, so a new language or palette
// needs a new page. The call is queued so that the children are not deleted while the change is
// still being delivered.
void RamadanQadaScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &RamadanQadaScreen::rebuild, Qt::QueuedConnection);
}

// Goes back to the loading state first, so it serves the first load and the "try again" button
// alike.
QCoro::Task<> RamadanQadaScreen::load()
{
    QPointer<RamadanQadaScreen> self(this);
    m_failed = false;
    m_record.reset();
    rebuild();
    // The clock is read once, so the choice of the current year and the marking of today rest on
    // the same moment even around midnight.
    const QDateTime now = m_clock.now().toLocalTime();
    RamadanQadaRecord record;
    bool failed = false;
    try {
        // A set year asks for that year's record; without one the store picks the record that
        // belongs to the present time.
        QCoro::Task<RamadanQadaRecord> reading = m_year ? m_store.record(*m_year) : m_store.current(now);
        record = co_await std::move(reading);
    } catch (...) {
        logLine(QStringLiteral("[ramadan-qada] load failed: ") + errorText(std::current_exception()));
        failed = true;
    }
    // The failure is held in a local until here, because the members may only be touched once the
    // screen is known to exist.
    if (!self)
        co_return;
    if (failed) {
        m_failed = true;
        rebuild();
        co_return;
    }
    showRecord(record, now.date());
}

void RamadanQadaScreen::showRecord(const RamadanQadaRecord& record, const QDate& today)
{
    const std::optional<HijriDate> h = m_hijri.fromDate(today);
    // Today is marked only if it falls in month 9 of the record's own year. For a record of 1446,
    // day 12 of month 9 in 1446 gives 12, while the same day in 1447 gives none, as does a date
    // that cannot be converted.
    m_today = h && h->year == record.year && h->month == 9 ? std::optional<int>(h->day) : std::nullopt;
    m_days = RamadanQadaStore::daysFor(m_hijri, record);
    m_record = record;
    rebuild();
}

// Shows the new state at once and saves afterwards; if saving fails the day is turned back and a
// notice appears. An unknown day, or a tap while no record is loaded, does nothing.
QCoro::Task<> RamadanQadaScreen::toggle(int day)
{
    if (!m_record)
        co_return;
    const auto found = std::find_if(m_days.begin(), m_days.end(), [day](const auto& d) { return d.day == day; });
    if (found == m_days.end())
        co_return;
    // The new value is fixed before the wait, so that the save and a later undo refer to the same
    // change.
    const bool value = !found->fasted;
    found->fasted = value;
    const int year = m_record->year;
    updateCounts();
    QPointer<RamadanQadaScreen> self(this);
    try {
        co_await m_store.setFasted(year, day, value);
    } catch (...) {
        logLine(QStringLiteral("[ramadan-qada] save failed: ") + errorText(std::current_exception()));
        if (!self)
            co_return;
        // Looks the day up again by its number: m_days may have been replaced during the wait,
        // which would leave the earlier iterator invalid.
        for (RamadanQadaDay& d : m_days) {
            if (d.day == day)
                d.fasted = !value;
        }
        updateCounts();
        content_ui::notice(self, AppLocalizations::of().qadaNotSaved());
    }
}

// Draws the whole page again from m_failed, m_record, m_days and m_today. It deletes its child
// widgets at once, so it must not run directly from a click on one of them.
void RamadanQadaScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = qadaArabic();
    clearLayout(layout(), LayoutWidgets::deleteNow);
    // The tiles and the counts have just been deleted with the old page. Clearing both keeps
    // updateCounts() from using them while the spinner or the error is on show.
    m_tiles.clear();
    m_counts = nullptr;
    QList<QWidget*> actions;
    // Only the tracker of the current year leads to the history; one with a fixed year is opened
    // from there.
    if (!m_year) {
        QAbstractButton* history = nullptr;
        auto* well = new ZorvaInkWell(20);
        well->setFixedSize(40, 40);
        well->setToolTip(t.qadaPastYears());
        well->setAccessibleName(t.qadaPastYears());
        well->setObjectName(QStringLiteral("qadaPastYears"));
        auto* icon = new ZorvaIconView(QStringLiteral("history"), 24, well);
        // Clicks on the icon must reach the button beneath it. The offset below centres it: (40 -
        // 24) / 2 = 8.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->move(8, 8);
        history = well;
        connect(history, &QAbstractButton::clicked, this,
                [this] { fireAndForget(openRamadanQadaHistory(this), QStringLiteral("[ramadan-qada] history")); });
        actions.append(history);
    }
    layout()->addWidget(content_ui::pageBar(this, m_record ? qadaYearTitleText(m_record->year) : t.qadaTitle(), actions));
    QWidget* body = nullptr;
    // Tested before the missing record, because a failed load leaves m_record empty too and would
    // otherwise show the spinner without end.
    if (m_failed) {
        // The message is replaced by what its button starts: the click returns first.
        body = new ZorvaMessage(QStringLiteral("error_outline"), t.qadaLoadFailed(), t.qadaTryAgain(), [this] {
            QMetaObject::invokeMethod(
                this, [this] { fireAndForget(load(), QStringLiteral("[ramadan-qada] load")); }, Qt::QueuedConnection);
        });
        body->setObjectName(QStringLiteral("qadaFailed"));
    } else if (!m_record) {
        body = qadaCentred(new ZorvaProgressRing(36));
    } else {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("qadaTracker"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(kQadaPadding, kQadaPadding, kQadaPadding, kQadaPadding);
        column->setSpacing(16);
        const int fasted = int(std::count_if(m_days.begin(), m_days.end(), [](const auto& d) { return d.fasted; }));
        m_counts = new ZorvaStatStrip({
            {arabicDigits(fasted, arabic), t.qadaDaysFasted(), ZorvaEduTheme::successOn(palette())},
            {arabicDigits(m_days.size() - fasted, arabic), t.qadaDaysToMakeUp(), ZorvaEduTheme::errorOn(palette())},
        });
        m_counts->setObjectName(QStringLiteral("qadaCounts"));
        column->addWidget(m_counts);
        for (const RamadanQadaDay& day : m_days) {
            // An empty m_today equals no number, so in a past year no tile is marked.
            auto* tile = new RamadanQadaDayTile(day, m_today == day.day);
            // The number is copied for the lambda, as a reference into m_days would not outlast a
            // reload.
            const int number = day.day;
            connect(tile, &QAbstractButton::clicked, this,
                    [this, number] { fireAndForget(toggle(number), QStringLiteral("[ramadan-qada] toggle")); });
            m_tiles.append(tile);
        }
        column->addWidget(new QadaDayGrid(m_tiles));
        column->addStretch(1);
        body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    }
    layout()->addWidget(body);
    // Stretch factors belong to QBoxLayout and not to QLayout. The cast holds because the
    // constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(body, 1);
}

// Updates the page in place instead of rebuilding it. The tapped tile has to survive its own
// click, and its border can fade only if the tile stays the same.
void RamadanQadaScreen::updateCounts()
{
    const bool arabic = qadaArabic();
    for (RamadanQadaDayTile* tile : m_tiles) {
        for (const RamadanQadaDay& day : m_days) {
            if (day.day == tile->day().day)
                tile->setDay(day);
        }
    }
    if (!m_counts)
        return;
    const int fasted = int(std::count_if(m_days.begin(), m_days.end(), [](const auto& d) { return d.fasted; }));
    // Positions 0 and 1 follow the order in which rebuild() hands over the figures: fasted first,
    // then to make up.
    m_counts->valueText(0)->setText(arabicDigits(fasted, arabic));
    m_counts->valueText(1)->setText(arabicDigits(m_days.size() - fasted, arabic));
}

// --- history ---

RamadanQadaHistoryScreen::RamadanQadaHistoryScreen(ProfileToolData& profiles, const AppHijri& hijri, Clock& clock,
                                                   QWidget* parent)
    : QWidget(parent), m_store(profiles, hijri), m_hijri(hijri), m_clock(clock), m_profiles(profiles)
{
    setObjectName(QStringLiteral("ramadanQadaHistory"));
    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    rebuild();
    fireAndForget(load(), QStringLiteral("[ramadan-qada] history"));
}

void RamadanQadaHistoryScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        QMetaObject::invokeMethod(this, &RamadanQadaHistoryScreen::rebuild, Qt::QueuedConnection);
}

QCoro::Task<> RamadanQadaHistoryScreen::load()
{
    QPointer<RamadanQadaHistoryScreen> self(this);
    m_failed = false;
    m_records.reset();
    rebuild();
    // Stays empty if reading fails. An empty list is a success and means that there are no past
    // years, so the two cases lead to different pages.
    std::optional<QList<RamadanQadaRecord>> records;
    try {
        records = co_await m_store.history(m_clock.now().toLocalTime());
    } catch (...) {
        logLine(QStringLiteral("[ramadan-qada] load failed: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return;
    m_failed = !records;
    m_records = records;
    rebuild();
}

// Opens the tracker for one past year and waits until it is left. The list is then loaded again,
// because days may have been toggled there and the summaries would be out of date.
QCoro::Task<> RamadanQadaHistoryScreen::openYear(int year)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(this);
    if (!navigator)
        co_return;
    QPointer<RamadanQadaHistoryScreen> self(this);
    auto* screen = new RamadanQadaScreen(m_profiles, m_hijri, m_clock, year);
    co_await navigator->pushAndWait(screen, QStringLiteral("ramadan_qada/year"));
    // This screen may have been removed while the year was open, so the reload depends on it still
    // being there.
    if (self)
        co_await load();
}

// Chooses between four pages, and the order counts: after a failure m_records is empty as well, so
// the error is tested before the spinner, and isEmpty() is reached only when a list exists.
void RamadanQadaHistoryScreen::rebuild()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool arabic = qadaArabic();
    clearLayout(layout(), LayoutWidgets::deleteNow);
    layout()->addWidget(content_ui::pageBar(this, t.qadaPastYears()));
    QWidget* body = nullptr;
    if (m_failed) {
        body = new ZorvaMessage(QStringLiteral("error_outline"), t.qadaLoadFailed(), t.qadaTryAgain(), [this] {
            // Queued because load() rebuilds the page at once and would delete the message whose
            // button is still handling the click.
            QMetaObject::invokeMethod(
                this, [this] { fireAndForget(load(), QStringLiteral("[ramadan-qada] history")); },
                Qt::QueuedConnection);
        });
    } else if (!m_records) {
        body = qadaCentred(new ZorvaProgressRing(36));
    } else if (m_records->isEmpty()) {
        body = new ZorvaMessage(QStringLiteral("history"), t.qadaNoPastYears());
        body->setObjectName(QStringLiteral("qadaNoPastYears"));
    } else {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(kQadaPadding, kQadaPadding, kQadaPadding, kQadaPadding);
        column->setSpacing(8);
        for (const RamadanQadaRecord& record : *m_records) {
            // The days are worked out as in the tracker, so the figures on the card match those
            // shown when the year is opened.
            const QList<RamadanQadaDay> days = RamadanQadaStore::daysFor(m_hijri, record);
            const int fasted = int(std::count_if(days.begin(), days.end(), [](const auto& d) { return d.fasted; }));
            // Copied for the click action, since m_records is replaced by the next load.
            const int year = record.year;
            auto* tile = new ZorvaCard(ZorvaCard::Look{
                .radius = 16,
                .fill = [](const QPalette& p) { return ZorvaScheme(p).surface; },
                .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
            tile->setObjectName(QStringLiteral("qadaYear%1").arg(year));
            tile->setCursor(Qt::PointingHandCursor);
            tile->setAction([this, year] { fireAndForget(openYear(year), QStringLiteral("[ramadan-qada] year")); });
            auto* row = new QHBoxLayout(tile);
            row->setContentsMargins(16, 12, 16, 12);
            auto* texts = new QVBoxLayout;
            const QString summary = fillIn(t.qadaYearSummary(), {{u"fasted", arabicDigits(fasted, arabic)},
                                                                {u"owed", arabicDigits(days.size() - fasted, arabic)}});
            ZorvaText* title = content_ui::text(qadaYearTitleText(year), ZorvaTextRole::TitleMedium);
            texts->addWidget(title);
            texts->addWidget(content_ui::text(summary, ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint));
            row->addLayout(texts, 1);
            auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 22);
            chevron->setMirroredInRightToLeft(true);
            row->addWidget(chevron, 0, Qt::AlignVCenter);
            // Joins title and summary into one name, so that the card is read out as a single
            // item.
            tile->setAccessibleName(qadaYearTitleText(year) + QStringLiteral(". ") + summary);
            column->addWidget(tile);
        }
        column->addStretch(1);
        body = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, page));
    }
    layout()->addWidget(body);
    static_cast<QVBoxLayout*>(layout())->setStretchFactor(body, 1);
}

namespace {

const AppHijri& qadaAppHijri()
{
    // Built at the first call and kept until the program ends, so the screens opened from here can
    // share it without owning it.
    static const AppHijri hijri(PrayerSettings::instance());
    return hijri;
}

} // namespace

// Does nothing if the context has no navigator. No year is passed, so the tracker shows the
// current record; the task ends when the screen is left.
QCoro::Task<> openRamadanQada(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new RamadanQadaScreen(ProfileManager::instance(), qadaAppHijri(), Clock::system());
    co_await navigator->pushAndWait(screen, QStringLiteral("ramadan_qada"));
}

QCoro::Task<> openRamadanQadaHistory(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new RamadanQadaHistoryScreen(ProfileManager::instance(), qadaAppHijri(), Clock::system());
    co_await navigator->pushAndWait(screen, QStringLiteral("ramadan_qada/history"));
}

} // namespace zorva
