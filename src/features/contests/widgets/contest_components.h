#pragma once
// The small components of the weekly contest, shared with the family challenge:
// the multiple-choice answer button with its four looks, the centred message
// with an optional Retry, the coloured pill and the round rank badge. They hold
// no state beyond what they show.

#include "widgets/zorva_ink_well.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace zorva {

class ZorvaIconView;
class ZorvaText;

enum class ContestChoiceState { idle, picked, right, wrong };

class ContestChoiceButton : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kMinHeight = 52;
    static constexpr double kBorder = 1.5;
    static constexpr QRgb kGold = 0xFFC9A24B;

    // Without `onTap` the button shows its look and reacts to nothing.
    ContestChoiceButton(int number, const QString& label, bool quran, ContestChoiceState state,
                        std::function<void()> onTap, QWidget* parent = nullptr);

    ContestChoiceState state() const { return m_state; }
    QString label() const;
    void setState(ContestChoiceState state);
    void setTappable(bool tappable);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    ContestChoiceState m_state;
    bool m_quran;
    std::function<void()> m_onTap;
    ZorvaText* m_number;
    ZorvaText* m_label;
    ZorvaIconView* m_icon;
};

// The brand gradient card of the banner and the claim card: the deep brand fill at
// the top start to the brand fill at the bottom end, corners of 20.
void contestPaintBrandCard(QWidget& widget);

// Takes a contest screen off its navigator (its account session ended).
void contestCloseScreen(QWidget* screen);

// A centred message with the icon and the text, and "Retry" when given one.
QWidget* contestMessage(const QString& icon, const QString& text, std::function<void()> onRetry = {});

class ContestPill : public QWidget {
    Q_OBJECT
public:
    ContestPill(const QString& text, QColor color, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
    ZorvaText* m_text;
};

// A small pill in the error colour with a dot and a one-line label ("Live").
class ContestLiveTag : public QWidget {
    Q_OBJECT
public:
    explicit ContestLiveTag(const QString& label, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvaText* m_text;
};

class ContestRankBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 36;
    explicit ContestRankBadge(int rank, QWidget* parent = nullptr);
    int rank() const { return m_rank; }
    void setRank(int rank);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_rank;
};

} // namespace zorva
