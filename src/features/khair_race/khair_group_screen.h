#pragma once
// One race group: its leaderboard for a chosen period and item, a line of
// encouragement, a card per member, the people invited, and the actions on the
// group (invite, what I share, leave, and for its owner removing a member).

#include "content/live/khair_service.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorva {

class ZorvaBodySlot;

class KhairGroupScreen : public QWidget {
    Q_OBJECT
public:
    KhairGroupScreen(KhairService& service, QString groupId, QString name, QWidget* parent = nullptr);
    ~KhairGroupScreen() override;

    const std::optional<KhairGroup>& group() const { return m_group; }
    std::optional<KhairRefusal> refusal() const { return m_refusal; }
    KhairPeriod period() const { return m_period; }
    KhairItem item() const { return m_item; }
    bool busy() const { return m_busy; }
    bool loading() const { return m_loading; }

    QCoro::Task<> load();
    void setPeriod(KhairPeriod period);
    void setItem(KhairItem item);
    QCoro::Task<> remove(KhairMember member);
    QCoro::Task<> leave();
    QCoro::Task<> share();
    QCoro::Task<> invite();

signals:
    void stateChanged();

private:
    QCoro::Task<bool> guarded(std::function<QCoro::Task<std::optional<KhairGroup>>()> action);
    QCoro::Task<> pickPeriod();
    QCoro::Task<> pickItem();
    QCoro::Task<> menu();
    void close();
    void rebuild();

    KhairService& m_service;
    QString m_groupId;
    QString m_name;
    KhairPeriod m_period = KhairPeriod::week;
    KhairItem m_item = KhairItem::pages;
    std::optional<KhairGroup> m_group;
    std::optional<KhairRefusal> m_refusal;
    bool m_loading = false;
    bool m_busy = false;
    int m_generation = 0;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

// The invite window of a group: its code and link to copy, and a search of
// directory people with an invite button each. True when at least one
// invitation was sent and the window was closed by its button.
QCoro::Task<bool> showKhairInvite(QWidget* context, KhairGroup group, KhairService& service);

} // namespace zorva
