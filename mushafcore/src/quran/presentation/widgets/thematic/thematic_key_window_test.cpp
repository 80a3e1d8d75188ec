/*
 * Checks the topic key window of the thematic mushaf: the labels it lists before and after the
 * division's data is loaded, and the colour its blue swatch paints. The fixture points the
 * process-wide content source at a fake pack, and loadDivision puts a gzipped document there for
 * ThematicMushaf to read. The first test builds one window before that load and one after it,
 * finding labels by object name; the second loads first and then compares pixels.
 */
#include "quran/presentation/widgets/thematic/thematic_key_window.h"

#include "core/utils/app_colors.h"
#include "quran/quran_content.h"
#include "quran/thematic/thematic_mushaf.h"
#include "tests/fake_pack_content.h"
#include "tests/reader_widget_fixture.h"
#include "tests/thematic_colours.h"

#include "support/gzip_bytes.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

class ThematicKeyTest : public test::ReaderWidgetFixture {
protected:
    void SetUp() override
    {
        test::ReaderWidgetFixture::SetUp();
        QuranContent::setSource(&m_content);
        m_thematic = std::make_unique<ThematicMushaf>([] { return nullptr; });
        test::installTopicColours(*m_thematic);
    }
    void TearDown() override
    {
        // The reader of the source goes first, then the source is cleared: setSource keeps a bare
        // pointer, and m_content dies with the fixture.
        m_thematic.reset();
        QuranContent::setSource(nullptr);
        test::ReaderWidgetFixture::TearDown();
    }
    // Red alone gets an empty description, so that a test can see it left out. The ASSERT at the
    // end leaves only this helper when the load fails; the calling test runs on.
    void loadDivision()
    {
        nlohmann::ordered_json topics = nlohmann::ordered_json::array();
        for (const char* id : ThematicMushafData::kTopicIds)
            topics.push_back({{"id", id}, {"covers", std::string(id) == "red" ? "" : "وصف الموضوع وما يدخل فيه"}});
        const nlohmann::ordered_json root = {{"version", 1},
                                             {"source", {{"title", "المصحف الموضوعي"}, {"publisher", "دار النشر"}}},
                                             {"topics", topics},
                                             {"passages", nlohmann::ordered_json::array()}};
        m_content.prefixes.insert(QStringLiteral("mushaf/thematic"));
        m_content.files.insert(QStringLiteral("mushaf/thematic/thematic_mushaf.json.gz"),
                               zorva::test::gzipBytes(QByteArray::fromStdString(root.dump())));
        ASSERT_TRUE(zorva::test::wait(m_thematic->loadData()));
    }
    // Gives an empty list when no label bears the name, which the tests read as that part being
    // left out.
    static QStringList texts(const QWidget& window, const char* name)
    {
        QStringList out;
        for (QLabel* label : window.findChildren<QLabel*>(QString::fromLatin1(name)))
            out << label->text();
        return out;
    }

    test::FakePackContent m_content;
    std::unique_ptr<ThematicMushaf> m_thematic;
};

TEST_F(ThematicKeyTest, NamesTheSevenTopicsAndAddsDescriptionsOnceLoaded)
{
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("brown"), QStringLiteral("en")), QStringLiteral("Rulings"));
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("red"), QStringLiteral("ar")), QStringLiteral("جهنم"));
    // "grey" is no topic id, so the label falls back to the id itself.
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("grey"), QStringLiteral("en")), QStringLiteral("grey"));

    ThematicKeyWindow bare(false, QStringLiteral("en"), nullptr, m_thematic.get());
    EXPECT_EQ(texts(bare, "thematicTopicName").size(), 7);
    EXPECT_EQ(texts(bare, "thematicTopicName").first(), QStringLiteral("Allah's signs and power"));
    EXPECT_TRUE(texts(bare, "thematicTopicCovers").isEmpty());
    EXPECT_TRUE(texts(bare, "thematicSource").isEmpty());

    loadDivision();
    ThematicKeyWindow full(false, QStringLiteral("en"), nullptr, m_thematic.get());
    // Seven topics less red, whose description is empty, make six.
    EXPECT_EQ(texts(full, "thematicTopicCovers").size(), 6) << "an empty description is left out";
    ASSERT_EQ(texts(full, "thematicSource").size(), 1);
    EXPECT_TRUE(texts(full, "thematicSource")[0].startsWith(QStringLiteral("Source: ")));
    EXPECT_TRUE(texts(full, "thematicSource")[0].contains(QStringLiteral("المصحف الموضوعي — دار النشر")));
}

TEST_F(ThematicKeyTest, StillsInBothLanguagesLightAndDark)
{
    loadDivision();
    // Stills are written only when this variable is set; the colour checks run either way.
    const QString dir = qEnvironmentVariable("ZORVA_SHOTS_DIR");
    for (const bool dark : {false, true}) {
        for (const QString& lang : {QStringLiteral("ar"), QStringLiteral("en")}) {
            ThematicKeyWindow key(dark, lang, nullptr, m_thematic.get());
            key.resize(420, 560);
            key.show();
            settle();
            const QImage still = key.grab().toImage();
            // The blue swatch shows blue at the page's tint laid over the page colour.
            QWidget* swatch = key.findChild<QWidget*>(QStringLiteral("thematicSwatch_blue"));
            ASSERT_NE(swatch, nullptr);
            const QColor page = dark ? AppColors::getBackgroundColor(true) : AppColors::getBackgroundColor(false);
            // The share of blue in the blend, the rest being the page. At 0.26, a page red of 255
            // and the swatch's red of 47 would give 255 * 0.74 + 47 * 0.26 = 200.9, and a reading
            // within 3 of it passes.
            const qreal alpha = dark ? 0.30 : 0.26;
            const QColor blue(0xFF2F80D1);
            // mapTo turns the swatch's own point into the window's, since the still covers the
            // whole window.
            const QColor centre = still.pixelColor(swatch->mapTo(&key, QPoint(8, 8)));
            EXPECT_NEAR(centre.red(), page.red() * (1 - alpha) + blue.red() * alpha, 3) << lang.toStdString();
            EXPECT_NEAR(centre.blue(), page.blue() * (1 - alpha) + blue.blue() * alpha, 3) << lang.toStdString();
            if (!dir.isEmpty())
                still.save(QDir(dir).filePath(QStringLiteral("thematic_key_%1_%2.png").arg(lang, dark ? "dark" : "light")));
        }
    }
}

} // namespace
} // namespace mushafcore
