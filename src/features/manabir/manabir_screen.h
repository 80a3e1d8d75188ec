#pragma once
// The courses board screen: the "manabir" feed on three shelves (courses, live
// lessons, announcements); every card opens its own address in the browser.

#include "features/manabir/manabir_item.h"
#include "features/media/feed_controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace zorva {

class Clock;
class FeedStateView;
class HttpFeedClient;
class KeptCopyNotice;
class ZorvaSegmented;

namespace manabir_ui {
inline constexpr int kInset = 16;
inline constexpr int kVideoWidth = 280;
inline constexpr int kNoticeWidth = 380;
inline constexpr int kEmptyIcon = 44;
} // namespace manabir_ui

// "Today 6:30 PM", "Tomorrow …", else the short date and the time.
QString manabirWhenText(const QDateTime& time, const QDateTime& now, bool arabic);

class ManabirScreen : public QWidget {
    Q_OBJECT
public:
    ManabirScreen(FeedClient& client, Clock& clock, QWidget* parent = nullptr);
    ~ManabirScreen() override;

    FeedController<ManabirItem>& feed() const { return *m_feed; }
    FeedStateView* stateView() const { return m_view; }
    ManabirKind shownShelf() const;
    ZorvaSegmented* shelves() const { return m_segments; }
    // The ids of the cards on the shown shelf, in order.
    QStringList cardIds() const;

private:
    QWidget* buildContent(KeptCopyNotice* notice);
    void fillShelf();
    void choose(ManabirKind kind);
    QWidget* videoCard(const ManabirItem& item, const QDateTime& now);
    QWidget* noticeCard(const ManabirItem& item, const QDateTime& now);
    void open(const QUrl& url);

    std::unique_ptr<FeedController<ManabirItem>> m_feed;
    Clock& m_clock;
    // Thumbnails come through the HTTP client; another client shows none.
    HttpFeedClient* m_thumbnails = nullptr;
    FeedStateView* m_view = nullptr;
    std::optional<ManabirKind> m_chosen;
    QPointer<ZorvaSegmented> m_segments;
    QPointer<QWidget> m_shelfBox;
    QStringList m_cardIds;
};

QCoro::Task<> openManabir(QWidget* context);

} // namespace zorva
