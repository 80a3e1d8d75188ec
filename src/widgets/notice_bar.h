#pragma once
// The notice bar at the foot of the window: one short message at a time, which
// dismisses itself after kDuration. Showing a notice replaces the one on screen.
// It floats over the foot of its parent, centred, and rises above the widgets that
// sit there (a floating player, a player bar) so that it never covers them.

#include "widgets/notice_host.h"

#include <QList>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace zorva {

class NoticeBar : public QWidget, public NoticeHost {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;
    static constexpr int kMargin = 16;
    static constexpr int kMaxWidth = 560;

    explicit NoticeBar(QWidget* parent = nullptr);
    ~NoticeBar() override;

    void showNotice(const QString& text) override;
    void showIconNotice(const QString& icon, const QColor& tint, const QString& text) override;
    void showClosableNotice(const QString& text) override;
    void showActionNotice(const QString& text, NoticeAction action) override;
    void hideCurrentNotice() override;
    bool isShowingNotice() const;
    QString currentText() const;
    // Shown only with a notice that has an icon.
    QLabel* iconLabel() const { return m_icon; }
    // Shown only with a closable notice.
    QToolButton* closeButton() const { return m_close; }
    // Shown only with a notice that has an action.
    QToolButton* actionButton() const { return m_action; }
    // False for a notice that stays until dismissed.
    bool leavesByItself() const { return m_dismiss.isActive(); }

    // A widget at the foot of the window that notices must leave in sight: while it
    // shows in the same window, every notice bar places itself above it.
    static void keepClear(QWidget* widget);
    // Where a notice of `size` goes in `area`: centred, kMargin above the foot, and
    // raised until it is kMargin clear of every rect of `keepClear` it would overlap.
    static QRect placement(const QRect& area, QSize size, const QList<QRect>& keepClear);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Icon {
        QString name;
        QColor tint;
    };
    void present(const QString& text, bool closable, std::optional<NoticeAction> action = std::nullopt,
                 std::optional<Icon> icon = std::nullopt);
    void place();

    QLabel* m_icon;
    QLabel* m_label;
    QToolButton* m_action;
    QToolButton* m_close;
    QTimer m_dismiss;
    std::function<void()> m_run;
};

} // namespace zorva
