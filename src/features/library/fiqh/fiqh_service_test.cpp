// The fiqh guides: the tables' shape, the texts filled from the guides' Arabic
// and English files, and a third language's own file before the English one,
// over signed packs of placeholder files; files of the wrong shape are left out.

#include "features/library/fiqh/fiqh_service.h"

#include "support/signed_pack_root.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::SignedPackRoot;

// Totals over a whole guide, so that one comparison shows whether any topic gained or lost an
// entry.
struct FiqhCounts {
    int topics = 0;
    int sections = 0;
    int points = 0;
    int sources = 0;
};

FiqhCounts fiqhCount(const QList<FiqhTopic>& topics)
{
    // Only the topic count is given here; the other members keep their zero initializers and are
    // summed in the loop.
    FiqhCounts counts{int(topics.size())};
    for (const FiqhTopic& topic : topics) {
        counts.sections += int(topic.sections.size());
        for (const FiqhSection& section : topic.sections)
            counts.points += int(section.points.size());
        counts.sources += int(topic.sources.size());
    }
    return counts;
}

// Takes bare file names and puts them where the service looks: "mens_fiqh.ar.json" is installed as
// "library/content/mens_fiqh.ar.json".
bool installFiqh(SignedPackRoot& packs, const QList<std::pair<QString, QByteArray>>& files)
{
    QList<test::TestPackFile> entries;
    for (const auto& [name, bytes] : files)
        entries.append({QStringLiteral("library/content/") + name, bytes});
    return packs.install(QStringLiteral("library.fiqh"), {QStringLiteral("library")}, entries);
}

// Pins the tables' size and the ends of the id lists. The service pairs ids with topics by
// position and builds content keys from positions, so an entry moved or dropped would attach file
// texts to the wrong place.
TEST(FiqhTables, CarryTheGuidesTopicsInOrderWithTheirCounts)
{
    const FiqhCounts women = fiqhCount(*womenFiqhTopics());
    EXPECT_EQ(women.topics, 10);
    EXPECT_EQ(women.sections, 40);
    EXPECT_EQ(women.points, 108);
    EXPECT_EQ(women.sources, 49);
    const FiqhCounts men = fiqhCount(*menFiqhTopics());
    EXPECT_EQ(men.topics, 9);
    EXPECT_EQ(men.sections, 33);
    EXPECT_EQ(men.points, 94);
    EXPECT_EQ(men.sources, 45);
    EXPECT_EQ(womenFiqhTopicIds().first(), u"menstruation");
    EXPECT_EQ(womenFiqhTopicIds().last(), u"jewelry_zakat");
    EXPECT_EQ(menFiqhTopicIds().first(), u"purification");
    EXPECT_EQ(menFiqhTopicIds().last(), u"leadership");
    EXPECT_EQ(menFiqhTopics()->last().title.en, u"Leading prayer and religious offices");
    EXPECT_EQ(womenFiqhTopics()->at(4).icon, u"checkroom");
    // The joined list holds all 19 topics and lives until the loop ends.
    for (const FiqhTopic& topic : *menFiqhTopics() + *womenFiqhTopics()) {
        EXPECT_TRUE(topic.isReady());
        EXPECT_GE(topic.sections.size(), 3);
        EXPECT_LE(topic.sections.size(), 5);
    }
    EXPECT_FALSE(FiqhTopic{}.isReady());

    // Only the exact code "ar" selects the Arabic side; every other code gives the English one,
    // which is where a third language's texts are put.
    const FiqhText text{QStringLiteral("ع"), QStringLiteral("e")};
    EXPECT_EQ(text.resolve(QStringLiteral("ar")), u"ع");
    EXPECT_EQ(text.resolve(QStringLiteral("en")), u"e");
    EXPECT_EQ(text.resolve(QStringLiteral("fr")), u"e");
    EXPECT_EQ(text.resolve(QStringLiteral("AR")), u"e") << "the comparison is exact";
}

// For these two languages a file only fills gaps. The data therefore includes a title the table
// already has, a section number past the table's end and a "meta" item, and none of the three may
// show in the result.
TEST(FiqhService, ArabicAndEnglishShareOneListFilledFromTheGuideFiles)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installFiqh(packs, {{QStringLiteral("mens_fiqh.ar.json"),
                                     R"({"items": {"purification": {"summary": "Arabic summary", "title": "ignored"},
                                                   "purification_section_0_point_1": {"text": "Arabic point"},
                                                   "purification_section_9": {"title": "beyond the table"},
                                                   "meta": {"intro": "not the guide's own"}}})"},
                                    {QStringLiteral("mens_fiqh.en.json"),
                                     R"({"items": {"purification": {"summary": "English summary"},
                                                   "purification_source_4": {"title": "English source"}}})"}}));
    FiqhService service;
    // Asking for Arabic already reads both files, because the shared list carries both sides of
    // every text.
    const FiqhLocalizedContent arabic = test::wait(service.load(packs.root(), FiqhAudience::men, QStringLiteral("ar")));
    EXPECT_EQ(arabic.intro, u"أحكام يحتاجها الرجل في عبادته وأسرته ومسؤوليته الشرعية.");
    EXPECT_EQ(arabic.sourcesTitle, u"المصادر والمراجع");
    ASSERT_EQ(arabic.topics->size(), 9);
    const FiqhTopic& first = arabic.topics->first();
    EXPECT_EQ(first.title.ar, u"أحكام الطهارة الخاصة بالرجل (غسل الجنابة والاحتلام)") << "the program's title stands";
    EXPECT_EQ(first.summary.ar, u"Arabic summary");
    EXPECT_EQ(first.summary.en, u"English summary");
    EXPECT_EQ(first.sections[0].points[1].ar, u"Arabic point");
    EXPECT_EQ(first.sources[4].title.en, u"English source");
    EXPECT_EQ(fiqhCount(*arabic.topics).points, 94) << "a file never changes the shape";

    const FiqhLocalizedContent english = test::wait(service.load(packs.root(), FiqhAudience::men, QStringLiteral("en")));
    EXPECT_EQ(english.intro, u"Rulings a man needs in worship, family life, and religious responsibility.");
    EXPECT_EQ(english.notice.left(24), u"This is a concise educat");
    // Compares addresses: the second load must hand out the cached list, not an equal copy.
    EXPECT_EQ(english.topics.get(), arabic.topics.get()) << "the same list for both languages";
    // Two files and two loads make 2, not 4; the second load finds the finished list and reads
    // nothing.
    EXPECT_EQ(service.filesRead(), 2) << "each file is read once";

    // Without files the women's guide still gives its table.
    const FiqhLocalizedContent women = test::wait(service.load(packs.root(), FiqhAudience::women, QStringLiteral("en")));
    // With both files absent the service returns the built-in table itself, so even the address is
    // the same.
    EXPECT_EQ(women.topics.get(), womenFiqhTopics().get());
}

// Here the files override the table instead of filling its gaps: own file, then the English file,
// then the default. The broken files each fail differently: "de" has a number where a text
// belongs, "it" has a list for its items, and "es" ends in the middle of a string and of a UTF-8
// character.
TEST(FiqhService, AThirdLanguageTakesItsOwnFileThenTheEnglishOne)
{
    SignedPackRoot packs;
    ASSERT_TRUE(installFiqh(packs, {{QStringLiteral("womens_fiqh.en.json"),
                                     R"({"items": {"meta": {"notice": "English notice"},
                                                   "hijab": {"title": "English overlay title", "summary": "English summary"},
                                                   "iddah_section_0_point_1": {"text": "English point"}}})"},
                                    {QStringLiteral("womens_fiqh.fr.json"),
                                     R"({"items": {"meta": {"intro": "French intro", "sourcesTitle": ""},
                                                   "hijab": {"title": "French title", "summary": "   "},
                                                   "iddah_section_0_point_1": {"text": ""},
                                                   "iddah_section_1_point_0": {"text": "French point"},
                                                   "iddah_section_7_point_0": {"text": "beyond"}}})"},
                                    {QStringLiteral("womens_fiqh.de.json"),
                                     R"({"items": {"hijab": {"title": 5}}})"},
                                    {QStringLiteral("womens_fiqh.it.json"), R"({"items": []})"},
                                    {QStringLiteral("womens_fiqh.es.json"), QByteArray("{\"items\": {\"hijab\": {\"title\": \"\xC3")}}));
    FiqhService service;
    const FiqhLocalizedContent french = test::wait(service.load(packs.root(), FiqhAudience::women, QStringLiteral("fr")));
    EXPECT_EQ(french.intro, u"French intro");
    EXPECT_EQ(french.notice, u"English notice");
    // The own file's empty title stops the search, and the program's English wording is used. The
    // notice above is missing from the French file altogether, so it comes from the English one.
    EXPECT_EQ(french.sourcesTitle, u"Sources and references") << "an empty text in the own file gives the default";
    const FiqhTopic& hijab = french.topics->at(4);
    EXPECT_EQ(hijab.title.en, u"French title");
    EXPECT_EQ(hijab.title.ar, u"الحجاب واللباس الشرعي") << "the Arabic side is never replaced";
    // Only a string of length zero counts as empty; nothing is trimmed.
    EXPECT_EQ(hijab.summary.en, u"   ") << "spaces are a text";
    const FiqhTopic& iddah = french.topics->at(6);
    // The French text is empty, so the default applies. That default was filled from the English
    // file when the shared list was built, which is why its text still appears.
    EXPECT_EQ(iddah.sections[0].points[1].en, u"English point") << "an empty own text gives the English one";
    EXPECT_EQ(iddah.sections[1].points[0].en, u"French point");
    // The French file's item for section 7 has no counterpart in the table and adds nothing.
    EXPECT_EQ(iddah.sections.size(), 3);
    // The translated texts go into a list of their own, leaving the table that other languages
    // share unchanged.
    EXPECT_NE(french.topics.get(), womenFiqhTopics().get());

    // Files of the wrong shape, cut off, or with a number for a text count as absent.
    for (const char* lang : {"de", "it", "es", "ur"}) {
        const FiqhLocalizedContent other =
            test::wait(service.load(packs.root(), FiqhAudience::women, QString::fromLatin1(lang)));
        // The English file's title wins over the table's here, although a load for "en" would keep
        // the table's title.
        EXPECT_EQ(other.topics->at(4).title.en, u"English overlay title") << lang;
        EXPECT_EQ(other.topics->at(4).summary.en, u"English summary") << lang;
        EXPECT_EQ(other.notice, u"English notice") << lang;
    }
}

} // namespace
} // namespace zorva
