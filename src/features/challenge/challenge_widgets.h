#pragma once
// Small pieces the challenge screens share: a text in a role of the type scale,
// a section heading and a note line, the countdown bar of a timed question, a
// scoreboard row with its rank badge, and the split that puts the scoreboard
// beside the game on wide windows and above it on narrow ones.

#include "theme/zorva_theme_data.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;

namespace zorva {

class ContentRegistry;
class ContestRankBadge;
class ZorvaText;

ZorvaText* challengeText(const QString& text, ZorvaTextRole role, std::optional<int> weight = std::nullopt,
                         std::optional<QColor> color = std::nullopt);
// A medium title, weight 800, 8 below it.
QWidget* challengeSectionTitle(const QString& text);
// Where a game needs the question banks and none are installed: what is missing and
// the ways to bring it, with the content screen's install and download buttons.
// `installed` runs once after the next install, as the content screen's does.
QWidget* challengeBanksMissingView(ContentRegistry& registry, std::function<void()> installed);
// One line of small text at 72 % of the on-surface colour, 4 above it.
QWidget* challengeNote(const QString& text);

// A page's column at the reading width, scrolling; a new one starts at the top.
QWidget* challengeReadingPage(QWidget* column);

// A wrapping row of single-choice chips, each named `name` + "Chip"; a chip is
// enabled unless `enabled` says otherwise.
QWidget* challengeChoiceChips(const QStringList& labels, int selected, std::function<void(int)> onSelect,
                              std::function<bool(int)> enabled, const QString& name);

template <typename T>
QWidget* challengeChoices(const QList<T>& values, std::optional<T> selected, std::function<QString(T)> label,
                          std::function<void(T)> onSelect, std::function<bool(T)> enabled, const QString& name)
{
    QStringList labels;
    int chosen = -1;
    for (qsizetype i = 0; i < values.size(); ++i) {
        labels << label(values[i]);
        if (selected && *selected == values[i])
            chosen = int(i);
    }
    return challengeChoiceChips(
        labels, chosen, [values, onSelect](int i) { onSelect(values[i]); },
        enabled ? std::function<bool(int)>([values, enabled](int i) { return enabled(values[i]); })
                : std::function<bool(int)>(),
        name);
}

// The time left of a question as a rounded bar, filled to the share left.
class ChallengeCountdownBar : public QWidget {
public:
    explicit ChallengeCountdownBar(int height, QWidget* parent = nullptr);
    void setShare(double share);
    double share() const { return m_share; }
    // The fill's colour; the scheme's primary colour until one is set.
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_share = 0;
    std::optional<QColor> m_color;
};

// One scoreboard line: rank badge, name cut to one line, score in gold.
// `turn` marks the player whose turn it is.
class ChallengeScoreRow : public QWidget {
public:
    ChallengeScoreRow(int rank, const QString& name, const QString& score, bool turn, QWidget* parent = nullptr);
    bool turn() const { return m_turn; }
    QString name() const { return m_name; }
    // Shows another entry in the same widgets, so a board can follow its
    // standings without being made again.
    void setEntry(int rank, const QString& name, const QString& score);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_turn;
    QString m_name;
    ContestRankBadge* m_badge;
    ZorvaText* m_shownName;
    ZorvaText* m_shownScore;
};

// Holds a scoreboard and a main view: side by side from 900 wide (the board
// `boardWidth` wide at the start edge), else the board on top at most 30 % high.
class ChallengeBoardSplit : public QWidget {
public:
    static constexpr int kWideFrom = 900;

    ChallengeBoardSplit(int boardWidth, QWidget* parent = nullptr);
    void setBoard(QWidget* board);
    void setMain(QWidget* main);
    QWidget* board() const { return m_board; }
    QWidget* mainView() const { return m_main; }
    bool wide() const { return m_wide; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    int m_boardWidth;
    bool m_wide = true;
    QWidget* m_board = nullptr;
    QWidget* m_main = nullptr;
    QWidget* m_boardHolder;
    QWidget* m_mainHolder;
    QWidget* m_vertical;
    QWidget* m_horizontal;
    QBoxLayout* m_layout;
};

} // namespace zorva
