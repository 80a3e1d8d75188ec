#pragma once
// Looks a hadith wording up on the hadith-grading site: one request to its search
// answer (which decides success), one to its search page for each result's hadith
// id, and one per distinct id to its copy pages (six at a time) for the full
// wordings; those two enrichment steps fail quietly. Each request has a client of
// its own, so nothing is shared between searches.

#include "features/hadith_check/dorar_grading.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace zorva {

// The site's addresses under its base (https, the site's host; a build option).
class DorarSource {
public:
    explicit DorarSource(QUrl base);
    static DorarSource app();

    QUrl base() const { return m_base; }
    // The site's host name, as the screen names it.
    QString domain() const { return m_base.host(); }
    QUrl api(const QString& query) const;
    QUrl searchPage(const QString& query) const;
    // None for an id that is not ^[A-Za-z0-9_-]{1,40}$.
    std::optional<QUrl> hadithPage(const QString& id) const;
    std::optional<QUrl> copyText(const QString& id) const;

private:
    QUrl at(const QString& path, const QString& key = {}, const QString& value = {}) const;
    QUrl m_base;
};

bool isDorarHadithId(const QString& id);

class DorarClient {
public:
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;
    static constexpr qint64 kMaxAnswerBytes = 4194304;
    static constexpr int kCopyBatch = 6;

    explicit DorarClient(DorarSource source, ClientFactory clients = {});
    static DorarClient& instance();

    const DorarSource& source() const { return m_source; }
    // Points the client at another site (a loopback one in a scripted run).
    void reconfigure(DorarSource source, ClientFactory clients = {});
    // The results in consensus order; throws DorarUnavailable when the site cannot be
    // reached (offline), refuses or blocks the search (refused), or answers with more
    // than an answer weighs (tooLarge). `query` is trimmed and not empty.
    QCoro::Task<DorarSearchResult> search(QString query);

private:
    QCoro::Task<QString> httpGet(QUrl address);
    QCoro::Task<QList<DorarHadith>> withIds(QString query, QList<DorarHadith> results);
    QCoro::Task<QList<DorarHadith>> withFullMatns(QList<DorarHadith> results);

    DorarSource m_source;
    ClientFactory m_clients;
};

} // namespace zorva
