#pragma once
// The adhan and alert sounds the makers publish after release: the published
// list, downloads of chosen sounds into "<kept feeds>/sounds/<id>.mp3", removal of
// withdrawn or dropped ones, and what the prayer alerts offer, name and play.

#include "content/feeds/dashboard_items.h"
#include "utils/observable.h"
#include "utils/shared_attempt.h"

#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class HttpFeedClient;

class DashboardSounds : public Observable {
    Q_OBJECT
public:
    explicit DashboardSounds(HttpFeedClient& client, QObject* parent = nullptr);
    ~DashboardSounds() override;
    // Over the application's feed client, unless another store was installed (a
    // test's or a scripted user's; null puts the application's back).
    static DashboardSounds& instance();
    static void installInstance(DashboardSounds* sounds);

    static bool isDashboardId(const QString& id) { return isUploadedSoundId(id); }

    // The kept list and the kept files; once per store, later calls share it.
    QCoro::Task<> restore();
    // The published list; calls while one runs share it.
    QCoro::Task<> refresh();

    // Of `ids`, the uploaded sounds that were withdrawn or, once a fresh list was
    // read in this run, are no longer published.
    QSet<QString> goneAmong(const QStringList& ids) const;
    bool isKept(const QString& id) const { return m_kept.contains(id); }
    bool isFetching(const QString& id) const { return m_fetching.count(id) > 0; }
    std::optional<QString> pathOf(const QString& id) const;
    // True when the sound is kept, already or after downloading it.
    QCoro::Task<bool> fetchSound(QString id);
    QCoro::Task<> forget(QString id);

    // In feed order; a hidden sound only when it is `current`.
    QStringList alertIds(const std::optional<QString>& current = std::nullopt) const;
    QStringList adhanIds(const std::optional<QString>& current = std::nullopt) const;
    std::optional<QString> displayName(const QString& id, bool arabic) const;
    std::optional<DashboardSound> sound(const QString& id) const;

    void dispose();

private:
    QString folder() const;
    QString fileOf(const QString& id) const;
    void scanKept();
    void apply(const std::vector<Json>& items);
    QCoro::Task<bool> restoreOnce();
    QCoro::Task<bool> refreshOnce();
    QCoro::Task<bool> download(DashboardSound sound);
    QStringList offered(bool alert, const std::optional<QString>& current) const;

    HttpFeedClient& m_client;
    std::vector<DashboardSound> m_sounds; // feed order
    std::map<QString, DashboardSoundRename> m_renames;
    QSet<QString> m_withdrawn;
    std::optional<QSet<QString>> m_feedIds;
    QSet<QString> m_kept;
    std::optional<QString> m_folder;
    SharedAttempt<bool> m_restore;
    bool m_restored = false;
    SharedAttempt<bool> m_refresh;
    std::map<QString, std::shared_ptr<SharedAttempt<bool>>> m_fetching;
    bool m_disposed = false;
};

} // namespace zorva
