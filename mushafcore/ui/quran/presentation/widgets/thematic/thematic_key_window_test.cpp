/*
 * Checks the colour key before and after the division is loaded, then samples a rendered swatch in
 * both looks and languages. Since the window reads its data only while being built, the tests load
 * first and construct a new window to see the change.
 */
#include "quran/presentation/widgets/thematic/thematic_key_window.h"

#include "mushafcore/app_colors.h"
#include "tests/thematic_widget_fixture.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using zorva::test::settle;

class ThematicKeyTest : public test::ThematicWidgetFixture {
protected:
    void SetUp() override
    {
        test::ThematicWidgetFixture::SetUp();
        setUpThematic(false);
    }
    // Hides the fixture's function of the same name and feeds it descriptions for the topics, with
    // "red" left blank so that the empty case is covered too.
    void loadDivision()
    {
        test::ThematicWidgetFixture::loadDivision(
            [](const std::string& id) { return id == "red" ? "" : "وصف الموضوع وما يدخل فيه"; },
            nlohmann::ordered_json::array());
    }
    static QStringList texts(const QWidget& window, const char* name)
    {
        QStringList out;
        for (QLabel* label : window.findChildren<QLabel*>(QString::fromLatin1(name)))
            out << label->text();
        return out;
    }
};

TEST_F(ThematicKeyTest, NamesTheSevenTopicsAndAddsDescriptionsOnceLoaded)
{
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("brown"), QStringLiteral("en")), QStringLiteral("Rulings"));
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("red"), QStringLiteral("ar")), QStringLiteral("جهنم"));
    // An id outside the table comes back unchanged rather than as an empty label.
    EXPECT_EQ(thematicTopicLabel(QStringLiteral("grey"), QStringLiteral("en")), QStringLiteral("grey"));

    ThematicKeyWindow bare(false, QStringLiteral("en"), nullptr, m_thematic.get());
    EXPECT_EQ(texts(bare, "thematicTopicName").size(), 7);
    EXPECT_EQ(texts(bare, "thematicTopicName").first(), QStringLiteral("Allah's signs and power"));
    EXPECT_TRUE(texts(bare, "thematicTopicCovers").isEmpty());
    EXPECT_TRUE(texts(bare, "thematicSource").isEmpty());

    loadDivision();
    ThematicKeyWindow full(false, QStringLiteral("en"), nullptr, m_thematic.get());
    // Seven topics less the blank "red" leave six lines.
    EXPECT_EQ(texts(full, "thematicTopicCovers").size(), 6) << "an empty description is left out";
    ASSERT_EQ(texts(full, "thematicSource").size(), 1);
    EXPECT_TRUE(texts(full, "thematicSource")[0].startsWith(QStringLiteral("Source: ")));
    EXPECT_TRUE(texts(full, "thematicSource")[0].contains(QStringLiteral("المصحف الموضوعي — دار النشر")));
}

TEST_F(ThematicKeyTest, StillsInBothLanguagesLightAndDark)
{
    loadDivision();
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
            // The strength at which the tint is expected over the page, slightly higher on a dark
            // page.
            const qreal alpha = dark ? 0.30 : 0.26;
            const QColor blue(0xFF2F80D1);
            // The swatch is 16 pixels square, so (8, 8) is its middle, well away from the ring.
            const QColor centre = still.pixelColor(swatch->mapTo(&key, QPoint(8, 8)));
            // Recomputes the blend by channel. For instance, a page red of 250 in the light look
            // gives 250 × 0.74 + 47 × 0.26, about 197; the margin of 3 allows for rounding.
            EXPECT_NEAR(centre.red(), page.red() * (1 - alpha) + blue.red() * alpha, 3) << lang.toStdString();
            EXPECT_NEAR(centre.blue(), page.blue() * (1 - alpha) + blue.blue() * alpha, 3) << lang.toStdString();
            if (!dir.isEmpty())
                still.save(QDir(dir).filePath(QStringLiteral("thematic_key_%1_%2.png").arg(lang, dark ? "dark" : "light")));
        }
    }
}

} // namespace
} // namespace mushafcore
