#pragma once
// The notice bar at the foot of the window: one short message at a time, which
// dismisses itself after kDuration. Showing a notice replaces the one on screen.

#include <QTimer>
#include <QWidget>

class QLabel;

namespace zorva {

class NoticeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    explicit NoticeBar(QWidget* parent = nullptr);

    // The notice bar of the window that shows `context`, or none.
    static NoticeBar* of(const QWidget* context);

    void showNotice(const QString& text);
    void hideCurrent();
    bool isShowingNotice() const;
    QString currentText() const;

private:
    QLabel* m_label;
    QTimer m_dismiss;
};

} // namespace zorva
