#pragma once
// What sits on the mushaf page while a child reads on the Braem path: the
// day's goal, the reward of the last step and, on the surah tracks, the surah
// to read with the button that marks it finished. None of them holds state:
// each redraws from a value that the mushaf screen owns.

#include "features/braem/braem_child.h"
#include "features/braem/braem_display.h"
#include "utils/observable.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QAbstractButton;
class QVariantAnimation;

namespace zorva {

using BraemChildValue = ObservableValue<std::optional<BraemChild>>;
using BraemToastValue = ObservableValue<std::optional<BraemToast>>;
using BraemReadyValue = ObservableValue<bool>;

class BraemGoalBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLineWidth = 120;
    explicit BraemGoalBar(BraemChildValue* child, QWidget* parent = nullptr);
    // "done / goal"; empty without a child.
    QString label() const;
    double fraction() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BraemChildValue* m_child;
};

class BraemRewardToast : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSwitchMs = 280;
    explicit BraemRewardToast(BraemToastValue* toast, QWidget* parent = nullptr);
    std::optional<BraemToast> shown() const;
    // The incoming chip still fades in and grows.
    bool switching() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void switchTo();
    BraemToastValue* m_toast;
    QVariantAnimation* m_switch = nullptr;
    double m_grow = 1;
};

class BraemSurahBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 440;
    BraemSurahBar(BraemChildValue* child, BraemReadyValue* ready, std::function<void()> onFinish,
                  std::function<QString(int)> surahName, QWidget* parent = nullptr);
    // Null when the bar shows no button.
    QAbstractButton* finishButton() const;
    QString title() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    QRect panel() const;
    BraemChildValue* m_child;
    BraemReadyValue* m_ready;
    std::function<void()> m_onFinish;
    std::function<QString(int)> m_surahName;
    QLabel* m_title = nullptr;
    QAbstractButton* m_button = nullptr;
};

} // namespace zorva
