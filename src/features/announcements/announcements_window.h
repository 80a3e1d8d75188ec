#pragma once
// The announcements button of the home screen's top bar, with its unread badge
// and its fetch cadence while the home screen is in view, and the window that
// lists the messages as cards and marks them seen.

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace zorva {

class AlertShake;
class AnnouncementsSource;
class ViewCadence;
class ZorvaIconView;
enum class AnnouncementsFailure;

QCoro::Task<void> openAnnouncements(QWidget* context);
QCoro::Task<void> openAnnouncements(QWidget* context, AnnouncementsSource& source);

class AnnouncementsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 640;
    static constexpr int kPadding = 24;
    static constexpr int kCardGap = 16;
    static constexpr int kCardRadius = 20;

    explicit AnnouncementsWindow(AnnouncementsSource& source, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // "spinner", "list" or "message".
    QString view() const { return m_view; }
    // Fetches again (what Retry does).
    QCoro::Task<> refreshMessages();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    AnnouncementsSource& m_source;
    bool m_loading = true;
    bool m_started = false;
    std::optional<AnnouncementsFailure> m_failure;
    QString m_view;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
};

class AnnouncementsButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 44;
    static constexpr int kIconSize = 24;
    static constexpr int kShakeMs = 2000;

    explicit AnnouncementsButton(AnnouncementsSource& source, QWidget* parent = nullptr);
    explicit AnnouncementsButton(QWidget* parent = nullptr);

    bool hasBadge() const;
    const QTimer& nextCheck() const;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AnnouncementsSource& m_source;
    ViewCadence* m_cadence;
    ZorvaIconView* m_icon;
    AlertShake* m_shake;
};

} // namespace zorva
