#pragma once
// The small pieces the tracker's screen, board, cards and dialogs share: the
// card frame, the two-column arrangement, chips, the excuse switch row, the
// empty-list notice, the badge, the day colour scale and the date texts.

#include "features/worship_tracker/worship_models.h"
#include "widgets/zorva_tween.h"

#include <QAbstractButton>
#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLocale;

namespace zorva {

class ZorvaSwitch;
class ZorvaText;

namespace worship_ui {

constexpr int kGap = 16;
constexpr int kWideFrom = 760;

bool arabic();
QLocale locale();
QString digits(qint64 n);
// The date in one of the forms the tracker shows, in the interface language.
enum class DateForm { longWithYear, longNoYear, shortWeekday, shortWithYear, monthYear, weekdayShort };
QString date(const QDate& date, DateForm form);
QString percentText(double share);
ZorvaText* text(const QString& text, int role, std::optional<QColor> color = std::nullopt);
// A round button showing one Material icon, named for screen readers by its tooltip.
QAbstractButton* iconButton(const QString& icon, const QString& tooltip, int size = 40);

} // namespace worship_ui

// Between the divider colour at 35% (share 0) and the brand fill (share 1).
QColor worshipShareColor(const QPalette& context, double share);

// Cards side by side when the width allows it, else one column in `narrowOrder`.
class WorshipColumns : public QWidget {
    Q_OBJECT
public:
    WorshipColumns(QList<QList<QWidget*>> wide, QList<QWidget*> narrowOrder, QWidget* parent = nullptr);
    bool isWideAt(int width) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int place(int width, bool apply);
    QList<QList<QWidget*>> m_wide;
    QList<QWidget*> m_narrow;
};

// A rounded card on the card colour with a thin divider border, and a bold title over the content.
class WorshipPanel : public QWidget {
    Q_OBJECT
public:
    WorshipPanel(const QString& title, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A stadium chip: filled with the primary colour and a check when done.
// What the board's cards, prayers and chips last showed (0: not done, 1: done,
// or a share on the way), kept by the screen across the rebuilds of its board,
// so that one whose done state changed moves from the look the one before it
// showed. Keyed by day and item.
struct WorshipBoardLooks {
    QHash<QString, double> shown;
};

class WorshipChip : public QAbstractButton {
    Q_OBJECT
public:
    // When the done state changes: the background, the tick's circle, and the
    // check mark scaling in on an elastic curve.
    static constexpr int kBackgroundMs = 200;
    static constexpr int kTickMs = 220;
    static constexpr int kCheckMs = 320;

    WorshipChip(const QString& label, bool done, std::function<void()> action, const QString& hint = QString(),
                QWidget* parent = nullptr);
    bool isDone() const { return isChecked(); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Starts each move from what `looks` kept under `key` and keeps what it shows there.
    void keepLookIn(std::shared_ptr<WorshipBoardLooks> looks, const QString& key);
    // 0 (not done) to 1 (done) as shown now; the check's scale may pass 1 on its way.
    double backgroundShare() const { return m_background.value(); }
    double tickShare() const { return m_tick.value(); }
    double checkScale() const { return m_check.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void keep();

    std::shared_ptr<WorshipBoardLooks> m_looks;
    QString m_key;
    ZorvaTween<double> m_background;
    ZorvaTween<double> m_tick;
    ZorvaTween<double> m_check;
};

// The switch row of the Shar'i excuse.
class WorshipExcuseSwitch : public QWidget {
    Q_OBJECT
public:
    WorshipExcuseSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    ZorvaSwitch* control() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvaSwitch* m_switch;
};

QWidget* worshipEmptyList(const QString& message);
QWidget* worshipBadge(const QString& text);

} // namespace zorva
