#pragma once
// The components that show contest results and badges: the ranked rows of a
// week's board, the chip of a badge earned in one contest, the badge tile and
// the shelf that sections tiles by badge group.

#include "content/live/contest_models.h"
#include "features/contests/widgets/contest_badges.h"
#include "widgets/zorva_ink_well.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorva {

class ZorvaText;

// "2:05": whole minutes, then two-digit seconds, digits by text direction.
QString contestBoardTime(qint64 durationMs, bool arabic);

class ContestBoardRowView : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr QRgb kMineFill = 0xFFC9A24B;
    ContestBoardRowView(const ContestBoardRow& row, int maxScore, bool mine, QWidget* parent = nullptr);
    const ContestBoardRow& row() const { return m_row; }
    bool mine() const { return m_mine; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ContestBoardRow m_row;
    bool m_mine;
};

class ContestBoardList : public QWidget {
    Q_OBJECT
public:
    ContestBoardList(const ContestBoard& board, int maxScore, const std::optional<QString>& myUid,
                     std::function<void(QString)> onOpen, QWidget* parent = nullptr);
    QList<ContestBoardRowView*> rows() const { return m_rows; }

private:
    QList<ContestBoardRowView*> m_rows;
};

class ContestBadgeChip : public QWidget {
    Q_OBJECT
public:
    explicit ContestBadgeChip(const ContestBadge& badge, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ContestBadge& m_badge;
    ZorvaText* m_text;
};

struct ContestBadgeTileModel {
    const ContestBadge* badge = nullptr;
    int count = 0;
    std::optional<QString> caption; // replaces the badge's label
};

// The tiles of `badges`: one per prize record for the prize badges of its place
// (captioned with the week), then every other badge with its count; without
// `showAll` the badges not earned are left out.
QList<ContestBadgeTileModel> contestBadgeTiles(const QList<const ContestBadge*>& badges,
                                               const QMap<QString, int>& counts,
                                               const QList<ContestPrizeRecord>& prizes, bool showAll, bool arabic);

class ContestBadgeTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEmblem = 52;
    explicit ContestBadgeTile(const ContestBadgeTileModel& model, QWidget* parent = nullptr);
    const ContestBadgeTileModel& model() const { return m_model; }
    QString text() const;
    // "×3" on a badge earned more than once; empty otherwise.
    QString countPin() const { return m_pin; }
    bool locked() const { return m_model.count < 1; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ContestBadgeTileModel m_model;
    QString m_pin;
    ZorvaText* m_text;
    QRect m_emblem;
};

class ContestBadgeShelf : public QWidget {
    Q_OBJECT
public:
    // Tiles a row for a shelf `width` wide: 2 to 8.
    static int tilesPerRow(int width);

    ContestBadgeShelf(const QMap<QString, int>& counts, bool showAll, const QList<ContestPrizeRecord>& prizes,
                      QWidget* parent = nullptr);
    QList<ContestBadgeGroup> groups() const { return m_groups; }
    QList<ContestBadgeTile*> tiles() const;
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(int columns);

    QMap<QString, int> m_counts;
    bool m_showAll;
    QList<ContestPrizeRecord> m_prizes;
    QList<ContestBadgeGroup> m_groups;
    int m_columns = 0;
    QWidget* m_content = nullptr;
};

class ContestStore;

// The profile window's contest badges: the earned ones the contest store remembers
// for the active profile, and how many of the catalogue they are.
class ContestBadgesSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileWidth = 104;
    static constexpr int kTileGap = 8;
    static constexpr int kTileRowGap = 16;
    explicit ContestBadgesSection(ContestStore& store, QWidget* parent = nullptr);
    QList<ContestBadgeTile*> tiles() const;
    QString summary() const;

private:
    void rebuild();

    ContestStore& m_store;
    QWidget* m_content = nullptr;
};

} // namespace zorva
