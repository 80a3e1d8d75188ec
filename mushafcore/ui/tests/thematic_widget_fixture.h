#pragma once
// A thematic controller of its own, over a fake pack, for the thematic windows' tests.

#include "mushafcore/quran_content.h"
#include "mushafcore/thematic_mushaf.h"
#include "tests/fake_pack_content.h"
#include "tests/reader_widget_fixture.h"

#include "support/gzip_bytes.h"

#include <nlohmann/json.hpp>

#include <utility>
#include <vector>

namespace mushafcore::test {

class ThematicWidgetFixture : public ReaderWidgetFixture {
protected:
    // `withReader`: the generated reader is loaded and the controller finds pages through it.
    void setUpThematic(bool withReader)
    {
        if (withReader)
            loadReader({}, false);
        QuranContent::setSource(&m_content);
        m_thematic = std::make_unique<ThematicMushaf>([this] { return m_ctrl.get(); });
        // Distinct colours, as the pack binding would install them.
        const std::vector<std::pair<const char*, QRgb>> colours = {
            {"blue", 0xFF2F80D1}, {"green", 0xFF2E9E4F},  {"brown", 0xFF8D5B34}, {"yellow", 0xFFD9A400},
            {"purple", 0xFF8E44AD}, {"orange", 0xFFEA7A12}, {"red", 0xFFD93A2F}};
        for (const auto& [id, rgb] : colours)
            m_thematic->topicColours[QLatin1String(id)] = QColor::fromRgba(rgb);
    }
    void TearDown() override
    {
        m_thematic.reset();
        QuranContent::setSource(nullptr);
        ReaderWidgetFixture::TearDown();
    }
    // Installs and loads a division: each topic described by `covers(id)`, and the passages given.
    template <class Covers>
    void loadDivision(Covers covers, nlohmann::ordered_json passages)
    {
        nlohmann::ordered_json topics = nlohmann::ordered_json::array();
        for (const char* id : ThematicMushafData::kTopicIds)
            topics.push_back({{"id", id}, {"covers", covers(std::string(id))}});
        const nlohmann::ordered_json root = {{"version", 1},
                                             {"source", {{"title", "المصحف الموضوعي"}, {"publisher", "دار النشر"}}},
                                             {"topics", topics},
                                             {"passages", std::move(passages)}};
        m_content.prefixes.insert(QStringLiteral("mushaf/thematic"));
        m_content.files.insert(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz"),
                               zorva::test::gzipBytes(QByteArray::fromStdString(root.dump())));
        ASSERT_TRUE(zorva::test::wait(m_thematic->loadData()));
    }

    FakePackContent m_content;
    std::unique_ptr<ThematicMushaf> m_thematic;
};

} // namespace mushafcore::test
