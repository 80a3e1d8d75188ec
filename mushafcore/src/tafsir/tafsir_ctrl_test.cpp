/*
 * Tests the tafsir and translation catalogue, the controller that loads and selects its entries,
 * the parsers of their files and the order in which entries are displayed. The controller tests
 * share a fixture that puts an in-memory settings box and a fake content source into global slots,
 * which must be filled before a controller starts. A test seeds stored keys or pack files, starts
 * a controller in a given language, then checks the selected index, the loaded rows and what was
 * written back. Expected indices are positions in the default catalogue, so moving a row there
 * changes many of them.
 */
#include "tafsir/tafsir_catalogue.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tafsir_packs.h"

#include "mushafcore/packaged_assets.h"
#include "mushafcore/reader_box.h"
#include "tests/fake_pack_content.h"

#include "support/temp_dir.h"
#include "support/wait.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>


namespace mushafcore {
namespace {

// Blocks until the coroutine has ended. An exception thrown inside the task comes out of this
// call, which the EXPECT_THROW checks on a failed start rely on.
void awaitTask(QCoro::Task<> task) { zorva::test::wait(std::move(task)); }

QByteArray gzipped(const QByteArray& plain) { return test::gzipBytes(plain); }

// The global slots are given the addresses of the fixture's own members, so TearDown clears them
// before box and content are destroyed. Controllers local to a test body are already gone by then.
class TafsirCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderBox::setCurrent(&box);
        QuranContent::setSource(&content);
    }
    void TearDown() override
    {
        QuranContent::setSource(nullptr);
        ReaderBox::setCurrent(nullptr);
    }
    // The language is set before ensureInitialized because the first-run entry is picked from it
    // during the start. Keys and files a test wants the start to see must be in place before this
    // call.
    std::unique_ptr<TafsirCtrl> started(const QString& language)
    {
        auto ctrl = std::make_unique<TafsirCtrl>();
        ctrl->uiLanguageCode = language;
        awaitTask(ctrl->ensureInitialized());
        return ctrl;
    }
    // Gives no value for a key that is not in the box, which lets a test tell "no choice stored"
    // from a stored one.
    std::optional<nlohmann::ordered_json> stored(const char* key) const { return box.get(QString::fromLatin1(key)); }

    MemoryReaderBox box;
    test::FakePackContent content;
};

// Positions are stored as the reader's selection and used by the section lists, so the layout is
// pinned row by row. Rows 5 to 24 carry the translation flag although the translations start at
// 25, so the flag alone does not tell where that part begins.
TEST_F(TafsirCatalogueTest, TheDefaultCatalogueHasItsFixedShape)
{
    const std::vector<TafsirNameModel>& list = TafsirCatalogue::defaults();
    ASSERT_EQ(list.size(), 54u);
    QSet<QString> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const TafsirNameModel& entry = list[i];
        EXPECT_EQ(entry.databaseName, entry.fileName + QStringLiteral(".json.gz")) << i;
        EXPECT_FALSE(entry.isCustom) << i;
        EXPECT_EQ(entry.isTranslation, i >= 5) << i;
        // Tafsir-format and translated-tafsir rows are loaded as json; plain translations carry no type.
        EXPECT_EQ(entry.hasType, i < 25 || (i >= 44 && i <= 50)) << i;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z0-9_-]+$")).match(entry.fileName).hasMatch()) << i;
        names.insert(entry.fileName);
    }
    // As many distinct names as rows means no duplicates, which matters because entries are also
    // looked up by file name.
    EXPECT_EQ(names.size(), 54);
    // The order counts: code i sits at row 25 + i, so "in" is row 29 and "de" is row 43.
    const char* codes[] = {"en", "es", "be", "so", "in", "ku", "fr", "am", "fa", "ms",
                           "hi", "ha", "sw", "fil", "ru", "zh", "ko", "ne", "de"};
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(list[size_t(25 + i)].fileName, QString::fromLatin1(codes[i]));
    EXPECT_EQ(list[4].fileName, QStringLiteral("sarmad"));
    EXPECT_EQ(TafsirCatalogue::translationsStartIndex(list), 25);
    EXPECT_EQ(TafsirCatalogue::builtInIndex(list), 3);
    EXPECT_EQ(TafsirCatalogue::preferredIndex(list), 0);
}

TEST_F(TafsirCatalogueTest, FirstRunCodesByLanguage)
{
    const std::vector<TafsirNameModel>& list = TafsirCatalogue::defaults();
    struct Case {
        const char* language;
        QString code;
    };
    // File names do not simply follow the language: "id" gives "in", "bn" gives "be", and "ms"
    // gives row 53 rather than row 34, whose name is "ms". A region suffix makes no difference,
    // and languages without an entry here, such as "it" and "sv", end at "en".
    for (const Case& c : {Case{"fr", "fr"}, Case{"id", "in"}, Case{"in", "in"}, Case{"bn", "be"},
                          Case{"ms", list[53].fileName}, Case{"ur", list[52].fileName}, Case{"tr", list[51].fileName},
                          Case{"de_DE", "de"}, Case{"it", "en"}, Case{"sv", "en"}, Case{"en", "en"}}) {
        const QString language = TafsirCatalogue::canonicalLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(TafsirCatalogue::firstRunTranslationCode(list, language), c.code) << c.language;
    }
}

// A first run only finds a place to start. Storing it would make it look like the reader's own
// choice, so the catalogue version is written while the selection keys stay absent.
TEST_F(TafsirCatalogueTest, FirstRunSelectionByLanguageWritesNothing)
{
    struct Case {
        const char* language;
        int selected;
    };
    // Arabic falls back to the built-in tafsir while the preferred one is not installed.
    for (const Case& c : {Case{"ar", 3}, Case{"fr", 31}, Case{"ms", 53}, Case{"id", 29}, Case{"it", 25}}) {
        // A new box for each language keeps one start from reading what an earlier one stored.
        MemoryReaderBox fresh;
        ReaderBox::setCurrent(&fresh);
        auto ctrl = started(QString::fromLatin1(c.language));
        EXPECT_EQ(ctrl->selectedIndex.get(), c.selected) << c.language;
        EXPECT_FALSE(fresh.get(QStringLiteral("TAFSEER_VAL"))) << c.language;
        EXPECT_FALSE(fresh.get(QStringLiteral("TRANS"))) << c.language;
        EXPECT_EQ(fresh.get(QStringLiteral("TAFSIR_CATALOG_VERSION")), nlohmann::ordered_json(5)) << c.language;
    }
    // The last fresh box has gone out of scope, so the slot must point at the fixture's box again
    // before another controller starts.
    ReaderBox::setCurrent(&box);
    content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"), "[]");
    EXPECT_EQ(started(QStringLiteral("ar"))->selectedIndex.get(), 0);
}

TEST_F(TafsirCatalogueTest, StoredSelectionsMigrate)
{
    using J = nlohmann::ordered_json;
    // For the inputs, nullopt means the key is not written before the start, and a missing version
    // is treated as version 1. For the expected values it means the key has no value afterwards.
    struct Case {
        const char* what;
        std::optional<int> version;
        std::optional<int> selected;
        std::optional<std::string> trans;
        std::optional<int> wantSelected;
        std::optional<std::string> wantTrans; // nullopt: absent
        std::optional<bool> wantIsTafsir;
    };
    const std::string urdu = TafsirCatalogue::defaults()[52].fileName.toStdString();
    // A stored index is moved to the place its entry has in version 5, so 30 from version 1 ends
    // at 27. A withdrawn entry has no such place and is replaced by 0 or 3, with IS_TAFSEER set to
    // true to match. The old "urdu" code leads to row 52 only when that entry was the selected
    // one, at 29; with tafsir 2 selected the code is just dropped.
    const std::vector<Case> cases = {
        {"v1, 30 moves down over each step", std::nullopt, 30, std::nullopt, 27, std::nullopt, std::nullopt},
        {"v4, withdrawn 5 becomes the preferred tafsir", 4, 5, "en", 0, "en", true},
        {"v3, tafsir chosen, old urdu code dropped", 3, 2, "urdu", 2, std::nullopt, std::nullopt},
        {"v3, old urdu selected moves to its successor", 3, 29, "urdu", 52, urdu, false},
        {"v1, withdrawn 27 becomes the built-in tafsir", 1, 27, std::nullopt, 3 - 0, std::nullopt, true},
        {"v1, nothing stored", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryReaderBox fresh;
        ReaderBox::setCurrent(&fresh);
        if (c.version)
            fresh.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), *c.version);
        if (c.selected)
            fresh.put(QStringLiteral("TAFSEER_VAL"), *c.selected);
        if (c.trans)
            fresh.put(QStringLiteral("TRANS"), *c.trans);
        // Declared after the fresh box, so in each round the controller is destroyed before the
        // box it was started on.
        auto ctrl = started(QStringLiteral("ar"));
        EXPECT_EQ(fresh.get(QStringLiteral("TAFSIR_CATALOG_VERSION")), J(5)) << c.what;
        EXPECT_EQ(fresh.get(QStringLiteral("TAFSEER_VAL")), c.wantSelected ? std::optional<J>(J(*c.wantSelected)) : std::nullopt)
            << c.what;
        const std::optional<J> trans = fresh.get(QStringLiteral("TRANS"));
        // A stored null counts as absent, so TRANS may be cleared either by removing the key or by
        // writing null.
        EXPECT_EQ(trans && !trans->is_null() ? trans : std::nullopt,
                  c.wantTrans ? std::optional<J>(J(*c.wantTrans)) : std::nullopt)
            << c.what;
        EXPECT_EQ(fresh.get(QStringLiteral("IS_TAFSEER")), c.wantIsTafsir ? std::optional<J>(J(*c.wantIsTafsir)) : std::nullopt)
            << c.what;
        // With nothing stored the live index comes from the language instead, so it is compared
        // only where a migrated index is expected.
        if (c.wantSelected) {
            EXPECT_EQ(ctrl->selectedIndex.get(), *c.wantSelected) << c.what;
        }
    }
}

// Version 7 is above the 5 that a migration writes, so the start must neither migrate nor lower
// it. The values are ones a migration would touch: 27 from version 1 would become 3, so running it
// by mistake would show.
TEST_F(TafsirCatalogueTest, CurrentVersionIsLeftAlone)
{
    box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 7);
    box.put(QStringLiteral("TAFSEER_VAL"), 27);
    box.put(QStringLiteral("TRANS"), "urdu");
    auto ctrl = started(QStringLiteral("en"));
    EXPECT_EQ(stored("TAFSEER_VAL"), nlohmann::ordered_json(27));
    EXPECT_EQ(stored("TRANS"), nlohmann::ordered_json("urdu"));
    EXPECT_EQ(stored("TAFSIR_CATALOG_VERSION"), nlohmann::ordered_json(7));
    EXPECT_EQ(ctrl->translationCode, QStringLiteral("urdu"));
}

TEST_F(TafsirCatalogueTest, AStoredValueOfAnotherKindFailsTheStartForEveryCaller)
{
    box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
    box.put(QStringLiteral("TAFSEER_VAL"), "three");
    TafsirCtrl ctrl;
    // The first caller does not use up the failure. A second call throws as well instead of
    // finding a half-started controller, and the controller never reports itself as initialized.
    EXPECT_THROW(awaitTask(ctrl.ensureInitialized()), std::runtime_error);
    EXPECT_THROW(awaitTask(ctrl.ensureInitialized()), std::runtime_error);
    EXPECT_FALSE(ctrl.isInitialized());
}

TEST_F(TafsirCatalogueTest, CustomTafsirsLoadUntilTheFirstBadOne)
{
    const auto custom = [](const char* name, int index) {
        TafsirNameModel model{QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(name),
                              QString::fromLatin1(name) + QStringLiteral(".json"), true, false, true};
        return nlohmann::ordered_json{{"name", name},
                                      {"model", model.toJson()},
                                      {"items", {{{"id", 1}, {"surahNum", 1}, {"ayahNum", 1}, {"tafsirText", "placeholder"}, {"pageNum", 1}}}},
                                      {"index", index}};
    };
    // Entries are inserted in list order at their own index. "mine" goes to 2 and "later" to 30,
    // which makes 56 rows; 99 lies past the end, so loading stops there and "lost" is not added
    // although its index 1 would fit.
    nlohmann::ordered_json list = {custom("mine", 2), custom("later", 30), custom("beyond", 99), custom("lost", 1)};
    // The value is a string that holds JSON text, not a nested JSON array, hence the dump.
    box.put(QStringLiteral("custom_tafsirs_v3"), list.dump());
    box.put(QStringLiteral("TAFSEER_VAL"), 2);
    box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
    auto ctrl = started(QStringLiteral("ar"));
    ASSERT_EQ(ctrl->catalogue().size(), 56u);
    EXPECT_EQ(ctrl->catalogue()[2].name, QStringLiteral("mine"));
    EXPECT_EQ(ctrl->catalogue()[30].name, QStringLiteral("later"));
    EXPECT_TRUE(ctrl->isAvailable(2));
    EXPECT_TRUE(ctrl->isCurrentAcustomTafsir());
    // "mine" at 2 lies before the translations and pushes their start from 25 to 26. "later" at 30
    // lies behind it and leaves it alone.
    EXPECT_EQ(ctrl->translationsStartIndex(), 26);
    // The single row comes from the "items" of the custom entry itself; no pack file is installed
    // for it in this test.
    awaitTask(ctrl->fetchData());
    ASSERT_EQ(ctrl->tafsirRows.get().size(), 1u);
    // After the translations start a custom entry counts as a translation.
    awaitTask(ctrl->handleRadioValueChanged(30));
    EXPECT_FALSE(ctrl->isCurrentAcustomTafsir());
    EXPECT_TRUE(ctrl->isCurrentATranslation());
}

// The packaged tafsir counts as installed only when the build carries its file.
TEST_F(TafsirCatalogueTest, ThePackagedTafsirIsThereOnlyWithItsFile)
{
    // The asset root is shared by the whole process, so it is saved here and put back at the end
    // for the tests that follow.
    const QString before = PackagedAssets::root();
    zorva::test::TempDir assets;
    PackagedAssets::setRoot(assets.path());
    // The two checks use separate controllers because availability is worked out at the start and
    // then held; the first one would not notice the file written below.
    EXPECT_FALSE(started(QStringLiteral("en"))->isAvailable(3));
    QDir().mkpath(assets.path(QStringLiteral("packages/mushafcore/assets")));
    QFile file(assets.path(QStringLiteral("packages/mushafcore/assets/muyassar.json.gz")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(gzipped("[]"));
    file.close();
    EXPECT_TRUE(started(QStringLiteral("en"))->isAvailable(3));
    PackagedAssets::setRoot(before);
}

// Before the reader chooses, the start is an entry this computer has, in the
// interface language, and it follows that language when it changes.
TEST_F(TafsirCatalogueTest, TheFirstRunEntryIsAnInstalledOneOfTheInterfaceLanguage)
{
    const QString before = PackagedAssets::root();
    zorva::test::TempDir assets;
    PackagedAssets::setRoot(assets.path());
    // Neither the preferred nor the packaged tafsir is here: with nothing installed the
    // packaged one's place stays, which reads as not installed.
    auto bare = started(QStringLiteral("ar"));
    EXPECT_EQ(bare->selectedIndex.get(), 3);
    EXPECT_FALSE(bare->isAvailable(3));
    content.files.insert(QStringLiteral("tafsir/arabic-tafsir-02.json.gz"), "[]");
    // Row 1 is now the one Arabic tafsir with a file, so the start takes it ahead of the preferred
    // row 0 and the packaged row 3, which are both absent.
    auto ctrl = started(QStringLiteral("ar"));
    EXPECT_EQ(ctrl->selectedIndex.get(), 1);
    QStringList tags;
    QObject::connect(ctrl.get(), &TafsirCtrl::updated, [&tags](const QStringList& t) { tags << t; });
    ctrl->setUiLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(ctrl->selectedIndex.get(), 25) << "the English translation, which is packaged";
    EXPECT_TRUE(ctrl->isCurrentATranslation());
    EXPECT_TRUE(tags.contains(TafsirCtrl::kContentTag));
    // The language change starts a load that is not awaited here, so the event loop has to run
    // until it is over before the language changes again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ctrl->isLoading.get(); }));
    ctrl->setUiLanguageCode(QStringLiteral("ar"));
    EXPECT_EQ(ctrl->selectedIndex.get(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ctrl->isLoading.get(); }));
    EXPECT_FALSE(stored("TAFSEER_VAL")) << "a start that follows the language is no choice";
    // A chosen entry stays whatever the language.
    awaitTask(ctrl->handleRadioValueChanged(1));
    // Row 1 is already selected at this point. Going to 0 and back makes the last call a real
    // change of selection, so the test does not depend on what choosing the current row does.
    awaitTask(ctrl->handleRadioValueChanged(0));
    awaitTask(ctrl->handleRadioValueChanged(1));
    ctrl->setUiLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(ctrl->selectedIndex.get(), 1);
    PackagedAssets::setRoot(before);
}

TEST_F(TafsirCatalogueTest, AvailabilityFollowsInstalledContent)
{
    auto ctrl = started(QStringLiteral("en"));
    EXPECT_TRUE(ctrl->isAvailable(25));
    EXPECT_FALSE(ctrl->isAvailable(26));
    content.files.insert(QStringLiteral("tafsir/es.json.gz"), "{}");
    // The change notice goes through a callback, and installing a file alone does not alter the
    // answer a running controller holds. Row 26 therefore stays unavailable until
    // refreshAvailability looks again.
    TafsirPacks::instance().contentChanged(); // no controller registered: nothing happens
    EXPECT_FALSE(ctrl->isAvailable(26));
    ctrl->refreshAvailability();
    EXPECT_TRUE(ctrl->isAvailable(26));
}

TEST(TafsirPacksTest, ContentChangedMakesNoController)
{
    // A controller left over from another test would make the final check meaningless, so its
    // absence is asserted first.
    ASSERT_FALSE(TafsirCtrl::exists());
    TafsirPacks::instance().contentChanged();
    EXPECT_FALSE(TafsirCtrl::exists());
}

// --- files -------------------------------------------------------------------

TEST(TafsirFilesTest, FootnotesAreNumberedByMarkerOrder)
{
    TranslationModel model;
    model.surahAyah = QStringLiteral("2:3");
    model.text = QStringLiteral("One<sup foot_note=\"a\">7</sup> two<sup foot_note=\"b\">3</sup> three<sup foot_note=\"c\">1</sup>");
    model.footnotes = {{QStringLiteral("a"), QStringLiteral("note <i>A</i><br/>next  line")},
                       {QStringLiteral("c"), QStringLiteral("  note\tC ")}};
    // Numbers follow the place of the marker in the text, not the digits inside it: a, b and c
    // become 1, 2 and 3 although they read 7, 3 and 1. Marker b has no note and is left out, yet
    // it keeps its number, so c stays 3. In the notes a break tag becomes a newline, other tags
    // go, and runs of spaces or tabs shrink to one space.
    const auto notes = model.orderedFootnotesWithNumbers();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].first, 1);
    EXPECT_EQ(notes[0].second, std::make_pair(QStringLiteral("a"), QStringLiteral("note A\nnext line")));
    EXPECT_EQ(notes[1].first, 3);
    EXPECT_EQ(notes[1].second, std::make_pair(QStringLiteral("c"), QStringLiteral("note C")));
    EXPECT_EQ(model.footnoteNumbers(), (std::vector<QString>{"a", "b", "c"}));
    EXPECT_EQ(model.surahNumber(), 2);
    EXPECT_EQ(model.ayahNumber(), 3);
}

TEST(TafsirFilesTest, CleanTextTable)
{
    struct Case {
        const char* text;
        const char* clean;
    };
    // A footnote marker turns into its number in brackets and a break into a space, in either
    // letter case. Whitespace is collapsed afterwards, so neighbouring breaks, tabs and newlines
    // leave one space.
    for (const Case& c : {
             Case{"word<sup foot_note=\"x\">1</sup><br>second", "word (1) second"},
             Case{"a<BR />b", "a b"},
             Case{"<p>one</p>   <b>two</b>\n\tthree", "one two three"},
             // A marker of another shape is only a tag: the tag goes, the text stays.
             Case{"a<sup class=\"x\">2</sup>b", "a2b"},
         }) {
        TranslationModel model;
        model.text = QString::fromUtf8(c.text);
        EXPECT_EQ(model.cleanText(), QString::fromUtf8(c.clean)) << c.text;
    }
}

TEST(TafsirFilesTest, TranslationVariantsAndOrder)
{
    const auto keys = [](const std::vector<TranslationModel>& rows) {
        QStringList out;
        for (const TranslationModel& row : rows)
            out << row.surahAyah + u'=' + row.text;
        return out;
    };
    TafsirFiles::Translations standard = TafsirFiles::parseTranslations(
        QStringLiteral(R"({"2:10":{"t":"ten"},"2:9":{"t":"nine","f":{"1":"n"}},"1:1":{"f":{}},"3:1":"skip"})"));
    EXPECT_TRUE(standard.standard);
    // Rows are sorted by number and not as strings, which would put "2:10" before "2:9". An object
    // without "t" is kept with empty text, while a value that is not an object is skipped.
    EXPECT_EQ(keys(standard.rows), (QStringList{"1:1=", "2:9=nine", "2:10=ten"}));
    EXPECT_EQ(standard.rows[1].footnotes.size(), 1u);

    TafsirFiles::Translations plain = TafsirFiles::parseTranslations(
        QStringLiteral(R"({"1:2":{"text":"two","t2":1},"1:1":"1:2","1:3":"1:9","1:4":"1:1","1:5":{"text":null}})"));
    EXPECT_FALSE(plain.standard);
    // In this variant a string value names another verse whose text is shared, so "1:1" takes
    // "two" from "1:2". The reference is followed for one step only: "1:4" points to "1:1", itself
    // a reference, and is dropped, as are "1:3" with its missing target and "1:5" with a null
    // text.
    EXPECT_EQ(keys(plain.rows), (QStringList{"1:1=two", "1:2=two"}));

    // A key that is not a surah and ayah pair fails the whole parse, unlike an unusable value,
    // which costs just its own row.
    EXPECT_THROW(TafsirFiles::parseTranslations(QStringLiteral(R"({"x":{"t":"a"}})")), std::exception);
    EXPECT_THROW(TafsirFiles::parseTranslations(QStringLiteral("{")), std::exception);
}

TEST(TafsirFilesTest, GzipIsToldByItsMagicBytes)
{
    const QByteArray plain = R"([{"index":1,"sura":1,"aya":1,"text":"t","PageNum":1}])";
    EXPECT_EQ(TafsirFiles::decodeBytesToText(gzipped(plain)), QString::fromUtf8(plain));
    EXPECT_EQ(TafsirFiles::decodeBytesToText(plain), QString::fromUtf8(plain));
    // One byte is too short to hold the two-byte mark. The three-byte input below has the mark but
    // no usable stream, so it must fail and not fall back to being read as plain text. Its length
    // is given because it contains a zero byte.
    EXPECT_FALSE(TafsirFiles::looksLikeGzip(QByteArray("\x1f", 1)));
    EXPECT_THROW(TafsirFiles::decodeBytesToText(QByteArray("\x1f\x8b\x00", 3)), std::exception);
}

TEST(TafsirFilesTest, FootnotesHeadingByTranslation)
{
    struct Case {
        QString code;
        const char* label;
    };
    const std::vector<TafsirNameModel>& list = TafsirCatalogue::defaults();
    // The heading depends on the catalogue code. "in" and row 53 are separate entries that share
    // one heading, while "ms" has its own.
    for (const Case& c : {Case{"ms", "Nota Kaki:"}, Case{"am", "የግርጌ ማስታወሻዎች፦"}, Case{"en", "Footnotes:"},
                          Case{"ku", "الحواشي:"}, Case{"in", "Catatan Kaki:"}, Case{list[53].fileName, "Catatan Kaki:"},
                          Case{"be", "পাদটীকা:"}, Case{list[51].fileName, "Dipnotlar:"}, Case{list[52].fileName, "حواشی:"}}) {
        EXPECT_EQ(TafsirFiles::footnotesLabel(c.code), QString::fromUtf8(c.label)) << c.code.toStdString();
    }
}

TEST_F(TafsirCatalogueTest, LoadsATafsirPackAndKeepsRowsReadBeforeAFault)
{
    box.put(QStringLiteral("TAFSIR_CATALOG_VERSION"), 5);
    box.put(QStringLiteral("TAFSEER_VAL"), 0);
    // The unknown "extra" field in the second row must not stop it from loading.
    content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"),
                         gzipped(R"([{"index":1,"sura":1,"aya":1,"text":"first","PageNum":1},)"
                              R"({"index":2,"sura":1,"aya":2,"text":"second","PageNum":1,"extra":true}])"));
    auto ctrl = started(QStringLiteral("ar"));
    awaitTask(ctrl->fetchData());
    ASSERT_EQ(ctrl->tafsirRows.get().size(), 2u);
    EXPECT_EQ(ctrl->tafsirRows.get()[1], (TafsirTableData{2, 1, 2, QStringLiteral("second"), 1}));

    // This pack is plain JSON, and its second row has a string where a number belongs. Reading
    // stops there: the row with id 5 replaces the two earlier ones, and the loading flag is still
    // cleared.
    content.files.insert(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"),
                         R"([{"index":5,"sura":1,"aya":5,"text":"kept","PageNum":1},{"index":"six"}])");
    awaitTask(ctrl->fetchData());
    ASSERT_EQ(ctrl->tafsirRows.get().size(), 1u);
    EXPECT_EQ(ctrl->tafsirRows.get()[0].id, 5);
    EXPECT_FALSE(ctrl->isLoading.get());

    // With the file gone the rows are emptied, so text from the earlier pack does not stay on
    // display.
    content.files.remove(QStringLiteral("tafsir/arabic-tafsir-01.json.gz"));
    awaitTask(ctrl->fetchData());
    EXPECT_TRUE(ctrl->tafsirRows.get().empty());
}

TEST_F(TafsirCatalogueTest, ChoosingATranslationLoadsItAndStoresTheChoice)
{
    // The verses are written in reverse, so the position lookups below also depend on the parser
    // having sorted them.
    content.files.insert(QStringLiteral("tafsir/es.json.gz"), gzipped(R"({"1:2":{"t":"dos"},"1:1":{"t":"uno"}})"));
    auto ctrl = started(QStringLiteral("ar"));
    QStringList tags;
    QObject::connect(ctrl.get(), &TafsirCtrl::updated, [&tags](const QStringList& t) { tags << t; });
    awaitTask(ctrl->handleRadioValueChanged(26));
    // The three keys are written together and have to agree: the row, the code of its file and the
    // kind of entry.
    EXPECT_EQ(stored("TAFSEER_VAL"), nlohmann::ordered_json(26));
    EXPECT_EQ(stored("TRANS"), nlohmann::ordered_json("es"));
    EXPECT_EQ(stored("IS_TAFSEER"), nlohmann::ordered_json(false));
    ASSERT_EQ(ctrl->translations.get().size(), 2u);
    AyahModel second;
    second.surahNumber = 1;
    second.numberInSurah = 2;
    // The lookup goes by surah and ayah first. The second argument is a position counted from 1
    // that is used when no row matches: 1 gives "uno", and 3 lies past the two rows and gives
    // nothing.
    EXPECT_EQ(ctrl->getTranslationForAyahModel(second, 2)->text, QStringLiteral("dos"));
    AyahModel missing;
    missing.surahNumber = 9;
    missing.numberInSurah = 9;
    EXPECT_EQ(ctrl->getTranslationForAyahModel(missing, 1)->text, QStringLiteral("uno"));
    EXPECT_FALSE(ctrl->getTranslationForAyahModel(missing, 3));
    EXPECT_TRUE(tags.contains(TafsirCtrl::kContentTag));

    // A broken file keeps what was loaded.
    content.files.insert(QStringLiteral("tafsir/es.json.gz"), "{broken");
    // A translation is replaced as a whole, so a failed parse leaves the two old rows. A tafsir
    // pack differs in that the rows read before the fault take over.
    awaitTask(ctrl->fetchTranslate());
    EXPECT_EQ(ctrl->translations.get().size(), 2u);
    // A missing one empties the list.
    content.files.remove(QStringLiteral("tafsir/es.json.gz"));
    awaitTask(ctrl->fetchTranslate());
    EXPECT_TRUE(ctrl->translations.get().empty());
}

} // namespace
} // namespace mushafcore

#include "mushafcore/tafsir_sections.h"

namespace mushafcore {
namespace {

TEST(TafsirSectionsTest, DefaultCatalogueOrder)
{
    QStringList names;
    for (const TafsirNameModel& entry : TafsirCatalogue::defaults())
        names << entry.fileName;
    // The three blocks hold 10, 17 and 27 entries, which accounts for all 54 rows once. Rows 34
    // and 49 lie after position 25 but belong to the second list, so they are missing from the
    // translations. Rows 52, 53 and 51 are pulled forward behind 27, 29 and 30.
    const std::vector<TafsirSectionBlock> blocks = TafsirSections::displayOrder(names, 25);
    ASSERT_EQ(blocks.size(), 3u) << "every tafsir is in a list, so there is no other block";
    EXPECT_EQ(blocks[0], (TafsirSectionBlock{TafsirSection::salaf, {0, 4, 1, 3, 22, 11, 13, 20, 16, 18}}));
    EXPECT_EQ(blocks[1], (TafsirSectionBlock{TafsirSection::tawil, {10, 7, 23, 21, 14, 15, 6, 12, 17, 8, 5, 2, 9, 49, 34, 19, 24}}));
    std::vector<int> translations = {25, 26, 27, 52, 28, 29, 53, 30, 51, 31, 32, 33};
    for (int p = 35; p <= 48; ++p)
        translations.push_back(p);
    translations.push_back(50);
    EXPECT_EQ(blocks[2], (TafsirSectionBlock{TafsirSection::translations, translations}));
}

TEST(TafsirSectionsTest, CustomEntriesAndMissingAnchors)
{
    QStringList names;
    for (const TafsirNameModel& entry : TafsirCatalogue::defaults())
        names << entry.fileName;
    // A custom tafsir in front: everything moves one on, and it falls into "other".
    names.insert(0, QStringLiteral("mine"));
    // Without Kurdish, the Turkish translation goes to the end.
    names.removeAll(QStringLiteral("ku"));
    // The start is passed as 26 because of the entry put in front. The returned indices are
    // positions in this changed list, so the checks below go back to names.
    const std::vector<TafsirSectionBlock> blocks = TafsirSections::displayOrder(names, 26);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[2], (TafsirSectionBlock{TafsirSection::other, {0}}));
    EXPECT_EQ(names[blocks[3].indices.back()], TafsirCatalogue::turkishFileName());
    // The block begins with "en", "es" and "be", which puts the Urdu entry right behind its anchor
    // at position 3.
    EXPECT_EQ(names[blocks[3].indices[3]], TafsirCatalogue::urduFileName());
}

} // namespace
} // namespace mushafcore
