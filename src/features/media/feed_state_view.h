#pragma once
// What a feed screen shows for its controller's state: a progress ring until a
// result is there, the offline or unavailable message with a retry, or the
// screen's own content built from the items, with the kept-copy banner above it
// when the list is the copy kept on disk.

#include "content/feeds/feed_snapshot.h"
#include "widgets/zorva_themed_widget.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace zorva {

class AppLocalizations;
class FeedControllerBase;
class ZorvaButton;
class ZorvaIconView;
class ZorvaText;

enum class FeedViewKind { progress, unavailable, offline, noServer, list, empty };

struct FeedViewState {
    FeedViewKind kind = FeedViewKind::progress;
    // The kept-copy banner goes above the list or the empty message.
    bool notice = false;
    // The retry action is offered (no load runs).
    bool retry = false;
    bool operator==(const FeedViewState&) const = default;
};

FeedViewState feedViewState(const std::optional<FeedLoad>& last, bool loading, bool hasItems);

// "<medium date> <hour:minute>" of a UTC instant in local time, in the interface language.
QString feedKeptWhen(const QDateTime& generatedAt, const AppLocalizations& l10n);

class KeptCopyNotice : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kBelow = 16;
    static constexpr int kPadding = 12;
    static constexpr int kIconSize = 20;
    static constexpr int kGap = 12;
    static constexpr double kFillOpacity = 0.08;
    static constexpr double kBorderOpacity = 0.35;

    KeptCopyNotice(const FeedCached& cached, std::function<void()> onRetry, QWidget* parent = nullptr);

    // None while a load runs: the button is then disabled.
    void setOnRetry(std::function<void()> onRetry);
    ZorvaText* text() const { return m_text; }
    ZorvaButton* retryButton() const { return m_retry; }
    ZorvaIconView* icon() const { return m_icon; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZorvaIconView* m_icon;
    ZorvaText* m_text;
    ZorvaButton* m_retry;
    std::function<void()> m_onRetry;
};

class FeedStateView : public QWidget {
    Q_OBJECT
public:
    // Builds the screen's content; the notice, when given, goes at the top of its list.
    using Builder = std::function<QWidget*(KeptCopyNotice* notice)>;

    FeedStateView(FeedControllerBase& controller, QString emptyMessage, Builder builder, QWidget* parent = nullptr);

    FeedViewState state() const { return m_state; }
    QWidget* content() const { return m_content; }
    KeptCopyNotice* notice() const { return m_notice; }

private:
    void refresh();
    void retry();
    QWidget* buildMessage(const QString& icon, const QString& text);

    QPointer<FeedControllerBase> m_controller;
    QString m_emptyMessage;
    Builder m_builder;
    FeedViewState m_state;
    int m_generation = -1;
    QWidget* m_content = nullptr;
    QPointer<KeptCopyNotice> m_notice;
};

} // namespace zorva
