#pragma once
// The display parts of the reading statistics: the bar chart of the last 30 days,
// the month grid of reading days, the day-part bars, and the card, tile grid, stat
// tile and badge tile that hold the figures. Each draws what it is given and
// computes only its own scale.

#include "widgets/zorva_themed_widget.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorva {

class ZorvaIconView;
class ZorvaText;

// The gold of the statistics, for the best day and the most-read day part.
QColor statsHighlight(const QPalette& context);
// Empty tracks and empty bars.
QColor statsEmpty(const QPalette& context);

class StatsBarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 120;
    static constexpr double kStub = 0.03;
    static constexpr double kMinBar = 0.06;
    static constexpr int kBarGap = 1;
    static constexpr double kCorner = 2;

    StatsBarChart(std::vector<qint64> values, const QString& label, int highlighted, QWidget* parent = nullptr);

    // Each bar's height as a share of the chart: a 3 % stub for an empty day, else
    // its share of the largest value, never under 6 %.
    static std::vector<double> fractions(const std::vector<qint64>& values);
    // Each bar's place, left to right as drawn in `direction`.
    QList<QRectF> barRects() const;
    QColor barColor(int index) const;
    int highlighted() const { return m_highlighted; }

    QSize sizeHint() const override { return QSize(300, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<qint64> m_values;
    int m_highlighted;
};

class StatsMonthGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 360;
    static constexpr int kHeaderGap = 4;
    static constexpr int kCellPadding = 2;
    static constexpr double kRing = 1.5;

    // `month` is its first day; `readingDays` its day numbers that are reading days.
    StatsMonthGrid(const QDate& month, QSet<int> readingDays, const QDateTime& now, const QString& label,
                   QWidget* parent = nullptr);

    // Empty cells before the 1st: weeks run Saturday to Friday.
    static int offsetOf(const QDate& month);
    static int rowsOf(const QDate& month);
    // The day shown in row r, column c (counted in reading order), or 0 for an empty cell.
    static int dayAt(const QDate& month, int row, int column);
    // The seven weekday names in the order of the columns.
    static QStringList weekdayNames(const QLocale& locale);

    bool isToday(int day) const;
    bool isReadingDay(int day) const { return m_readingDays.contains(day); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(kMaxWidth, heightForWidth(kMaxWidth)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double headerHeight() const;
    QRectF gridRect() const;

    QDate m_month;
    QSet<int> m_readingDays;
    QDateTime m_now;
};

class StatsDayPartBars : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 8;
    static constexpr int kGap = 8;

    StatsDayPartBars(const QStringList& labels, const std::vector<qint64>& values, int highlighted,
                     QWidget* parent = nullptr);

    // The whole percentage of each value in the total (0 when the total is 0).
    static std::vector<int> shares(const std::vector<qint64>& values);
    QStringList shareTexts() const;
    ZorvaText* labelText(int index) const { return m_labels.value(index); }

protected:
    void restyle() override;

private:
    class Bar;
    std::vector<qint64> m_values;
    int m_highlighted;
    QList<ZorvaText*> m_labels;
    QList<ZorvaText*> m_shares;
    QList<QWidget*> m_bars;
};

// A rounded, outlined box with an optional title over its content.
class StatsCard : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr int kTitleGap = 8;

    StatsCard(const std::optional<QString>& title, QWidget* content, QWidget* parent = nullptr);

    ZorvaText* titleText() const { return m_title; }
    QWidget* content() const { return m_content; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvaText* m_title = nullptr;
    QWidget* m_content;
};

// Tiles in equal columns: the given count from 480 px of width up, else 2, never
// more than there are tiles; 8 px between tiles and rows.
class StatsTiles : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 8;
    static constexpr int kNarrow = 480;

    StatsTiles(const QList<QWidget*>& tiles, int columns, QWidget* parent = nullptr);

    static int columnsFor(int width, int wanted, int tiles);
    static double tileWidthFor(int width, int columns);
    QList<QWidget*> tiles() const { return m_tiles; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return QSize(600, heightForWidth(600)); }
    QSize minimumSizeHint() const override { return QSize(0, heightForWidth(300)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QList<QWidget*> m_tiles;
    int m_columns;
};

class StatTile : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 12;
    static constexpr int kPadding = 8;
    static constexpr double kFillOpacity = 0.07;

    StatTile(const QString& icon, const QString& value, const QString& label, std::optional<QColor> accent,
             QWidget* parent = nullptr);

    ZorvaText* valueText() const { return m_value; }
    ZorvaText* labelText() const { return m_label; }
    QColor color() const;

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_accent;
    ZorvaIconView* m_icon;
    ZorvaText* m_value;
    ZorvaText* m_label;
};

class BadgeTile : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 32;
    static constexpr double kLockedOpacity = 0.6;

    BadgeTile(const QString& icon, const QString& label, bool earned, QWidget* parent = nullptr);

    bool isEarned() const { return m_earned; }
    ZorvaText* labelText() const { return m_label; }
    ZorvaIconView* iconView() const { return m_icon; }

protected:
    void restyle() override;

private:
    QString m_iconName;
    bool m_earned;
    ZorvaIconView* m_icon;
    ZorvaText* m_label;
};

} // namespace zorva
