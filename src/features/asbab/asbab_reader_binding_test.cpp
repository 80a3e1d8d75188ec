// The reader's tafsir, tajweed notes and occasions of revelation read from a signed
// pack installed through the content root, as the application installs packs: none
// ships with the application, so the test builds one of placeholder content.

#include "features/asbab/asbab_reader_binding.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/quran_content_adapter.h"
#include "mushafcore/asbab_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_hosts.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tajweed_aya_ctrl.h"
#include "mushafcore/testing/generated_reader.h"
#include "support/gzip_bytes.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Runs the test inside the generated reader, and clears the process-wide hooks afterwards so that
// a later test does not inherit them.
class ReaderPackContentTest : public mushafcore::test::GeneratedReaderFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        loadReader({}, false);
    }
    void TearDown() override
    {
        // The adapter and the content root are locals of the test body and are gone by now, so the
        // global pointers to them are cleared before the base tears down. A failed ASSERT leaves
        // the body early, which is why detach is repeated here; after a normal run it finds the
        // slot empty and changes nothing.
        AsbabReaderBinding::instance().detach();
        mushafcore::QuranContent::setSource(nullptr);
        GeneratedReaderFixture::TearDown();
    }
    // The unique number from the generated text: the ayahs of the surahs before.
    static int uniqueNumber(int surah, int ayah)
    {
        // Surahs count from 1 and the list from 0, hence s - 1. If surah 1 had 7 ayahs, (2, 6)
        // would give 7 + 6 = 13.
        int before = 0;
        for (int s = 1; s < surah; ++s)
            before += int(mushafcore::test::generatedSurahs().at(s - 1).ayahs.size());
        return before + ayah;
    }
};

TEST_F(ReaderPackContentTest, ASignedPackFeedsTheTafsirWindowsTajweedTabAndTheOccasionsRow)
{
    // The tafsir row carries the unique ayah number as its index besides surah and ayah, so it is
    // computed from the generated text instead of being written out.
    const QByteArray tafsirRows = QStringLiteral(R"([{"index":%1,"sura":2,"aya":6,"text":"placeholder tafsir","PageNum":3}])")
                                      .arg(uniqueNumber(2, 6))
                                      .toUtf8();
    const QByteArray tajweedFile = R"([{"aya_number": "6", "content": "placeholder tajweed note", "aya_text": "unused"}])";
    // Numbers written as 2.0 and 255.0 name surah 2, ayah 255; an empty report adds nothing.
    const QByteArray occasions = R"([{"sura": 2, "aya": 6, "text": "first placeholder report"},
        {"sura": 2.0, "aya": 255.0, "text": "placeholder report of 2:255"},
        {"sura": 2, "aya": 7, "text": ""},
        {"sura": 2, "aya": 6, "text": "second placeholder report"}])";
    const QList<test::TestPackFile> files{
        {QStringLiteral("tafsir/arabic-tafsir-01.json.gz"), test::gzipBytes(tafsirRows)},
        {QStringLiteral("quran/tajweed/2.json"), tajweedFile},
        {QStringLiteral("quran/asbab.json.gz"), test::gzipBytes(occasions)},
    };
    test::TempDir dir;
    // The key pair is made for this run: the private half signs the pack, and the public half goes
    // to the content root below, which has to accept the signature.
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const Json manifest = test::manifestJson(QStringLiteral("reader.placeholder"), QStringLiteral("1.0.0"),
                                             {QStringLiteral("tafsir"), QStringLiteral("quran/tajweed"),
                                              QStringLiteral("quran")},
                                             files);
    const QString pack = dir.write(QStringLiteral("reader.zorvapack"), test::signedPack(key, manifest, files));
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry(paths);
    ContentRoot root(paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets"));
    test::wait(registry.scan());
    QuranContentAdapter adapter(root);
    mushafcore::QuranContent::setSource(&adapter);
    AsbabReaderBinding::instance().attach(&root);

    mushafcore::TajweedAyaCtrl tajweed;
    // The same controller is asked before and after the install, so this also checks that
    // availability is not fixed when the controller is built.
    EXPECT_FALSE(tajweed.isAvailable()) << "nothing installed yet";
    const PackInstallResult installed = test::wait(root.installPack(pack, QStringLiteral("1.0.0")));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(installed))
        << (std::holds_alternative<PackInstallFailed>(installed) ? std::get<PackInstallFailed>(installed).message.toStdString()
                                                                 : std::string("already installed"));
    EXPECT_TRUE(tajweed.isAvailable());
    // The ayah comes first and the surah second, so this is 2:6; the file gives the ayah number as
    // a string.
    const std::optional<mushafcore::TajweedAyahInfo> note = test::wait(tajweed.getAyahInfo(6, 2));
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->content, QStringLiteral("placeholder tajweed note"));

    // Both settings are in the box before the controller is built, so its initialization can read
    // them.
    m_box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
    m_box.put(QStringLiteral("TAFSEER_VAL"), 0);
    mushafcore::TafsirCtrl tafsir;
    tafsir.uiLanguageCode = QStringLiteral("ar");
    test::wait(tafsir.ensureInitialized());
    EXPECT_TRUE(tafsir.isAvailable(0));
    test::wait(tafsir.fetchData());
    ASSERT_EQ(tafsir.tafsirRows.get().size(), 1u);
    EXPECT_EQ(tafsir.tafsirRows.get()[0].id, uniqueNumber(2, 6));
    EXPECT_EQ(tafsir.tafsirRows.get()[0].tafsirText, QStringLiteral("placeholder tafsir"));

    // The pack names reports by surah and ayah, while this controller is asked by unique number,
    // so the checks below also cover the conversion between the two.
    mushafcore::AsbabCtrl asbab({}, [this] { return m_ctrl.get(); });
    test::wait(asbab.ensureLoaded());
    ASSERT_TRUE(asbab.isLoaded());
    QStringList reports;
    for (const mushafcore::AsbabEntry& entry : asbab.forAyah(uniqueNumber(2, 6)))
        reports << entry.text;
    // Comparing the whole list checks the order as well: the two reports of 2:6 keep their order
    // in the file although rows for 2:255 and 2:7 stand between them.
    EXPECT_EQ(reports, (QStringList{QStringLiteral("first placeholder report"), QStringLiteral("second placeholder report")}));
    EXPECT_TRUE(asbab.hasAsbab(uniqueNumber(2, 255)));
    // The row for 2:7 exists but its text is empty, so the ayah must not count as having an
    // occasion.
    EXPECT_FALSE(asbab.hasAsbab(uniqueNumber(2, 7)));

    // Detached, the reader has no occasions to read, and says so only in its log.
    AsbabReaderBinding::instance().detach();
    // An empty std::function converts to false, which shows that detach recognised its own
    // callable and cleared the slot.
    EXPECT_FALSE(mushafcore::AsbabHost::reports);
}

} // namespace
} // namespace zorva
