// Edition sources over signed packs installed through a content root, with the
// edition files built in their own formats (no edition ships with the application).

#include "base/file_system_error.h"
#include "features/mushaf/edition_pack_test.h"
#include "features/mushaf/mushaf_source.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::TestPackFile;

// Both ends are included: ayahRange(2, 6, 16) gives eleven ayat.
QList<SurahAyah> ayahRange(int surah, int first, int last)
{
    QList<SurahAyah> range;
    for (int ayah = first; ayah <= last; ++ayah)
        range.append({surah, ayah});
    return range;
}

// Thirty flowing pages, page p opening juz p.
Json juzData()
{
    Json data = Json::object();
    data["pages"] = 30;
    data["surahs"] = Json::array({Json::array({1, 1, "الفاتحة"})});
    for (int juz = 1; juz <= 30; ++juz) {
        // Uses the same table and index as findJuzPages, so page 9, for example, holds entry 64,
        // the start of juz 9.
        const SurahAyah start = kQuarterStarts[static_cast<std::size_t>(8 * (juz - 1))];
        data["p"][std::to_string(juz)] = Json::array({Json::array({start.surah, start.ayah, "start"})});
    }
    return data;
}

// Checks that the factory's choice, isText() and the edition's own kind agree for each edition in
// the list.
TEST(MushafSourceTest, MadeByTheEditionKind)
{
    test::EditionPacks packs;
    for (const MushafEdition* edition : otherEditions()) {
        const std::unique_ptr<MushafSource> source = MushafSource::of(*edition, packs.root());
        EXPECT_EQ(source->isText(), edition->fontFamily.has_value()) << edition->id.toStdString();
        EXPECT_EQ(dynamic_cast<TextMushafSource*>(source.get()) != nullptr, !edition->isImage());
        EXPECT_EQ(dynamic_cast<ImageMushafSource*>(source.get()) != nullptr, edition->isImage());
        EXPECT_EQ(source->version(), QString()) << "nothing installed";
    }
}

TEST(MushafSourceTest, TextEditionLoadsItsPagesAndFont)
{
    test::EditionPacks packs;
    // The caches outlive a test and are keyed by edition id and font family. Each test therefore
    // uses names of its own; shared ones would let data from one test satisfy another.
    const MushafEdition edition =
        test::fixtureEdition(warshEdition(), QStringLiteral("fixture-load"), 3, QStringLiteral("FixtureLoad"));
    ASSERT_TRUE(packs.install(edition, QStringLiteral("1.0.0"),
                              {{QStringLiteral("data.json.gz"), test::textEditionData()},
                               {QStringLiteral("font.ttf"), test::hafsFontBytes()}}));
    const TextMushafSource source(edition, packs.root());
    EXPECT_EQ(source.version(), QStringLiteral("1.0.0"));
    // No font is registered under this name yet, so the edition's own family name comes back.
    EXPECT_EQ(source.fontFamily(), QStringLiteral("FixtureLoad")) << "before any load";

    const MushafTextData data = test::wait(source.load());
    EXPECT_EQ(data.pageCount(), 3);
    // The fixture mixes both layouts, with the middle page flowing between two lined ones, so a
    // layout flag applied to the whole edition would fail here.
    EXPECT_TRUE(data.page(1).isLined());
    EXPECT_FALSE(data.page(2).isLined());
    EXPECT_TRUE(data.page(3).isLined());
    EXPECT_EQ(data.ayatOn(1), ayahRange(1, 1, 7));
    EXPECT_EQ(data.ayatOn(2), ayahRange(2, 1, 5));
    EXPECT_EQ(data.ayatOn(3), ayahRange(2, 6, 16));
    EXPECT_EQ(data.nameOf(2), QStringLiteral("البقرة"));
    // The name now comes from inside the font file, no longer from the edition. Drawing with
    // "FixtureLoad" would not find the registered font.
    EXPECT_EQ(source.fontFamily(), QStringLiteral("Zorva Hafs"));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Zorva Hafs")));

    // The fixture holds no juz start beyond juz 1's.
    const MushafContents contents = test::wait(source.contents());
    EXPECT_EQ(contents.surahs, data.surahs());
    // The three pages end at 2:16, before juz 2 begins. One missing start is enough for
    // findJuzPages to return an empty list.
    EXPECT_TRUE(contents.juzPages.isEmpty());

    // Parsed once per pack version: a file changed under the same version is not read again.
    packs.rewrite(edition, QStringLiteral("data.json.gz"), QByteArray("not gzip"));
    // A new source object is used on purpose: it succeeds because the parsed data belongs to the
    // process-wide cache and not to the source that loaded it.
    const MushafTextData again = test::wait(TextMushafSource(edition, packs.root()).load());
    EXPECT_EQ(again.pageCount(), 3);
}

TEST(MushafSourceTest, APackUpdateBringsNewDataJuzPagesAndFont)
{
    test::EditionPacks packs;
    const MushafEdition edition =
        test::fixtureEdition(warshEdition(), QStringLiteral("fixture-update"), 30, QStringLiteral("FixtureUpdate"));
    ASSERT_TRUE(packs.install(edition, QStringLiteral("1.0.0"),
                              {{QStringLiteral("data.json.gz"), test::textEditionData()},
                               {QStringLiteral("font.ttf"), test::hafsFontBytes()}}));
    const TextMushafSource source(edition, packs.root());
    // This also puts an empty juz list into its cache. The last check of the test would still see
    // that list if the update did not remove it.
    EXPECT_TRUE(test::wait(source.contents()).juzPages.isEmpty());
    ASSERT_EQ(source.fontFamily(), QStringLiteral("Zorva Hafs"));

    // The same source object is used after the update; it asks for the version on each call, finds
    // 1.1.0 and no longer accepts the entry stored for 1.0.0.
    ASSERT_TRUE(packs.install(edition, QStringLiteral("1.1.0"),
                              {{QStringLiteral("data.json.gz"), test::textEditionData(juzData())},
                               {QStringLiteral("font.ttf"), test::kufiFontBytes()}}));
    const MushafTextData data = test::wait(source.load());
    EXPECT_EQ(data.pageCount(), 30);
    EXPECT_EQ(source.fontFamily(), QStringLiteral("Reem Kufi"));
    // QFontInfo tells which family Qt really picks, so this covers the font database and not just
    // the name remembered by the source.
    EXPECT_EQ(QFontInfo(QFont(source.fontFamily())).family(), QStringLiteral("Reem Kufi"));

    QList<int> juzPages;
    for (int page = 1; page <= 30; ++page)
        juzPages.append(page);
    // The text comes from the cache here, but the juz pages are computed anew because load()
    // dropped the earlier list. Page p opens juz p, so the result is 1 to 30.
    EXPECT_EQ(test::wait(source.contents()).juzPages, juzPages);
}

TEST(MushafSourceTest, MachineWideContentHasNoVersionAndStaysParsed)
{
    test::EditionPacks packs;
    const MushafEdition text =
        test::fixtureEdition(qaloonEdition(), QStringLiteral("fixture-machine"), 3, QStringLiteral("FixtureMachine"));
    const MushafEdition image = test::fixtureEdition(shamarlyEdition(), QStringLiteral("fixture-machine-image"), 2, std::nullopt);
    // Puts files straight into the machine folder, with no pack and so no version. A failed ASSERT
    // leaves just this lambda; the test itself runs on.
    const auto write = [&packs](const MushafEdition& edition, const QString& name, const QByteArray& bytes) {
        const QString file = packs.paths().machineContent + u'/' + edition.fileId(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    write(text, QStringLiteral("data.json.gz"), test::textEditionData());
    write(text, QStringLiteral("font.ttf"), test::hafsFontBytes());
    write(image, QStringLiteral("meta.json"), QByteArray(R"({"surahs": [[1, 2, "الفاتحة"]]})"));
    write(image, QStringLiteral("001.webp"), test::leafPicture(1));

    const TextMushafSource source(text, packs.root());
    // The empty version is also what gets stored with the parsed text, and the two keep matching.
    // That is why the replaced file below is not noticed.
    EXPECT_EQ(source.version(), QString());
    EXPECT_EQ(test::wait(source.load()).pageCount(), 3);
    EXPECT_EQ(source.fontFamily(), QStringLiteral("Zorva Hafs"));
    write(text, QStringLiteral("data.json.gz"), QByteArray("not gzip"));
    EXPECT_EQ(test::wait(source.load()).pageCount(), 3) << "kept for the whole process";

    const ImageMushafSource leaves(image, packs.root());
    // The folder name comes from the base edition and not from the fixture's id. The single
    // picture written above is page 1, the one leavesDirectory() looks for.
    EXPECT_EQ(leaves.leavesDirectory(), packs.paths().machineContent + QStringLiteral("/mushaf/shamarly"));
    EXPECT_EQ(test::wait(leaves.contents()).surahs.size(), 1);
}

TEST(MushafSourceTest, TextEditionFailures)
{
    const QByteArray data = test::textEditionData();
    const QByteArray font = test::hafsFontBytes();
    // A row with a reason expects a FileSystemError, one with a null pointer expects a parse
    // error. Apart from the fault under test the files are usable, so a row fails for one cause.
    const struct {
        const char* name;
        QList<TestPackFile> files;
        const char* missing; // the file-system error's reason, or none for a parse error
    } cases[] = {
        {"no data", {{QStringLiteral("font.ttf"), font}}, "edition data missing"},
        {"no font", {{QStringLiteral("data.json.gz"), data}}, "edition font missing"},
        {"a font that is not one", {{QStringLiteral("data.json.gz"), data}, {QStringLiteral("font.ttf"), "junk"}},
         "edition font unreadable"},
        {"not gzip", {{QStringLiteral("data.json.gz"), jsonBytes(test::textEditionJson())}, {QStringLiteral("font.ttf"), font}},
         nullptr},
        {"not UTF-8", {{QStringLiteral("data.json.gz"), mushafcore::test::gzipBytes("{\"basmala\": \"\xff\"}")},
                       {QStringLiteral("font.ttf"), font}}, nullptr},
        {"not JSON", {{QStringLiteral("data.json.gz"), mushafcore::test::gzipBytes("{")}, {QStringLiteral("font.ttf"), font}},
         nullptr},
        {"not an object", {{QStringLiteral("data.json.gz"), mushafcore::test::gzipBytes("[]")},
                           {QStringLiteral("font.ttf"), font}}, nullptr},
        {"a string page count", {{QStringLiteral("data.json.gz"), mushafcore::test::gzipBytes(R"({"pages": "3"})")},
                                 {QStringLiteral("font.ttf"), font}}, nullptr},
    };
    // Numbers the id and the font family of each row, so that the rows share no cache entry.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditionPacks packs;
        const MushafEdition edition = test::fixtureEdition(
            warshEdition(), QStringLiteral("fixture-fail-%1").arg(n), 3, QStringLiteral("FixtureFail%1").arg(n));
        ++n;
        // Installing is expected to succeed even with broken edition files; the fault must surface
        // when the source loads them.
        ASSERT_TRUE(packs.install(edition, QStringLiteral("1.0.0"), c.files));
        const TextMushafSource source(edition, packs.root());
        try {
            test::wait(source.load());
            ADD_FAILURE() << "loaded";
        } catch (const FileSystemError& error) {
            // Stops a row that expected a parse error before its null reason is turned into a
            // string. FileSystemError is caught ahead of std::exception, which would otherwise
            // take it too.
            ASSERT_TRUE(c.missing) << error.what();
            EXPECT_EQ(error.reason(), QString::fromLatin1(c.missing));
            // Derives the file from the reason: "edition data missing" contains "data" and means
            // data.json.gz, while "edition font unreadable" does not and means font.ttf.
            const QString file = QString::fromLatin1(c.missing).contains(QStringLiteral("data"))
                                     ? QStringLiteral("data.json.gz")
                                     : QStringLiteral("font.ttf");
            EXPECT_EQ(error.path(), QStringLiteral("mushaf/warsh/") + file);
        } catch (const std::exception& error) {
            EXPECT_FALSE(c.missing) << error.what();
        }
        // contents() goes through load(), and the failure before it cached nothing, so it has to
        // fail again.
        EXPECT_THROW(test::wait(source.contents()), std::exception);
        // With broken data the font step is not reached, and a broken font is not recorded, so in
        // each row the edition's own name remains.
        EXPECT_EQ(source.fontFamily(), *edition.fontFamily) << "no font taken";
    }
}

TEST(MushafSourceTest, DataIsNotKeptWhenTheFontFails)
{
    test::EditionPacks packs;
    const MushafEdition edition =
        test::fixtureEdition(warshEdition(), QStringLiteral("fixture-late-font"), 3, QStringLiteral("FixtureLateFont"));
    ASSERT_TRUE(packs.install(edition, QStringLiteral("1.0.0"),
                              {{QStringLiteral("data.json.gz"), test::textEditionData()},
                               {QStringLiteral("font.ttf"), QByteArray("junk")}}));
    const TextMushafSource source(edition, packs.root());
    // The data parses, but the junk font makes load() throw before it stores anything.
    EXPECT_THROW(test::wait(source.load()), FileSystemError);

    // Had the data been kept, this broken file would not be read again.
    packs.rewrite(edition, QStringLiteral("data.json.gz"), QByteArray("not gzip"));
    packs.rewrite(edition, QStringLiteral("font.ttf"), test::hafsFontBytes());
    // The font is good now, so a kept text would make this load succeed. The MushafDataError shows
    // that the data file was read again.
    EXPECT_THROW(test::wait(source.load()), MushafDataError);
    packs.rewrite(edition, QStringLiteral("data.json.gz"), test::textEditionData());
    // Neither failure blocks the edition: once both files are good, the same source loads it.
    EXPECT_EQ(test::wait(source.load()).pageCount(), 3);
}

TEST(MushafSourceTest, ImageEditionLeavesAndMeta)
{
    // The pictures are decoded further down, which needs Qt's WebP plugin. Asking first makes a
    // missing plugin show up as such and not as an empty image.
    ASSERT_TRUE(QImageReader::supportedImageFormats().contains("webp"));
    test::EditionPacks packs;
    const MushafEdition edition = test::fixtureEdition(shamarlyEdition(), QStringLiteral("fixture-image"), 3, std::nullopt);
    const ImageMushafSource source(edition, packs.root());
    EXPECT_FALSE(source.leavesDirectory()) << "not installed";
    try {
        test::wait(source.contents());
        ADD_FAILURE() << "no meta, yet contents";
    } catch (const FileSystemError& error) {
        EXPECT_EQ(error.reason(), QStringLiteral("edition meta missing"));
        EXPECT_EQ(error.path(), QStringLiteral("mushaf/shamarly/meta.json"));
    }

    QList<int> juz;
    // Juz 1 to 30 on pages 2 to 31, although the fixture has three pages: parseMeta checks the
    // number of entries, not their range.
    for (int n = 1; n <= 30; ++n)
        juz.append(n + 1);
    Json meta = Json::object();
    // The middle entry has a number where the name belongs. It must be skipped without taking its
    // neighbours along, which leaves two surahs.
    meta["surahs"] = Json::array({Json::array({1, 2, "الفاتحة"}), Json::array({2, 2, 7}), Json::array({2, 3, "البقرة"})});
    meta["juz"] = juz;
    ASSERT_TRUE(packs.install(edition, QStringLiteral("2.0.0"),
                              {{QStringLiteral("meta.json"), jsonBytes(meta)},
                               {QStringLiteral("001.webp"), test::leafPicture(1)},
                               {QStringLiteral("002.webp"), test::leafPicture(2)},
                               {QStringLiteral("003.webp"), test::leafPicture(3)}}));
    const std::optional<QString> leaves = source.leavesDirectory();
    ASSERT_TRUE(leaves);
    const QImage leaf(ImageMushafSource::leafFile(*leaves, 3));
    EXPECT_EQ(leaf.size(), QSize(60, 90));
    // The meta file lies in the same folder as the leaves, so that folder holds more than
    // pictures.
    EXPECT_TRUE(QFileInfo(*leaves + QStringLiteral("/meta.json")).isFile());

    const MushafContents contents = test::wait(source.contents());
    EXPECT_EQ(contents.surahs, (QList<MushafTextSurah>{{1, 2, QStringLiteral("الفاتحة")}, {2, 3, QStringLiteral("البقرة")}}));
    EXPECT_EQ(contents.juzPages, juz);

    // Kept for the version; a new version is read again, and a broken one fails without a trace in the cache.
    packs.rewrite(edition, QStringLiteral("meta.json"), QByteArray("{"));
    // The file is now invalid JSON, so equal contents can only come from the cache entry for
    // 2.0.0.
    EXPECT_EQ(test::wait(source.contents()), contents);
    // Prepared for the rewrite further down. An empty list is not 30 entries, so it gives no juz
    // pages and can be told apart from the pages cached for 2.0.0.
    meta["juz"] = Json::array();
    ASSERT_TRUE(packs.install(edition, QStringLiteral("2.1.0"), {{QStringLiteral("meta.json"), QByteArray("[]")}}));
    // "[]" is valid JSON but no object. The throw also shows that the older version's entry is not
    // used as a fallback.
    EXPECT_THROW(test::wait(source.contents()), MushafDataError);
    // This pack carries the meta file alone, so page 1 cannot be found and no folder is given.
    EXPECT_FALSE(source.leavesDirectory()) << "the new version has no leaves";
    packs.rewrite(edition, QStringLiteral("meta.json"), jsonBytes(meta));
    // The version is still 2.1.0, yet the file is read again because the failed attempt stored
    // nothing.
    EXPECT_TRUE(test::wait(source.contents()).juzPages.isEmpty());
    packs.rewrite(edition, QStringLiteral("meta.json"), QByteArray("{\"surahs\": 5"));
    EXPECT_TRUE(test::wait(source.contents()).juzPages.isEmpty()) << "kept for 2.1.0";
}

} // namespace
} // namespace zorva
