#pragma once
// One player's contest record: name and place, four statistics, the badge shelf
// and the recent contests with their ranks and badges. The own profile shows
// every badge, locked ones too; another player's shows what was earned and
// offers to report the name.

#include "content/live/contest_service.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

namespace zorva {

class ZorvaBodySlot;

class ContestProfileScreen : public QWidget {
    Q_OBJECT
public:
    ContestProfileScreen(std::shared_ptr<ContestService> service, QString uid, QWidget* parent = nullptr);

    bool mine() const;
    bool loading() const { return m_loading; }
    std::optional<ContestFailure> failure() const { return m_failure; }
    const std::optional<ContestProfile>& profile() const { return m_profile; }
    // Whether the bar offers "Report the name".
    bool offersReport() const;
    QCoro::Task<> load();
    QCoro::Task<> report();

signals:
    void loaded();

private:
    void rebuild();
    void rebuildBar();
    QWidget* body();

    std::shared_ptr<ContestService> m_service;
    QString m_uid;
    std::optional<ContestProfile> m_profile;
    bool m_loading = true;
    std::optional<ContestFailure> m_failure;
    ZorvaBodySlot* m_bar;
    ZorvaBodySlot* m_body;
};

} // namespace zorva
