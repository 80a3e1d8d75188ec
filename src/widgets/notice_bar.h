#pragma once
// The notice bar at the foot of the window: one short message at a time, which
// dismisses itself after kDuration. Showing a notice replaces the one on screen.

#include "widgets/notice_host.h"

#include <QTimer>
#include <QWidget>

class QLabel;

namespace zorva {

class NoticeBar : public QWidget, public NoticeHost {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    explicit NoticeBar(QWidget* parent = nullptr);

    void showNotice(const QString& text) override;
    void hideCurrentNotice() override;
    bool isShowingNotice() const;
    QString currentText() const;

private:
    QLabel* m_label;
    QTimer m_dismiss;
};

} // namespace zorva
