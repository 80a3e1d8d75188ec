/*
 * Draws reading figures with QPainter and small child widgets: a bar chart, a month calendar, rows
 * of shares, and the card and tiles that frame them. The figures arrive through the constructors
 * and stay fixed; static helpers turn them into heights, cells, percentages and columns, which the
 * paint, resize and restyle methods then use, so the scales can be computed without a widget.
 * Painted colours are looked up at paint time, while restyle() sets the child texts and icons. The
 * constructors that call restyle() do so last, because it touches children they have just made.
 * Where positions are computed by hand, they are mirrored by layoutDirection().
 */
#include "features/profile/quran_stats/stats_charts.h"

#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zorva {

namespace {

// Starts empty and unstyled; the caller sets the text and a restyle() sets the style. The parent
// owns it.
ZorvaText* textView(QWidget* parent)
{
    auto* view = new ZorvaText(QString(), {}, parent);
    // Mouse events pass through to the widget behind, so the text does not block clicks on
    // whatever holds it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

QColor statsHighlight(const QPalette& context)
{
    return ZorvaEduTheme::isDark(context) ? QColor(0xD8, 0xB8, 0x6A) : QColor(0xC9, 0xA2, 0x4B);
}

QColor statsEmpty(const QPalette& context)
{
    // The scheme's outline variant: the colour of its dividers.
    return ZorvaScheme(context).divider;
}

// --- bar chart ---

StatsBarChart::StatsBarChart(std::vector<qint64> values, const QString& label, int highlighted, QWidget* parent)
    : QWidget(parent), m_values(std::move(values)), m_highlighted(highlighted)
{
    // A highlighted index outside the values, such as -1, simply highlights nothing.
    setObjectName(QStringLiteral("statsBarChart"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

// Scales by the largest value, not by the sum. {100, 1, 0, 50} gives 1.0, 0.06, 0.03 and 0.5:
// 1/100 is raised to kMinBar, so a day with very little reading still stands taller than an empty
// one.
std::vector<double> StatsBarChart::fractions(const std::vector<qint64>& values)
{
    // max_element() returns end() for an empty list, which must not be dereferenced.
    const qint64 max = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    std::vector<double> result;
    result.reserve(values.size());
    for (qint64 value : values) {
        // Zero and negative values both take the stub. Past this test max is at least 1, so the
        // division is defined.
        if (value < 1 || max < 1)
            result.push_back(kStub);
        else
            result.push_back(std::clamp(double(value) / double(max), kMinBar, 1.0));
    }
    return result;
}

// Entry i belongs to value i in both directions; only its x changes. paintEvent() relies on that
// when it pairs bars[i] with barColor(i). Three values in 300 px get slots of 100 and bars 98
// wide, at x 1, 101 and 201.
QList<QRectF> StatsBarChart::barRects() const
{
    QList<QRectF> rects;
    const int n = int(m_values.size());
    // Leaves before the slot width is divided by zero.
    if (n == 0)
        return rects;
    const std::vector<double> shares = fractions(m_values);
    const double slot = double(width()) / n;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < n; ++i) {
        // Right to left, value 0 takes the last slot, at the right edge.
        const int position = rtl ? n - 1 - i : i;
        const double h = shares[size_t(i)] * height();
        // y grows downwards, so the top is height() - h and the bars stand on the bottom edge. In
        // a very narrow chart the two gaps can exceed the slot; the width then stops at 0 instead
        // of turning negative.
        rects.append(QRectF(position * slot + kBarGap, height() - h, std::max(0.0, slot - 2 * kBarGap), h));
    }
    return rects;
}

QColor StatsBarChart::barColor(int index) const
{
    // Tested before the highlight, so a highlighted entry without reading still looks empty. An
    // index out of range gets the same colour instead of reading past the list.
    if (index < 0 || index >= int(m_values.size()) || m_values[size_t(index)] <= 0)
        return statsEmpty(palette());
    if (index == m_highlighted)
        return statsHighlight(palette());
    return ZorvaScheme::of(*this).primary;
}

void StatsBarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without an outline each bar keeps exactly the size that barRects() gives it.
    painter.setPen(Qt::NoPen);
    const QList<QRectF> bars = barRects();
    for (int i = 0; i < bars.size(); ++i) {
        painter.setBrush(barColor(i));
        painter.drawRoundedRect(bars[i], kCorner, kCorner);
    }
}

// --- month grid ---

StatsMonthGrid::StatsMonthGrid(const QDate& month, QSet<int> readingDays, const QDateTime& now, const QString& label,
                               QWidget* parent)
    : QWidget(parent), m_month(month.year(), month.month(), 1), m_readingDays(std::move(readingDays)), m_now(now)
{
    setObjectName(QStringLiteral("statsMonthGrid"));
    setAccessibleName(label);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The cells are square, so the height follows from the width; the policy says the same as
    // hasHeightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Qt's Monday 1 to Sunday 7 becomes Saturday 0, Sunday 1, up to Friday 6. For a month that begins
// on a Friday, (5 + 1) % 7 = 6 empty cells.
int StatsMonthGrid::offsetOf(const QDate& month)
{
    return (QDate(month.year(), month.month(), 1).dayOfWeek() + 1) % 7;
}

int StatsMonthGrid::rowsOf(const QDate& month)
{
    const int cells = offsetOf(month) + month.daysInMonth();
    // Rounds up to whole weeks: 6 empty cells and 31 days make 37, and (37 + 6) / 7 = 6 rows; 28
    // cells give exactly 4.
    return (cells + 6) / 7;
}

int StatsMonthGrid::dayAt(const QDate& month, int row, int column)
{
    // Undoes the offset. With offset 6, row 1 and column 3 give 7 + 3 - 6 + 1 = 5. Cells before
    // the 1st come out at 0 or less and cells after the month's end too high; both return 0.
    const int day = row * 7 + column - offsetOf(month) + 1;
    return day >= 1 && day <= month.daysInMonth() ? day : 0;
}

QStringList StatsMonthGrid::weekdayNames(const QLocale& locale)
{
    // Saturday first: Qt numbers Monday 1 to Sunday 7.
    QStringList names;
    // This order must match offsetOf(), which puts Saturday in column 0; otherwise the names stand
    // over the wrong days.
    for (int day : {6, 7, 1, 2, 3, 4, 5})
        names << locale.dayName(day, QLocale::NarrowFormat);
    return names;
}

// Year and month are compared too, so the same day number in another month is not marked. The
// moment is the one given to the constructor, so the mark does not move while the widget lives.
bool StatsMonthGrid::isToday(int day) const
{
    const QDate today = m_now.date();
    return today.year() == m_month.year() && today.month() == m_month.month() && today.day() == day;
}

// Both heightForWidth() and paintEvent() use this, so the space reserved and the space drawn stay
// equal.
double StatsMonthGrid::headerHeight() const
{
    return ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall).lineSpacing();
}

// The grid stops growing at kMaxWidth, so 700 px needs no more height than 360 px. Rounding up
// keeps the last row from being cut by a fraction of a pixel.
int StatsMonthGrid::heightForWidth(int width) const
{
    const double grid = std::min<double>(width, kMaxWidth);
    return int(std::ceil(headerHeight() + kHeaderGap + rowsOf(m_month) * grid / 7));
}

// Uses the same width limit as heightForWidth() and centres the rest: at 700 px the grid is 360
// wide and starts at x 170.
QRectF StatsMonthGrid::gridRect() const
{
    const double w = std::min<double>(width(), kMaxWidth);
    return QRectF((width() - w) / 2, 0, w, height());
}

void StatsMonthGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const QRectF grid = gridRect();
    const double cell = grid.width() / 7;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Mirrors the place, not the meaning: column 0 is Saturday in both directions and stands at
    // the right edge when the layout runs right to left.
    const auto columnX = [&](int column) { return grid.left() + (rtl ? 6 - column : column) * cell; };

    const ZorvaTextStyle header = scheme.text(ZorvaTextRole::BodySmall);
    painter.setFont(header.font());
    painter.setPen(header.color);
    // The language follows the app's own setting, not the system locale.
    const QStringList names =
        weekdayNames(AppLocalizations::of().isEnglish() ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
    for (int c = 0; c < 7; ++c)
        painter.drawText(QRectF(columnX(c), 0, cell, headerHeight()), Qt::AlignCenter, names[c]);

    const double top = headerHeight() + kHeaderGap;
    const QColor emerald = ZorvaEduTheme::emeraldOn(palette());
    const QColor gold = ZorvaEduTheme::goldOn(palette());
    for (int r = 0; r < rowsOf(m_month); ++r)
        for (int c = 0; c < 7; ++c) {
            const int day = dayAt(m_month, r, c);
            if (day == 0)
                continue;
            const QRectF square(columnX(c), top + r * cell, cell, cell);
            const QRectF circle = square.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
            const bool reading = isReadingDay(day);
            // Ring and fill are chosen separately, so today can have either, both or the ring
            // alone. Other days without reading show just their number.
            painter.setPen(isToday(day) ? QPen(gold, kRing) : Qt::NoPen);
            painter.setBrush(reading ? emerald : QColor(Qt::transparent));
            // A pen is centred on the outline, so half its width would fall outside the circle;
            // the inset keeps the ring within it.
            painter.drawEllipse(circle.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));
            ZorvaTextStyle number = scheme.text(ZorvaTextRole::BodySmall);
            number.color = reading ? scheme.surface : scheme.ink;
            number.weight = reading ? 800 : 500;
            const QString text = arabicDigits(day, ZorvaEduTheme::isArabicUi());
            QFont font = number.font();
            const QRectF room = circle.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding);
            // Scaled down to fit a small cell.
            const double needed = QFontMetricsF(font).horizontalAdvance(text);
            // Shrinks in proportion: a 12 px font whose text needs 20 px in a room of 15 becomes 9
            // px. The floor of 1 is needed because Qt rejects a pixel size of 0 or less.
            if (needed > room.width() && needed > 0)
                font.setPixelSize(std::max(1, int(font.pixelSize() * room.width() / needed)));
            painter.setFont(font);
            // Text is drawn with the pen, which the circle left as gold or as no pen at all.
            painter.setPen(number.color);
            painter.drawText(room, Qt::AlignCenter, text);
        }
}

// --- day-part bars ---

class StatsDayPartBars::Bar : public QWidget {
public:
    // The share is a fraction of the total from 0 to 1, not a percentage.
    Bar(double share, bool highlighted, QWidget* parent) : QWidget(parent), m_share(share), m_highlighted(highlighted)
    {
        setFixedHeight(kBarHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // A radius of half the height makes both ends fully round.
        const double r = height() / 2.0;
        painter.setBrush(statsEmpty(palette()));
        painter.drawRoundedRect(QRectF(rect()), r, r);
        // The track is already drawn, so a share of zero shows as an empty track.
        if (m_share <= 0)
            return;
        const double w = m_share * width();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        painter.setBrush(m_highlighted ? statsHighlight(palette()) : ZorvaScheme::of(*this).primary);
        // The fill grows from the start edge: a share of 0.25 in 200 px is 50 px wide, at x 0 or,
        // right to left, at x 150.
        painter.drawRoundedRect(QRectF(rtl ? width() - w : 0, 0, w, height()), r, r);
    }

private:
    double m_share;
    bool m_highlighted;
};

StatsDayPartBars::StatsDayPartBars(const QStringList& labels, const std::vector<qint64>& values, int highlighted,
                                   QWidget* parent)
    : ZorvaThemedWidget(parent), m_values(values), m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("statsDayPartBars"));
    // The qint64 start value sets the type of the sum; a plain 0 would add up in int and could
    // overflow.
    const qint64 total = std::accumulate(values.begin(), values.end(), qint64(0));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kGap);
    // A label without a value, or a value without a label, gets no row, though every value still
    // counts in the total.
    const int n = std::min(int(labels.size()), int(values.size()));
    for (int i = 0; i < n; ++i) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kGap);
        auto* label = textView(this);
        label->setText(labels[i]);
        // Stretches 4 and 5 divide the free width between label and bar; the percentage, with 0,
        // keeps the width of its text.
        row->addWidget(label, 4, Qt::AlignVCenter);
        // The bar uses the exact fraction, while the text beside it is rounded. An all-zero list
        // gives 0 rather than a division by zero.
        auto* bar = new Bar(total > 0 ? double(values[size_t(i)]) / double(total) : 0, i == highlighted, this);
        row->addWidget(bar, 5, Qt::AlignVCenter);
        auto* share = textView(this);
        row->addWidget(share, 0, Qt::AlignVCenter);
        column->addLayout(row);
        m_labels.append(label);
        m_bars.append(bar);
        m_shares.append(share);
    }
    // Has to follow the loop: it also writes the percentages, which are still empty here.
    restyle();
}

// Each value is rounded on its own, so the results need not add up to 100: {1, 1, 1} gives 33, 33,
// 33. Halves round away from zero, so 12.5 becomes 13.
std::vector<int> StatsDayPartBars::shares(const std::vector<qint64>& values)
{
    const qint64 total = std::accumulate(values.begin(), values.end(), qint64(0));
    std::vector<int> result;
    for (qint64 value : values)
        result.push_back(total > 0 ? int(std::lround(double(value) * 100.0 / double(total))) : 0);
    return result;
}

QStringList StatsDayPartBars::shareTexts() const
{
    QStringList texts;
    for (const ZorvaText* share : m_shares)
        texts << share->text();
    return texts;
}

void StatsDayPartBars::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // One entry per value, and there are never more rows than values, so percent[i] stays in
    // range.
    const std::vector<int> percent = shares(m_values);
    for (int i = 0; i < m_labels.size(); ++i) {
        ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
        style.color = scheme.ink;
        style.weight = i == m_highlighted ? 800 : 500;
        m_labels[i]->setTextStyle(style);
        m_shares[i]->setTextStyle(style);
        // Written on every restyle, so the digits follow the interface language at that time.
        m_shares[i]->setText(arabicPercent(percent[size_t(i)], ZorvaEduTheme::isArabicUi()));
    }
}

// --- card ---

StatsCard::StatsCard(const std::optional<QString>& title, QWidget* content, QWidget* parent)
    : ZorvaThemedWidget(parent), m_content(content)
{
    setObjectName(QStringLiteral("statsCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kTitleGap);
    if (title) {
        m_title = textView(this);
        m_title->setObjectName(QStringLiteral("cardTitle"));
        m_title->setText(*title);
        m_title->setAccessibleDescription(QStringLiteral("heading"));
        column->addWidget(m_title);
    }
    // The card becomes the parent and so deletes the content with itself. The content must not be
    // null.
    content->setParent(this);
    column->addWidget(content);
    restyle();
}

void StatsCard::restyle()
{
    // Without a title m_title stays null and nothing needs styling.
    if (!m_title)
        return;
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::TitleSmall);
    style.weight = 800;
    m_title->setTextStyle(style);
}

void StatsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ZorvaScheme::of(*this).divider, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px line on the edge pixels, so it is neither cut off nor
    // blurred along the straight sides.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

// --- tiles ---

StatsTiles::StatsTiles(const QList<QWidget*>& tiles, int columns, QWidget* parent)
    : QWidget(parent), m_tiles(tiles), m_columns(columns)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The tiles now belong to this widget. No QLayout holds them; resizeEvent() places them.
    for (QWidget* tile : m_tiles)
        tile->setParent(this);
}

// Below kNarrow the wanted count is ignored: 400 px with four wanted gives 2. Two tiles at 600 px
// also give 2, as the tile count is the limit. The result is at least 1, because callers divide by
// it.
int StatsTiles::columnsFor(int width, int wanted, int tiles)
{
    const int n = width >= kNarrow ? wanted : 2;
    return std::max(1, std::min(n, tiles));
}

double StatsTiles::tileWidthFor(int width, int columns)
{
    // There is one gap fewer than there are columns: 400 px in two columns gives (400 - 8) / 2 =
    // 196.
    return (width - (columns - 1) * kGap) / double(columns);
}

int StatsTiles::heightForWidth(int width) const
{
    if (m_tiles.isEmpty())
        return 0;
    const int n = columnsFor(width, m_columns, int(m_tiles.size()));
    // Measured at the rounded-down width, as in resizeEvent(), so wrapped text gets the same
    // height in both.
    const int tileWidth = int(std::floor(tileWidthFor(width, n)));
    int tallest = 0;
    for (QWidget* tile : m_tiles)
        tallest = std::max(tallest, tile->hasHeightForWidth() ? tile->heightForWidth(tileWidth)
                                                              : tile->sizeHint().height());
    // Rounds up for a last row that is not full: 5 tiles in 3 columns make 2 rows. With a tallest
    // tile of 70 the height is 2 * 70 + 8 = 148.
    const int rows = (int(m_tiles.size()) + n - 1) / n;
    return rows * tallest + (rows - 1) * kGap;
}

// Repeats the column and height steps of heightForWidth(); a change to one must be made in the
// other, or the tiles no longer fit the height asked for.
void StatsTiles::resizeEvent(QResizeEvent*)
{
    if (m_tiles.isEmpty())
        return;
    const int n = columnsFor(width(), m_columns, int(m_tiles.size()));
    const double tileWidth = tileWidthFor(width(), n);
    int tallest = 0;
    for (QWidget* tile : m_tiles)
        tallest = std::max(tallest, tile->hasHeightForWidth() ? tile->heightForWidth(int(tileWidth))
                                                              : tile->sizeHint().height());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / n;
        const int column = i % n;
        const double x = column * (tileWidth + kGap);
        // Mirrored from the right edge: in 400 px with two columns, the first tile starts at 400 -
        // 0 - 196 = 204.
        QRectF place(rtl ? width() - x - tileWidth : x, row * (tallest + kGap), tileWidth, tallest);
        m_tiles[i]->setGeometry(place.toRect());
    }
}

bool StatsTiles::event(QEvent* event)
{
    // A child whose size hint changes posts this event to its parent. With no layout here to
    // handle it, it is passed on so that the outer layout asks for the height again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}

// --- stat tile ---

StatTile::StatTile(const QString& icon, const QString& value, const QString& label, std::optional<QColor> accent,
                   QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_accent(std::move(accent)),
      m_icon(new ZorvaIconView(icon, 22, this)),
      m_value(textView(this)),
      m_label(textView(this))
{
    setObjectName(QStringLiteral("statTile"));
    m_value->setObjectName(QStringLiteral("tileValue"));
    m_label->setObjectName(QStringLiteral("tileLabel"));
    m_value->setText(value);
    m_value->setMaxLines(1);
    // A long value is cut with an ellipsis on its single line instead of wrapping and making the
    // tile taller.
    m_value->setOverflow(ZorvaTextOverflow::Ellipsis);
    m_label->setText(label);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);
    column->addWidget(m_icon, 0, Qt::AlignLeading);
    column->addSpacing(4);
    column->addWidget(m_value);
    column->addWidget(m_label);
    // StatsTiles gives all its tiles the height of the tallest; the stretch takes the spare room
    // and keeps the content at the top.
    column->addStretch(1);
    setAccessibleName(label + QStringLiteral(": ") + value);
    restyle();
}

QColor StatTile::color() const
{
    // A given accent stays the same in every theme; without one the ink colour is looked up anew
    // on each call.
    return m_accent.value_or(ZorvaScheme::of(*this).ink);
}

void StatTile::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_icon->setColor(color());
    ZorvaTextStyle value = ZorvaEduTheme::digitStyle(scheme.text(ZorvaTextRole::TitleLarge));
    value.weight = 800;
    value.color = color();
    m_value->setTextStyle(value);
    m_label->setTextStyle(scheme.text(ZorvaTextRole::BodySmall));
    // The tinted background is painted by the tile itself, so restyling the children is not
    // enough.
    update();
}

void StatTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(color(), kFillOpacity));
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

// --- badge tile ---

BadgeTile::BadgeTile(const QString& icon, const QString& label, bool earned, QWidget* parent)
    : ZorvaThemedWidget(parent),
      m_iconName(icon),
      m_earned(earned),
      m_icon(new ZorvaIconView(earned ? icon : QStringLiteral("lock"), kIconSize, this)),
      m_label(textView(this))
{
    setObjectName(QStringLiteral("badgeTile"));
    m_label->setText(label);
    m_label->setAlignment(Qt::AlignHCenter);
    // A badge not yet earned differs in shape as well as colour: an outlined lock stands in for
    // its icon.
    if (!earned)
        m_icon->setIconStyle(ZorvaIconStyle::Outlined);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 8, 4, 8);
    column->setSpacing(4);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(m_label);
    restyle();
}

void BadgeTile::restyle()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::BodySmall);
    if (m_earned) {
        m_icon->setColor(ZorvaEduTheme::goldOn(palette()));
        style.color = scheme.ink;
        style.weight = 700;
    } else {
        const QColor locked = withOpacity(scheme.hint, kLockedOpacity);
        m_icon->setColor(locked);
        style.color = locked;
        style.weight = 500;
    }
    m_label->setTextStyle(style);
    // Rebuilt here because the state is spoken in the current language. It reads the label's text,
    // so the constructor must set that before its first restyle().
    setAccessibleName(m_label->text() + l10n.commonListSeparator() +
                      (m_earned ? l10n.statsEarned() : l10n.statsNotEarned()));
}

} // namespace zorva
