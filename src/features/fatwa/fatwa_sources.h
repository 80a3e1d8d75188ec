#pragma once
// The directory of official fatwa websites, read from "library/fatwa_sources.json":
// each site's home page, an optional search-page template holding "{q}", and the
// official Ifta body's address for asking a new question. No fatwa text is kept.

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace zorva {

class ContentRoot;

// The two sites of single scholars, which take their own subtitle.
inline constexpr const char* kFatwaScholarSiteIds[] = {"scholar_site_1", "scholar_site_2"};

struct FatwaSource {
    QString id;
    QString name;
    QUrl url;
    std::optional<QString> search; // a template holding "{q}"

    // The template with every "{q}" replaced by the trimmed query, encoded as a
    // form-style query component (UTF-8 percent-encoding, a space as "+").
    QUrl searchFor(const QString& query) const;
};

struct FatwaDirectory {
    QList<FatwaSource> sources; // at least one
    std::optional<QUrl> askUrl;

    QList<FatwaSource> searchable() const;

    static constexpr const char* kContentId = "library/fatwa_sources.json";
    // None when the file is missing, unreadable or yields no source.
    static QCoro::Task<std::optional<FatwaDirectory>> load(const ContentRoot& root);
    static std::optional<FatwaDirectory> parse(const Json& json);
    // The value, trimmed, when it is an https address with a host.
    static std::optional<QUrl> https(const Json& value);
};

// A query as a form-encoded query component ("a b" → "a+b").
QString fatwaQueryComponent(const QString& query);

} // namespace zorva
