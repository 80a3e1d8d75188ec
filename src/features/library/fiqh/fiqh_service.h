#pragma once
// One fiqh guide in one language. The program carries each guide's topics,
// titles and shape (fiqh_data.h); the texts it does not carry come from the
// guide's Arabic and English content files, "library/content/<guide>.ar.json"
// and ".en.json", read once. Another language takes its own file of the same
// form, then the English one, for the English side of every text; the Arabic
// side stays. A file that is missing, undecodable or of another shape is left
// out, so a load never fails on content.

#include "features/library/fiqh/fiqh_data.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QHash>

#include <map>
#include <optional>

namespace zorva {

class ContentRoot;

struct FiqhLocalizedContent {
    QString intro;
    QString notice;
    QString sourcesTitle;
    // All topics in table order, ready or not.
    FiqhTopicList topics;
};

class FiqhService {
public:
    FiqhService() = default;
    FiqhService(const FiqhService&) = delete;
    FiqhService& operator=(const FiqhService&) = delete;

    static FiqhService& instance();

    // "ar" and "en" share one list of topics for the life of the service.
    QCoro::Task<FiqhLocalizedContent> load(const ContentRoot& root, FiqhAudience audience, QString languageCode);

    int filesRead() const { return m_reads; }

    // "mens_fiqh", "womens_fiqh".
    static QString guideName(FiqhAudience audience);

private:
    QCoro::Task<std::optional<Json>> overlay(const ContentRoot& root, QString guide, QString language);
    QCoro::Task<FiqhTopicList> guideTopics(const ContentRoot& root, FiqhAudience audience);

    std::map<FiqhAudience, FiqhTopicList> m_guides;
    QHash<QString, std::optional<Json>> m_overlays; // by guide + "." + language; nothing: a remembered absence
    int m_reads = 0;
};

} // namespace zorva
