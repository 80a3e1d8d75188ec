#pragma once
// The Arabic-language library as a group of the global search: an entry whose
// title matches ranks ahead of one that matches only in its texts.

#include "features/search/global_search_service.h"

namespace zorva {

class ContentRoot;

class ArabicLanguageSearchSource final : public SearchSource {
public:
    explicit ArabicLanguageSearchSource(const ContentRoot* root);

    QString logName() const override;
    QCoro::Task<std::shared_ptr<const SearchGroup>> build(QString languageCode) override;

private:
    const ContentRoot* m_root;
};

} // namespace zorva
