// The imams' stops window and the reader binding over a signed "waqf.imams" pack
// built here in the pack's format, with the generated Quran text as the reader's.

#include "base_ui/zorva_dialog.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/waqf_imams_binding.h"
#include "features/mushaf/waqf_imams_window.h"
#include "features/mushaf/waqf_pack_test.h"
#include "l10n/app_localizations.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"
#include "support/generated_reader_screen.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "utils/json.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::WaqfImamsHost;

// The second imam names a three-word stop on 2:256; the third a one-word stop on
// 2:256; the fourth, whose book covers 2:255 only, a stop on 2:255.
QList<test::TestPackFile> waqfPackFiles()
{
    // A coverage entry gives a surah with its first and last ayah, both included, so this book
    // covers 2:255 without naming a stop there.
    const QByteArray second = jsonBytes(Json::parse(R"({"format": 1, "imam": "dani", "coverage": [[2, 255, 256]],
        "stops": {"2:256:3": {"words": ["لَآ", "إِكْرَاهَ", "فِى"],
            "rulings": [{"grade": "qabeeh", "vol": 0, "page": 37, "note": "لا يوقف على ﴿فِى﴾ دون ما بعده"}]}}})"));
    // Volume 0 stands for a reference without a volume. The single word checks that no lead label
    // is made.
    const QByteArray third = jsonBytes(Json::parse(R"({"format": 1, "imam": "sajawandi", "coverage": [[2, 255, 256]],
        "stops": {"2:256:5": {"words": ["ٱلدِّينِ"], "rulings": [{"grade": "la", "vol": 0, "page": 5}]}}})"));
    // The coverage ends at 255, which makes 2:256 an uncovered ayah for this imam, and volume 2
    // brings in the longer reference.
    const QByteArray fourth = jsonBytes(Json::parse(R"({"format": 1, "imam": "ansari", "coverage": [[2, 255, 255]],
        "stops": {"2:255:4": {"words": ["ٱلْحَىُّ", "ٱلْقَيُّومُ"],
            "rulings": [{"grade": "kaafi", "vol": 2, "page": 14}]}}})"));
    // The order counts: tests restore files by index, 0 for the second imam and 1 for the third.
    // The first and fifth imams get no file, so their tabs have no data.
    return {{QStringLiteral("waqf/imams/dani.json"), second},
            {QStringLiteral("waqf/imams/sajawandi.json"), third},
            {QStringLiteral("waqf/imams/ansari.json"), fourth}};
}

// Gathers the label texts in the tree. Under a visible root the hidden labels are skipped; under a
// hidden root all are taken, since visibility would tell nothing there.
QStringList shownTexts(const QWidget* root)
{
    QStringList texts;
    for (const ZorvaText* text : root->findChildren<ZorvaText*>())
        if (text->isVisibleTo(root->window()) || !root->isVisible())
            texts.append(text->text());
    return texts;
}

bool showsText(const QWidget* root, const QString& text)
{
    return shownTexts(root).contains(text);
}

class WaqfImamsWindowTest : public test::GeneratedReaderScreenFixture {
protected:
    void SetUp() override
    {
        GeneratedReaderScreenFixture::SetUp();
        // A fatal failure in the base fixture only returns from its own SetUp, so it has to be
        // checked for here before going on.
        if (HasFatalFailure())
            return;
        test::wait(registry.scan());
        catalog.setContentRoot(&root);
    }
    void TearDown() override
    {
        // The window goes first, while the catalogue it refers to still exists. The host's slots
        // are static, so they are cleared to keep one test's binding out of the next.
        window.reset();
        WaqfImamsHost::clear();
        GeneratedReaderScreenFixture::TearDown();
    }
    void install(const QList<test::TestPackFile>& files) { test::installWaqfPack(dir, key, root, files); }
    void rewrite(const QString& id, const QByteArray& bytes) { test::rewriteWaqfFile(registry, id, bytes); }
    // Each call makes a new window, so a tab picked in an earlier one does not carry over.
    WaqfImamsWindow& openOn(int surah, int ayah)
    {
        window = std::make_unique<WaqfImamsWindow>(surah, ayah, catalog, &registry);
        window->resize(640, 700);
        window->show();
        waitForBody();
        return *window;
    }
    // Waits only for loading to end; the body may then be the explanation, the error or the tabs,
    // and the test checks which.
    void waitForBody()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return window->body() != WaqfImamsWindow::Body::loading; }, 20000));
        QCoreApplication::processEvents();
    }
    // The click only queues the change of tab, so the shown imam has to be waited for.
    void pick(WaqfImam imam)
    {
        auto* chip = window->findChild<QAbstractButton*>(QStringLiteral("waqfTab_") + waqfImamId(imam));
        ASSERT_TRUE(chip);
        chip->click();
        ASSERT_TRUE(QTest::qWaitFor([this, imam] { return window->shownImam() == imam; }, 20000));
        // When the picked imam is already shown the wait ends at once, and this is what lets the
        // queued rebuild run.
        QCoreApplication::processEvents();
    }
    QAbstractButton* chip(WaqfImam imam) const
    {
        return window->findChild<QAbstractButton*>(QStringLiteral("waqfTab_") + waqfImamId(imam));
    }
    // Reads the colour that each pill publishes as a property, so no pixels need to be compared.
    QList<QColor> pillTones() const
    {
        QList<QColor> tones;
        for (const QWidget* pill : window->findChildren<QWidget*>(QStringLiteral("waqfGradePill")))
            tones.append(pill->property("tone").value<QColor>());
        return tones;
    }
    // Returns the text only when exactly one label has the name. Otherwise it returns a count such
    // as "<0 found>", so a failed comparison says what went wrong.
    QString only(const char* name) const
    {
        const QList<ZorvaText*> found = window->findChildren<ZorvaText*>(QString::fromLatin1(name));
        return found.size() == 1 ? found.first()->text() : QStringLiteral("<%1 found>").arg(found.size());
    }

    // The order of the members matters: the paths need the directory, the registry needs the
    // paths, and the root needs the registry and the key. Destruction runs the other way, so the
    // window goes before the catalogue and the registry.
    test::TempDir dir;
    test::TestKeyPair key = test::TestKeyPair::generate();
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets")};
    WaqfImamsCatalog catalog;
    std::unique_ptr<WaqfImamsWindow> window;
};

// The same window is kept open from start to end, so the step to the tabs can only come from the
// registry's signal.
TEST_F(WaqfImamsWindowTest, WithoutThePackItExplainsAndLoadsOnceThePackArrives)
{
    openOn(2, 255);
    EXPECT_EQ(window->body(), WaqfImamsWindow::Body::explanation);
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsExplanation()));
    auto* download = window->findChild<PackDownloadButton*>();
    ASSERT_TRUE(download);
    EXPECT_EQ(download->packId(), QStringLiteral("waqf.imams"));
    EXPECT_EQ(only("waqfAyahRef"), QStringLiteral("Al-Baqarah, verse 255"));
    // The ayah text comes from the reader's Quran data and not from the pack, so it is there
    // before anything is installed.
    EXPECT_TRUE(only("waqfAyahText").startsWith(QStringLiteral("﴿ ")));

    install(waqfPackFiles()); // the registry's change reaches the open window
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->body() == WaqfImamsWindow::Body::tabs; }, 20000));
    EXPECT_EQ(window->shownImam(), WaqfImam::fourth);
}

TEST_F(WaqfImamsWindowTest, TabsOpenOnTheFirstImamWithStopsAndShowEachCase)
{
    install(waqfPackFiles());
    openOn(2, 255);
    ASSERT_EQ(window->body(), WaqfImamsWindow::Body::tabs);
    // Only the fourth imam names a stop here.
    EXPECT_EQ(window->shownImam(), WaqfImam::fourth);
    // No file means no count in the name, while the second imam's file has no stop on this ayah
    // and gives 0.
    EXPECT_EQ(chip(WaqfImam::first)->accessibleName(), QStringLiteral("al-Naḥḥās"));
    EXPECT_EQ(chip(WaqfImam::second)->accessibleName(), QStringLiteral("al-Dānī, stops in this verse: 0"));
    EXPECT_EQ(chip(WaqfImam::fourth)->accessibleName(), QStringLiteral("al-Anṣārī, stops in this verse: 1"));
    EXPECT_EQ(chip(WaqfImam::fifth)->accessibleName(), QStringLiteral("al-Ushmūnī"));
    EXPECT_TRUE(only("waqfReference").endsWith(QStringLiteral(" — vol. 2, p. 14")));

    // The ayah is covered and has no stops, so the source line still shows above the message.
    pick(WaqfImam::second);
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsNoStops()));
    EXPECT_TRUE(only("waqfSource").startsWith(QStringLiteral("Source: Abū ʿAmr al-Dānī")));
    pick(WaqfImam::third); // his note on ayah ends shows with his data, stops or none
    EXPECT_EQ(only("waqfAyahEndsNote"), AppLocalizations::of().waqfImamsAyahEndsNote());
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsNoStops()));
    // Without data the body ends before the source line, so neither it nor any card is built.
    pick(WaqfImam::first);
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsNoData()));
    EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("waqfSource")).isEmpty());
    pick(WaqfImam::first); // the selected tab stays selected
    EXPECT_EQ(window->shownImam(), WaqfImam::first);

    openOn(2, 256);
    // The second and third imams both name a stop here, and the earlier one in order wins.
    EXPECT_EQ(window->shownImam(), WaqfImam::second);
    // Of the three words the first two go to the lead label, with the direction mark, the ellipsis
    // and the closing space around them.
    EXPECT_EQ(only("waqfLeadWords"), QStringLiteral("\u200F… لَآ إِكْرَاهَ "));
    EXPECT_EQ(only("waqfStopWord"), QStringLiteral("فِى"));
    EXPECT_EQ(only("waqfReference"),
              waqf_texts::sourceLine(WaqfImam::second) + QStringLiteral(" — p. 37"));
    // The grade of this ruling does not allow a stop, so its pill takes the error colour; the
    // third imam's grade below is treated the same way.
    const QColor error = ZorvaEduTheme::errorOn(window->palette());
    EXPECT_EQ(pillTones(), QList<QColor>{error});
    ASSERT_EQ(window->findChildren<QWidget*>(QStringLiteral("waqfStopCard")).size(), 1);
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("waqfStopCard"))->accessibleName(),
              QStringLiteral("Stop at: لَآ إِكْرَاهَ فِى"));

    pick(WaqfImam::third);
    EXPECT_TRUE(window->findChildren<QWidget*>(QStringLiteral("waqfLeadWords")).isEmpty());
    EXPECT_EQ(only("waqfStopWord"), QStringLiteral("ٱلدِّينِ"));
    EXPECT_EQ(pillTones(), QList<QColor>{error});
    EXPECT_TRUE(only("waqfReference").endsWith(QStringLiteral(" — p. 5")));
    // He has a stop in the pack, but on 2:255 only, so for this ayah the window must say it is not
    // covered and not that it has no stops.
    pick(WaqfImam::fourth);
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsNotCovered()));

    openOn(2, 255); // a stop-allowing grade in the primary colour
    EXPECT_EQ(pillTones(), QList<QColor>{ZorvaScheme(window->palette()).primary});

    openOn(3, 1); // no imam names a stop: the first imam
    EXPECT_EQ(window->shownImam(), WaqfImam::first);
}

TEST_F(WaqfImamsWindowTest, ArabicShowsArabicIndicDigits)
{
    // Set before the window is opened, because the texts and digits are fixed while its widgets
    // are built.
    setLanguage(QStringLiteral("ar"));
    install(waqfPackFiles());
    openOn(2, 255);
    EXPECT_EQ(only("waqfAyahRef"), QStringLiteral("سورة البقرة، الآية ٢٥٥"));
    EXPECT_TRUE(only("waqfReference").endsWith(QStringLiteral(" — ج ٢، ص ١٤")));
    EXPECT_TRUE(chip(WaqfImam::fourth)->accessibleName().endsWith(QStringLiteral("، عدد الوقوف في الآية: ١")));
    EXPECT_EQ(waqf_texts::menuHas(12), QStringLiteral("وقوف الأئمة (١٢)"));
}

TEST_F(WaqfImamsWindowTest, AReadErrorOffersRetry)
{
    QList<test::TestPackFile> files = waqfPackFiles();
    install(files);
    // Valid JSON cut short in one imam's file: the whole load fails, not just his tab.
    rewrite(QStringLiteral("dani"), QByteArray("{\"format\": 1"));
    openOn(2, 255);
    ASSERT_EQ(window->body(), WaqfImamsWindow::Body::failed);
    EXPECT_TRUE(showsText(window.get(), AppLocalizations::of().waqfImamsReadError()));
    // The good file has to be back before the click, as Retry starts a new load straight away.
    rewrite(QStringLiteral("dani"), files[0].bytes);
    auto* retry = window->findChild<QAbstractButton*>(QStringLiteral("waqfRetry"));
    ASSERT_TRUE(retry);
    // The click puts the window into its loading state before it returns, so the wait below does
    // not take the old error for the result.
    retry->click();
    waitForBody();
    EXPECT_EQ(window->body(), WaqfImamsWindow::Body::tabs);
}

TEST_F(WaqfImamsWindowTest, TheBindingFillsTheMenuSlotsAndDropsTheCacheWhenPacksChange)
{
    // A binding of the test's own over the fixture's catalogue, so it can be attached and detached
    // freely.
    WaqfImamsBinding binding(catalog);
    binding.attach(&root, &registry);
    binding.attach(&root, &registry); // listens once
    ASSERT_TRUE(WaqfImamsHost::present());
    // Without a pack the count is empty and not 0, which would mean an ayah without stops.
    EXPECT_FALSE(test::wait(WaqfImamsHost::countFor(2, 255)).has_value());
    const mushafcore::AyahCountLabels labels = WaqfImamsHost::labels(nullptr);
    EXPECT_EQ(labels.countLabel(3), QStringLiteral("The imams' stops (3)"));
    EXPECT_EQ(labels.noneLabel, QStringLiteral("The imams' stops"));
    EXPECT_EQ(labels.loadingLabel, QStringLiteral("The imams' stops…"));
    EXPECT_EQ(labels.title, QStringLiteral("The imams' stops"));

    QList<test::TestPackFile> files = waqfPackFiles();
    install(files);
    // One stop from the second imam and one from the third.
    EXPECT_EQ(test::wait(WaqfImamsHost::countFor(2, 256)), std::optional<int>(2));
    // Empties the third imam's file without a scan, so the registry has announced nothing yet.
    rewrite(QStringLiteral("sajawandi"), QByteArray(R"({"format": 1, "imam": "sajawandi", "coverage": [], "stops": {}})"));
    EXPECT_EQ(test::wait(WaqfImamsHost::countFor(2, 256)), std::optional<int>(2)); // still cached
    test::wait(registry.scan());
    // The scan makes the binding drop the cache; the file is read again and only the second imam's
    // stop is left.
    EXPECT_EQ(test::wait(WaqfImamsHost::countFor(2, 256)), std::optional<int>(1));

    binding.detach();
    // All three slots must be empty after detaching, so the test fails if even one is still set.
    EXPECT_FALSE(WaqfImamsHost::countFor || WaqfImamsHost::open || WaqfImamsHost::labels);
    rewrite(QStringLiteral("sajawandi"), files[1].bytes);
    test::wait(registry.scan()); // no longer heard: the cache stays
    // The restored file would bring the count back to 2, so 1 shows that the scan no longer clears
    // the cache. The catalogue is asked directly because the host's slot is empty by now.
    EXPECT_EQ(test::wait(catalog.countFor(2, 256)), std::optional<int>(1));
}

// Pictures of the window, for a person to look at: <build>/screenshots/waqf_imams_*.png.
TEST_F(WaqfImamsWindowTest, Screenshots)
{
    install(waqfPackFiles());
    const QString folder = ::test::buildDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        for (const bool dark : {false, true}) {
            setLanguage(language);
            if (dark)
                ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
            QWidget host;
            host.setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
            host.resize(900, 820);
            host.show();
            ZorvaDialogOptions options;
            options.maxWidth = WaqfImamsWindow::kMaxWidth;
            // Set by the builder through the reference capture. It is used right after the dialog
            // is opened, so the builder must have run by then.
            WaqfImamsWindow* shown = nullptr;
            ZorvaDialog* dialog = ZorvaDialog::open(&host, [&](ZorvaDialog&) -> QWidget* {
                shown = new WaqfImamsWindow(2, 256, catalog, &registry);
                return shown;
            }, options);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown->body() == WaqfImamsWindow::Body::tabs; }, 20000));
            // Compares two booleans, so it fails both when Arabic lacks the Arabic-Indic digits
            // and when English shows them.
            EXPECT_EQ(shown->findChild<ZorvaText*>(QStringLiteral("waqfAyahRef"))->text().endsWith(QStringLiteral("٢٥٦")),
                      language == u"ar");
            settleFrames();
            const QString name = QStringLiteral("%1/waqf_imams_%2_%3.png").arg(folder, language,
                                                                             dark ? QStringLiteral("dark") : QStringLiteral("light"));
            EXPECT_TRUE(host.grab().save(name));
            // A direct call rebuilds the tabs at once, without the queued step that a click on a
            // chip takes.
            shown->selectImam(WaqfImam::third);
            settleFrames();
            EXPECT_TRUE(host.grab().save(QString(name).replace(QStringLiteral(".png"), QStringLiteral("_third.png"))));
            dialog->dismiss();
        }
    }
    // The explanation, before the pack: a catalogue without a root.
    WaqfImamsCatalog empty;
    setLanguage(QStringLiteral("ar"));
    // With no registry to watch and a catalogue that has no content root, the window stays on the
    // explanation, so there is no load to wait for.
    WaqfImamsWindow explanation(2, 255, empty, nullptr);
    explanation.resize(640, 420);
    explanation.show();
    settleFrames();
    EXPECT_TRUE(explanation.grab().save(folder + QStringLiteral("/waqf_imams_ar_explanation.png")));
}

} // namespace
} // namespace zorva
