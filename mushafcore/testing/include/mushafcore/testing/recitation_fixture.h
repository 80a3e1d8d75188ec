#pragma once
// What recitation tests outside the controller's own need: a reader with the
// generated text's 114 surahs and no pages (recitation shows nothing on it), and
// installed content as local files found by content id.

#include "mushafcore/quran_content.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/testing/quran_fixture.h"

#include <QHash>
#include <QSet>

namespace mushafcore::testing {

class GeneratedSurahsReader final : public RecitationReader {
public:
    const std::vector<SurahModel>& surahs() const override { return test::generatedSurahs(); }
    const std::vector<std::vector<AyahModel>>& pages() const override { return m_pages; }
    ReaderValue<int>& currentPage() override { return m_page; }
    void setReciting(bool) override {}
    void selectAyah(int, bool) override {}
    void turnTo(int) override {}
    void showControls() override {}

private:
    std::vector<std::vector<AyahModel>> m_pages;
    ReaderValue<int> m_page{1};
};

class InstalledFilesContent final : public QuranContentSource {
public:
    QHash<QString, QString> files; // content id -> local path
    QSet<QString> prefixes;

    bool providesPrefix(const QString& prefix) const override { return prefixes.contains(prefix); }
    bool has(const QString& id) const override { return files.contains(id); }
    std::optional<QString> locate(const QString& id) const override
    {
        const auto found = files.constFind(id);
        return found == files.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

} // namespace mushafcore::testing
