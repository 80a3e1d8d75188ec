#pragma once
// The global search: an index of the application's content groups built per
// language, and one synchronous search over it together with the home screen's
// tools, answered as ranked sections in category order.
//
// Each content group comes from a SearchSource, which builds an immutable
// SearchGroup (normalising its keys off the UI thread). A warm-up carries a
// generation: a group that finishes after a language change or a release is
// dropped, so a stale index never replaces a current one.

#include "features/search/search_query.h"

#include <QCoroTask>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

// One home feature as the search sees it; `id` is the hit's ref.
struct SearchTool {
    QString id;
    QString title;
    QString subtitle;
};

struct SearchSection {
    SearchCategory category = SearchCategory::tool;
    QList<SearchHit> hits;
};

// Hits gathered per category while one search runs.
using SearchBuckets = std::array<QList<SearchHit>, kSearchCategoryCount>;

// One content group's finished index; never changed once built, so a search can
// read it while a newer one is being built.
class SearchGroup {
public:
    virtual ~SearchGroup() = default;
    // Adds this group's hits for the query; `languageCode` chooses the language of
    // texts that are made at search time.
    virtual void search(const SearchQuery& query, const QString& languageCode, SearchBuckets& into) const = 0;
};

// Where a content group comes from. Sources still to come (the hadith, fiqh and
// other libraries) plug in the same way.
class SearchSource {
public:
    virtual ~SearchSource() = default;
    // The group's name in the log lines.
    virtual QString logName() const = 0;
    // Builds the group for the language; heavy work belongs off the UI thread.
    // Throws when the content cannot be had; the service logs it and goes on.
    virtual QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString languageCode) = 0;
};

class GlobalSearchService : public QObject {
    Q_OBJECT
public:
    // The caps of the categories that have one fixed size.
    static constexpr int kSurahCap = 8;
    static constexpr int kAyahCap = 25;
    static constexpr int kArabicLanguageCap = 10;

    explicit GlobalSearchService(std::vector<std::unique_ptr<SearchSource>> sources, QObject* parent = nullptr);
    ~GlobalSearchService() override;

    // The application's service over the Quran text and the installed libraries.
    static GlobalSearchService& instance();
    // Plugs a content group in; one of the same log name is replaced. Its index is
    // built at the next warm-up.
    void addSource(std::unique_ptr<SearchSource> source);

    // Starts building every group for the language, or joins the build already
    // running or finished for it. Never fails: a group that cannot be built is
    // logged and yields no hits.
    QFuture<void> warmUp(const QString& languageCode);
    // Drops every group; builds still running store nothing. The next warm-up,
    // even for the same language, builds again.
    void release();

    // Synchronous: the sections with at least one hit, in category order; none for
    // a text that does not parse.
    QList<SearchSection> search(QStringView raw, const QList<SearchTool>& tools) const;

    QString languageCode() const { return m_languageCode; }
    // Steps ended so far, successful or not.
    int indexedCount() const { return m_indexed; }

signals:
    // After each group's build has ended, stored or not.
    void indexed(int count);

private:
    QCoro::Task<> warm(QString languageCode, int generation);
    QCoro::Task<> guard(size_t source, QString languageCode, int generation);

    std::vector<std::unique_ptr<SearchSource>> m_sources;
    std::vector<std::shared_ptr<const SearchGroup>> m_groups;
    QString m_languageCode = QStringLiteral("ar");
    int m_generation = 0;
    int m_indexed = 0;
    std::optional<QFuture<void>> m_pendingWarmUp;
};

} // namespace zorva
