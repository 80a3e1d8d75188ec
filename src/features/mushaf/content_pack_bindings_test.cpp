// The bindings between the reader's pack-backed features and the content
// registry: which print a newly installed pack selects, the damaged thematic
// pack's removal, and attach/detach leaving one listener and only their own slots.

#include "features/mushaf/content_pack_bindings.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloader.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "content/quran_content_adapter.h"
#include "features/asbab/asbab_reader_binding.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/mushaf_print_control.h"
#include "features/mushaf/mushaf_print_veil.h"
#include "features/mushaf/print_screen_test.h"
#include "features/mushaf/reader_chrome_wiring.h"
#include "features/mushaf/waqf_imams_binding.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "l10n/app_localizations.h"
#include "mushafcore/font_file_check.h"
#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_frames.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/surah_banner.h"
#include "mushafcore/tafsir_ctrl.h"
#include "mushafcore/tafsir_packs.h"
#include "mushafcore/testing/quran_fixture.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/ui/tafsir_chooser.h"
#include "mushafcore/word_info_ctrl.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"

#include <QLabel>
#include <QRegularExpression>
#include "support/signed_pack_root.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QFile>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

using mushafcore::MushafFontArchive;
using mushafcore::MushafPrint;

// Archive paths are written with a slash and are what the content is asked for; the ids of the
// packs that carry them use a dot in its place.
const QString k1405 = QStringLiteral("mushaf/madinah1405");
const QString k1421 = QStringLiteral("mushaf/madinah1421");

// QObject::receivers is protected, so counting the listeners of changed() takes a subclass. The
// tests use the count to show that a repeated attach does not leave a second connection behind.
class ListenedRegistry : public ContentRegistry {
public:
    using ContentRegistry::ContentRegistry;
    int listeners() const { return receivers(SIGNAL(changed())); }
};

// Stands in for a content root whose packs cannot be removed: it notes each id it is asked to
// uninstall, touches no file and answers with a failure, so the callers' handling of a refusal
// runs too.
class RemovingRoot : public ContentRoot {
public:
    using ContentRoot::ContentRoot;
    QStringList removed;
    // The id comes by value, so the coroutine holds its own copy however long it lives.
    QCoro::Task<PackInstallResult> uninstallPack(QString packId) override
    {
        removed << packId;
        co_return PackInstallFailed{QStringLiteral("machine-wide")};
    }
};

// The bindings and the reader's services are process-wide, while the registry, content and box
// here live for one test. SetUp points the shared instances at these members, and TearDown must
// undo all of it before the members die.
class ContentPackBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(&content);
        mushafcore::ReaderBox::setCurrent(&box);
        MushafPrintBinding::Hooks& hooks = MushafPrintBinding::instance().hooks();
        // The whole hooks struct is copied first, because both functions are replaced below with
        // lambdas that capture this fixture.
        savedHooks = hooks;
        hooks.tasmeeOn = [this] { return tasmee; };
        hooks.select = [this](MushafPrint print) { selected.push_back(print); };
    }
    // The bindings detach first, while the registry they listen to still exists. The hooks and
    // sources follow, since each of them refers to a member of this fixture.
    void TearDown() override
    {
        MushafPrintBinding::instance().detach();
        ThematicMushafBinding::instance().detach();
        WordMeaningBinding::instance().detach();
        TafsirPacksBinding::instance().detach();
        // A test may have left a lambda here that counts into one of its own local variables.
        mushafcore::TafsirPacks::instance().refresh = nullptr;
        MushafPrintBinding::instance().hooks() = savedHooks;
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(nullptr);
        mushafcore::ReaderBox::setCurrent(nullptr);
    }
    // Packs change on disk; the registry's scan tells its listeners.
    void install(const QSet<QString>& prefixes)
    {
        // The prefixes must be in place before the scan: listeners run on its signal and read the
        // content at that moment.
        content.prefixes = prefixes;
        test::wait(registry.scan());
    }

    // Members are built in this order and destroyed in reverse: the directory gives the paths, and
    // the paths give the registry.
    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ListenedRegistry registry{paths};
    test::PrefixContent content;
    mushafcore::MemoryReaderBox box;
    MushafPrintBinding::Hooks savedHooks;
    bool tasmee = false;
    // Every print the binding asked the reader to select, in order; a second selection would show
    // as a second element.
    std::vector<MushafPrint> selected;
};

// Each row goes from one set of installed packs to another through a real registry scan. What
// counts is the difference between the two sets: a print is selected when it is in the second set
// but not in the first, and tasmee is off.
TEST_F(ContentPackBindingsTest, ANewlyInstalledPrintIsSelectedOnceAndNeverInTasmee)
{
    struct Case {
        const char* what;
        QSet<QString> atStart;
        QSet<QString> after;
        bool tasmee;
        std::vector<MushafPrint> expected;
    };
    // In the third row 1421 is installed before and after, so only 1405 is new and is selected. In
    // the fourth both are new, yet one selection is expected, not two.
    const Case cases[] = {
        {"1421 installed while the packaged print shows", {}, {k1421}, false, {MushafPrint::madinah1421}},
        {"1421 installed in tasmee: only marked", {}, {k1421}, true, {}},
        {"1405 installed beside an installed 1421", {k1421}, {k1421, k1405}, false, {MushafPrint::madinah1405}},
        {"both at once: the 1405 print wins", {}, {k1405, k1421}, false, {MushafPrint::madinah1405}},
        {"a rescan that changes nothing", {k1405}, {k1405}, false, {}},
        {"a print removed", {k1405}, {}, false, {}},
    };
    for (const Case& c : cases) {
        // Clears the installed marks of the row before; otherwise a print that row installed would
        // not count as new in this one.
        mushafcore::Mushaf1405::instance().resetForTests();
        // Set before the attach, which takes its first look at the content and marks what it
        // finds.
        content.prefixes = c.atStart;
        selected.clear();
        tasmee = c.tasmee;
        // Packs present at start are marked on attach and never selected.
        MushafPrintBinding::instance().attach(nullptr, registry);
        EXPECT_TRUE(selected.empty()) << c.what;
        // The marks must match the starting set for each archive, since the next change is judged
        // against them.
        for (const MushafFontArchive* archive : MushafFontArchive::all())
            EXPECT_EQ(mushafcore::Mushaf1405::instance().installedOf(*archive), c.atStart.contains(archive->path)) << c.what;
        // The binding is still attached from above, so this scan alone has to bring about the
        // selection.
        install(c.after);
        EXPECT_EQ(selected, c.expected) << c.what;
        // The mark follows the content even where nothing is selected: in the tasmee row 1421 ends
        // up installed while the list of selections stays empty.
        EXPECT_EQ(mushafcore::Mushaf1405::instance().installedOf(MushafFontArchive::madinah1421()), c.after.contains(k1421))
            << c.what;
    }
}

TEST_F(ContentPackBindingsTest, AttachingTwiceLeavesOneListenerAndDetachClearsOnlyItsOwnSlots)
{
    // This root is local and goes before TearDown runs, while the bindings keep a plain pointer to
    // it. The detaches further down therefore belong to the test body.
    RemovingRoot root(paths, registry, QString());
    ASSERT_EQ(registry.listeners(), 0);
    // Two rounds without a detach between them: three bindings must end with three connections,
    // where piling up would give six.
    for (int round = 0; round < 2; ++round) {
        MushafPrintBinding::instance().attach(&root, registry);
        ThematicMushafBinding::instance().attach(root, registry);
        WordMeaningBinding::instance().attach(registry);
    }
    EXPECT_EQ(registry.listeners(), 3);

    // The download controls drive the features' own packs.
    QWidget context;
    // The control gets the context widget as its parent, which then owns it, so nothing here
    // deletes it.
    const auto* meaning =
        qobject_cast<PackDownloadButton*>(mushafcore::WordMeaningPack::instance().downloadControl(&context));
    ASSERT_NE(meaning, nullptr);
    EXPECT_EQ(meaning->packId(), u"word.meaning");
    EXPECT_EQ(meaning->parent(), &context);
    // The print's factory takes no parent, so the caller owns the widget it returns.
    std::unique_ptr<QWidget> print(MushafPrintControl::downloadControl()(MushafFontArchive::madinah1421()));
    ASSERT_NE(qobject_cast<PackDownloadButton*>(print.get()), nullptr);
    EXPECT_EQ(qobject_cast<PackDownloadButton*>(print.get())->packId(), u"mushaf.madinah1421");
    EXPECT_EQ(MushafPrintBinding::packIdOf(MushafFontArchive::madinah1405()), u"mushaf.madinah1405");

    // The topic colours, opaque.
    const auto& colours = mushafcore::ThematicMushaf::instance().topicColours;
    ASSERT_EQ(colours.size(), 7u);
    // rgba() puts alpha in the top byte, so 0xFF2F80D1 is the colour 2F80D1 at full opacity; a
    // missing alpha would fail the comparison.
    EXPECT_EQ(colours.at(u"blue"_qs).rgba(), 0xFF2F80D1u);
    EXPECT_EQ(colours.at(u"red"_qs).rgba(), 0xFFD93A2Fu);
    EXPECT_EQ(colours.at(u"yellow"_qs).rgba(), 0xFFD9A400u);

    // A damaged thematic pack is removed through the content root; its refusal is only logged.
    ASSERT_TRUE(mushafcore::ThematicMushaf::instance().onDamaged);
    mushafcore::ThematicMushaf::instance().onDamaged();
    // The removal is a coroutine whose result the caller does not get back, so the event loop is
    // given time before the record is read.
    test::settle();
    EXPECT_EQ(root.removed, QStringList{u"mushaf.thematic"_qs});
    // So is a damaged print's pack.
    mushafcore::Mushaf1405::Hooks& prints = mushafcore::Mushaf1405::instance().hooks();
    ASSERT_TRUE(prints.removeDamaged);
    prints.removeDamaged(MushafFontArchive::madinah1421());
    test::settle();
    // The list grows in the order of the calls, so this also shows that the thematic pack was not
    // asked for a second time.
    EXPECT_EQ(root.removed, (QStringList{u"mushaf.thematic"_qs, u"mushaf.madinah1421"_qs}));

    // A slot that something else has taken since survives the detach; the binding's own do not.
    int foreign = 0;
    // Takes over a slot the thematic binding had filled. The lambda counts into a local variable,
    // so the slot has to be emptied again before the test ends.
    mushafcore::ThematicMushaf::instance().onDamaged = [&foreign] { ++foreign; };
    MushafPrintBinding::instance().detach();
    ThematicMushafBinding::instance().detach();
    WordMeaningBinding::instance().detach();
    EXPECT_EQ(registry.listeners(), 0);
    EXPECT_FALSE(mushafcore::WordMeaningPack::instance().downloadControl);
    EXPECT_FALSE(MushafPrintControl::downloadControl());
    // prints refers to the shared instance's hooks and not to a copy, so it shows what the detach
    // left there.
    EXPECT_FALSE(prints.removeDamaged);
    EXPECT_FALSE(prints.adoptFrames);
    EXPECT_FALSE(prints.releaseFrames);
    ASSERT_TRUE(mushafcore::ThematicMushaf::instance().onDamaged);
    // Calling the slot proves that it is still the foreign function and not merely some function.
    mushafcore::ThematicMushaf::instance().onDamaged();
    EXPECT_EQ(foreign, 1);
    EXPECT_EQ(colours.size(), 7u) << "the colours stay";
    mushafcore::ThematicMushaf::instance().onDamaged = nullptr;
}

TEST_F(ContentPackBindingsTest, TafsirPacksAreOfferedExceptTheTextsThatShipWithTheApplication)
{
    mushafcore::TafsirPacks& packs = mushafcore::TafsirPacks::instance();
    int refreshed = 0;
    // The counter stands in for the chooser's own refresh. It is expected to rise by one for each
    // attach and for each change of the registry, and TearDown empties the slot.
    packs.refresh = [&refreshed] { ++refreshed; };
    const mushafcore::TafsirNameModel french{u"French"_qs, u"fr"_qs};
    // With both slots empty, offers() must answer no and not call an empty function.
    EXPECT_FALSE(packs.offers(french)) << "nothing is offered before the binding fills the slots";
    packs.contentChanged();
    EXPECT_EQ(refreshed, 1);

    TafsirPacksBinding::instance().attach(registry);
    TafsirPacksBinding::instance().attach(registry);
    EXPECT_EQ(registry.listeners(), 1);
    // One refresh came from the direct contentChanged() and one from each of the two attaches: 1 +
    // 2 = 3.
    EXPECT_EQ(refreshed, 3) << "each attach lets the tafsirs re-check once";
    struct Case {
        const char* fileName;
        bool offered;
    };
    // The file name is matched exactly: \"fr\" is offered, but not \"FR\" in capitals, nor the
    // pack id \"tafsir.fr\" in place of a file name, nor an empty name.
    for (const Case& c : {Case{"fr", true}, Case{"de", true}, Case{"fil", true}, Case{"en", false}, Case{"", false},
                          Case{"FR", false}, Case{"tafsir.fr", false}}) {
        const mushafcore::TafsirNameModel entry{QString(), QString::fromLatin1(c.fileName)};
        EXPECT_EQ(packs.offers(entry), c.offered) << c.fileName;
    }
    QWidget context;
    const auto* button = qobject_cast<PackDownloadButton*>(packs.downloadControl(&context, french));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->packId(), u"tafsir.fr");
    EXPECT_EQ(button->parent(), &context);

    // Every change of the installed packs reaches the tafsirs.
    install({u"tafsir/fr"_qs});
    // The second attach replaced the first connection, so one scan adds one refresh, from 3 to 4;
    // two connections would give 5.
    EXPECT_EQ(refreshed, 4);

    // Without a download control nothing is offered, whatever the test says.
    const auto own = packs.downloadControl;
    packs.downloadControl = nullptr;
    EXPECT_FALSE(packs.offers(french));
    // It has to be back before the detach, which empties the slot only while the binding's own
    // function is in it.
    packs.downloadControl = own;

    TafsirPacksBinding::instance().detach();
    EXPECT_EQ(registry.listeners(), 0);
    EXPECT_FALSE(packs.isOffered);
    EXPECT_FALSE(packs.downloadControl);
    install({});
    EXPECT_EQ(refreshed, 4) << "a detached binding hears nothing";

    // A download control that something else put there since stays, and so does its test.
    TafsirPacksBinding::instance().attach(registry);
    packs.downloadControl = [](QWidget*, const mushafcore::TafsirNameModel&) -> QWidget* { return nullptr; };
    TafsirPacksBinding::instance().detach();
    EXPECT_TRUE(packs.downloadControl);
    // The two slots go together: the offer test stays because the control slot was no longer the
    // binding's, although nobody had replaced the test itself.
    EXPECT_TRUE(packs.isOffered);
    // The detach left both slots filled, so they are emptied by hand; otherwise a later test in
    // the same process would find something offered before any attach.
    packs.downloadControl = nullptr;
    packs.isOffered = nullptr;
}

// The prints' card and the tafsir chooser over a content root that holds signed
// packs, with the bindings attached as the start-up attaches them.
class PackScreensTest : public test::PrintScreenTest {
protected:
    // The adapter is a member, so it exists before SetUp runs and the base fixture can ask for it
    // from there.
    mushafcore::QuranContentSource& content() override { return m_adapter; }
    void SetUp() override
    {
        PrintScreenTest::SetUp();
        // Both frame choices are shared by the whole process, and the tests start from their
        // default styles.
        mushafcore::SurahFrameChoice::instance().resetForTests();
        mushafcore::PageFrameChoice::instance().resetForTests();
        // The interface's download queue, so the offers are the real pack buttons; no server, nothing is fetched.
        SharedContentDownloads::setMaker([this] {
            SharedContentDownloads::Parts parts;
            // The queue below works through a reference to this downloader. Returning the parts
            // moves only the owning pointers, so that reference stays good.
            parts.downloader = std::make_unique<ContentDownloader>(m_root.paths().downloads, QUrl(), std::chrono::milliseconds(10),
                                                                   &test::directClient, ContentDownloader::FreeBytes{}, m_clock);
            parts.downloads = std::make_unique<ContentDownloads>(m_root, *parts.downloader,
                                                                 [] { return QStringLiteral("1.0.0"); }, m_clock);
            return parts;
        });
    }
    // Goes from the screen inwards: dialogs, window, bindings, download queue, and the base
    // fixture last. Widgets must be gone before the things they call are taken away.
    void TearDown() override
    {
        if (m_window)
            for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_window.get()))
                dialog->dismiss();
        // As a member the window would otherwise outlive this function, and its buttons would
        // outlast the bindings and the queue behind them.
        m_window.reset();
        test::settle();
        MushafPrintBinding::instance().detach();
        ThematicMushafBinding::instance().detach();
        WordMeaningBinding::instance().detach();
        TafsirPacksBinding::instance().detach();
        WaqfImamsBinding::instance().detach();
        // The binding leaves the shared catalog its root; this test's root goes with the test.
        WaqfImamsCatalog::instance().setContentRoot(nullptr);
        AsbabReaderBinding::instance().detach();
        // The maker captures this fixture, so it must not stay behind in the shared instance.
        SharedContentDownloads::setMaker({});
        mushafcore::SurahFrameChoice::instance().resetForTests();
        mushafcore::PageFrameChoice::instance().resetForTests();
        PrintScreenTest::TearDown();
    }
    // The 1421 print's pack: a layout and the fonts of the first pages, or a layout that cannot be read.
    void installPrint(bool damaged)
    {
        // An ASSERT that fails in this helper leaves only the helper; the test that called it goes
        // on, and then fails at its own check that the print can be chosen.
        const mushafcore::MushafFontArchive& archive = mushafcore::MushafFontArchive::madinah1421();
        QFile fontFile(::test::buildDir() + u"/assets/packages/mushafcore/assets/fonts/hafs.ttf"_qs);
        ASSERT_TRUE(fontFile.open(QIODevice::ReadOnly));
        const QByteArray font = fontFile.readAll();
        // Checked up front, so that a broken test font is not mistaken later for a damaged pack.
        ASSERT_TRUE(mushafcore::FontFileCheck::isIntact(font));
        // The damaged layout is JSON cut off in the middle of a list. The pack itself still
        // installs, and the damage shows only when the print is opened.
        QList<test::TestPackFile> files{
            {archive.layoutId(), damaged ? QByteArray("{\"pages\": [1, 2") : QByteArray::fromStdString(mushafcore::test::packLayoutJson().dump())}};
        // Each of the five pages gets the same font bytes under its own font id.
        for (int page = 1; page <= 5; ++page)
            files.push_back({archive.fontId(page), font});
        ASSERT_TRUE(m_packs.install(u"mushaf.madinah1421"_qs, {archive.path}, files));
    }
    // The window owns the control, so the returned reference holds until m_window is reset.
    MushafPrintControl& showPrints()
    {
        m_window = showWindow(QSize(420, 720));
        auto* layout = new QVBoxLayout(m_window.get());
        auto* control = new MushafPrintControl(QColor(0xFF1B8A4Bu), QColor(0xFF2B1D0Eu), m_window.get());
        layout->addWidget(control);
        layout->addStretch();
        test::settle();
        return *control;
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

    test::FakeClock m_clock;
    // Declared before the root, registry and adapter, which all refer into it, so it is destroyed
    // after them.
    test::SignedPackRoot m_packs;
    ContentRoot& m_root = m_packs.root();
    ContentRegistry& m_registry = m_packs.registry();
    QuranContentAdapter m_adapter{m_root};
    std::unique_ptr<QWidget> m_window;
};

// The print brings two frames of its own, one for the surah and one for the page. The test runs
// through choosing and leaving it twice, the second time with one of the frames changed by hand in
// between.
TEST_P(PackScreensTest, ChoosingAPackPrintTakesItsFramesAndLeavingItGivesThemUp)
{
    installPrint(false);
    attachContentPackBindings(&m_root, &m_registry);
    MushafPrintControl& control = showPrints();
    // Option 0 is the packaged print and option 2 the 1421 print; the latter can be chosen because
    // its pack was installed before the card was built.
    ASSERT_EQ(control.options().size(), 3);
    ASSERT_TRUE(control.options()[2]->isChoosable());
    const mushafcore::SurahFrameChoice& surah = mushafcore::SurahFrameChoice::instance();
    const mushafcore::PageFrameChoice& page = mushafcore::PageFrameChoice::instance();
    // The starting styles are pinned down, since the return to them is what the later checks
    // measure.
    ASSERT_EQ(surah.style(), mushafcore::SurahFrameStyle::standard);
    ASSERT_EQ(page.style(), mushafcore::PageFrameStyle::none);

    click(control.options()[2]);
    // The switch goes on after the click returns. Waiting for active alone could end too early, so
    // the print must also have stopped being busy.
    ASSERT_TRUE(QTest::qWaitFor([] { return mushafcore::Mushaf1405::instance().isActive() && !mushafcore::Mushaf1405::instance().busy(); }, 20000));
    test::settle();
    EXPECT_EQ(surah.style(), mushafcore::SurahFrameStyle::madinah1421);
    EXPECT_EQ(page.style(), mushafcore::PageFrameStyle::madinah1421);
    ASSERT_TRUE(control.options()[2]->isSelected());
    save(*m_window, u"print-chosen"_qs);

    // Back to the packaged print: its frames go with the pack print.
    click(control.options()[0]);
    ASSERT_TRUE(QTest::qWaitFor([] { return !mushafcore::Mushaf1405::instance().isActive() && !mushafcore::Mushaf1405::instance().busy(); }, 20000));
    test::settle();
    EXPECT_EQ(surah.style(), mushafcore::SurahFrameStyle::standard);
    EXPECT_EQ(page.style(), mushafcore::PageFrameStyle::none);

    // A frame the reader picked while the print showed is the reader's, and stays.
    click(control.options()[2]);
    ASSERT_TRUE(QTest::qWaitFor([] { return mushafcore::Mushaf1405::instance().isActive() && !mushafcore::Mushaf1405::instance().busy(); }, 20000));
    // Made while the print's frames are in use, so only the page frame is now the reader's own
    // choice.
    mushafcore::PageFrameChoice::instance().select(mushafcore::PageFrameStyle::blueArabesque);
    test::settle();
    click(control.options()[0]);
    ASSERT_TRUE(QTest::qWaitFor([] { return !mushafcore::Mushaf1405::instance().isActive() && !mushafcore::Mushaf1405::instance().busy(); }, 20000));
    // Each frame is given up on its own: the surah frame, still the print's, returns to standard,
    // while the page frame stays blueArabesque.
    EXPECT_EQ(surah.style(), mushafcore::SurahFrameStyle::standard);
    EXPECT_EQ(page.style(), mushafcore::PageFrameStyle::blueArabesque);
}

TEST_P(PackScreensTest, ADamagedPrintIsRemovedAndOfferedForDownloadAgainWithWhatHappened)
{
    // The pack counts as installed despite its unreadable layout, so the print can be chosen, and
    // the click is what uncovers the damage.
    installPrint(true);
    attachContentPackBindings(&m_root, &m_registry);
    MushafPrintControl& control = showPrints();
    // The reader behind the settings, with its veil.
    auto* reader = new QWidget(m_window.get());
    m_window->layout()->addWidget(reader);
    reader->setMinimumHeight(160);
    // Built before the click, so it is there to hear of the removal when it happens.
    auto* veil = new MushafPrintVeil(reader, QColor(0xFFFFF8EEu), QColor(0xFF1B8A4Bu), false);
    test::settle();
    ASSERT_EQ(control.options().size(), 3);
    ASSERT_TRUE(control.options()[2]->isChoosable());

    click(control.options()[2]);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_registry.packById(u"mushaf.madinah1421"_qs); }, 20000))
        << "the damaged pack stays installed";
    // Leaving the registry and updating the card are separate steps, so each is waited for. The
    // options are read anew every time, because the card may replace them.
    ASSERT_TRUE(QTest::qWaitFor([&control] { return control.options().size() == 3 && !control.options()[2]->isChoosable(); }, 20000));
    test::settle();
    EXPECT_FALSE(mushafcore::Mushaf1405::instance().isActive());
    // Fetched only after the card has settled; a pointer taken before the click could belong to an
    // option that is gone.
    MushafPrintOption* removed = control.options()[2];
    EXPECT_EQ(removed->subtitle(), AppLocalizations::of().mushafPrintDamagedRemoved());
    const QList<PackDownloadButton*> downloads = removed->findChildren<PackDownloadButton*>();
    ASSERT_EQ(downloads.size(), 1) << "the print is offered for download again";
    EXPECT_EQ(downloads.front()->packId(), u"mushaf.madinah1421");
    // The pack has left the registry, so the button has to offer a fresh download and not an
    // update or a removal.
    EXPECT_EQ(downloads.front()->mode(), u"download");
    EXPECT_TRUE(downloads.front()->actionButton() && downloads.front()->actionButton()->isVisible());
    EXPECT_EQ(veil->noticeText(), AppLocalizations::of().mushafPrintDamagedRemovedNotice()) << "the reader says so too";
    save(*m_window, u"print-damaged-removed"_qs);
}

TEST_P(PackScreensTest, TheTafsirChooserOffersEveryCatalogueTextButThoseThatShipAndTheIndonesianTafsir)
{
    attachTafsirPacks(&m_registry);
    // Stored before the controller below is initialised, so the value is already there when it
    // reads the box.
    m_box.put(u"TAFSIR_CATALOG_VERSION"_qs, 5);
    mushafcore::TafsirCtrl tafsir;
    test::wait(tafsir.ensureInitialized());
    m_window = showWindow(QSize(900, 900));
    auto* layout = new QVBoxLayout(m_window.get());
    auto* chooser = new mushafcore::ChangeTafsirDialog(tafsir, false, rtl() ? u"ar"_qs : u"en"_qs, m_window.get());
    layout->addWidget(chooser);
    layout->addStretch();
    test::settle();
    click(chooser);
    test::settle();
    ZorvaDialog* dialog = test::topDialog(m_window.get());
    ASSERT_NE(dialog, nullptr);

    QSet<QString> offered;
    // Buttons in another mode also sit in the dialog's tree if a pack is present, and they are not
    // offers, so only the download mode counts.
    for (const PackDownloadButton* button : dialog->findChildren<PackDownloadButton*>())
        if (button->mode() == u"download")
            offered.insert(button->packId());
    // The catalogue less the packaged Arabic tafsir (position 3), the English translation (25) and
    // the Indonesian translated tafsir (49), by position, not by name.
    const std::vector<mushafcore::TafsirNameModel>& catalogue = tafsir.catalogue();
    // The exceptions below are given by position, so the length is checked first: 54 entries less
    // 3 leave the 51 expected.
    ASSERT_EQ(catalogue.size(), 54u);
    QSet<QString> expected;
    int downloadable = 0;
    for (size_t position = 0; position < catalogue.size(); ++position) {
        if (position == 3 || position == 25 || position == 49)
            continue;
        ++downloadable;
        // A text that is already available needs no download; in this root there is none, so all
        // 51 stay in the set.
        if (!tafsir.isAvailable(int(position)))
            expected.insert(u"tafsir."_qs + catalogue[position].fileName);
    }
    EXPECT_EQ(downloadable, 51);
    EXPECT_EQ(expected.size(), 51) << "no packaged texts in this root";
    // Taking the difference both ways separates a text without a button from a button too many,
    // and sorting keeps the failure message stable, as a QSet has no fixed order.
    QStringList missing = (expected - offered).values();
    QStringList extra = (offered - expected).values();
    missing.sort();
    extra.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no download control for " << missing.join(u", ").toStdString();
    EXPECT_TRUE(extra.isEmpty()) << "offered, though it ships or is left out: " << extra.join(u", ").toStdString();
    // A few ids spelled out as well, so that a catalogue whose order had shifted under the
    // positions above would be noticed.
    for (const char* id : {"tafsir.arabic-tafsir-01", "tafsir.sarmad", "tafsir.ur-tafsir-2", "tafsir.id-complex", "tafsir.de"})
        EXPECT_TRUE(offered.contains(QString::fromLatin1(id))) << id;
    for (const char* id : {"tafsir.en", "tafsir.muyassar", "tafsir.in-tafsir"})
        EXPECT_FALSE(offered.contains(QString::fromLatin1(id))) << id;
    save(*dialog, u"tafsir-chooser-packs"_qs);
}

TEST_P(PackScreensTest, TheTafsirChooserNamesEachArabicTafsirByItsPacksTitleOrItsNumberNeverByItsSlug)
{
    // An installed pack of the second Arabic tafsir that carries a title of its own.
    const QString packId = u"tafsir.arabic-tafsir-02"_qs;
    // These bytes are no real archive. The row's name comes from the manifest, so the content only
    // has to match what the manifest lists.
    const QList<test::TestPackFile> files{{u"tafsir/arabic-tafsir-02.json.gz"_qs, QByteArray("placeholder")}};
    Json manifest = test::manifestJson(packId, u"1.0.0"_qs, {u"tafsir/arabic-tafsir-02.json.gz"_qs}, files);
    // The title goes in before the pack is built and signed from this manifest; a change
    // afterwards would no longer agree with the signature.
    manifest["name"] = Json{{"ar", "عنوان الحزمة الثانية"}, {"en", "The second pack's title"}};
    const QString file = m_packs.dir().write(packId + u".zorvapack"_qs, test::signedPack(m_packs.key(), manifest, files));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(m_root.installPack(file, u"1.0.0"_qs))));
    attachTafsirPacks(&m_registry);
    m_box.put(u"TAFSIR_CATALOG_VERSION"_qs, 5);
    mushafcore::TafsirCtrl tafsir;
    test::wait(tafsir.ensureInitialized());
    m_window = showWindow(QSize(900, 900));
    auto* layout = new QVBoxLayout(m_window.get());
    auto* chooser = new mushafcore::ChangeTafsirDialog(tafsir, false, rtl() ? u"ar"_qs : u"en"_qs, m_window.get());
    layout->addWidget(chooser);
    layout->addStretch();
    test::settle();
    click(chooser);
    test::settle();
    ZorvaDialog* dialog = test::topDialog(m_window.get());
    ASSERT_NE(dialog, nullptr);

    // A missing row or label gives an empty string, so the comparison fails with a message where a
    // null pointer would end the run.
    const auto nameOfRow = [dialog](int position) -> QString {
        auto* row = dialog->findChild<QWidget*>(u"tafsir_row_%1"_qs.arg(position));
        auto* name = row ? row->findChild<QLabel*>(u"tafsir_name"_qs) : nullptr;
        return name ? name->text() : QString();
    };
    // Positions count from 0, so row 1 is the second tafsir, the one whose pack is installed.
    EXPECT_EQ(nameOfRow(1), rtl() ? u"عنوان الحزمة الثانية"_qs : u"The second pack's title"_qs);
    // Without a pack the number is the position plus one: row 0 reads 1 and row 4 reads 5, in
    // Arabic digits in the Arabic interface.
    EXPECT_EQ(nameOfRow(0), rtl() ? u"تفسير عربي ١"_qs : u"Arabic tafsir 1"_qs);
    EXPECT_EQ(nameOfRow(4), rtl() ? u"تفسير عربي ٥"_qs : u"Arabic tafsir 5"_qs) << "the work once listed as sarmad";
    // No row of the list reads as a file's slug.
    const QRegularExpression slug(u"^[a-z0-9]+(-[a-z0-9]+)*$"_qs);
    int rows = 0;
    for (const QLabel* name : dialog->findChildren<QLabel*>(u"tafsir_name"_qs)) {
        ++rows;
        EXPECT_FALSE(slug.match(name->text()).hasMatch()) << name->text().toStdString();
    }
    // Without a lower bound the loop would also pass on a list where no label was found.
    EXPECT_GE(rows, 25);
    save(*dialog, u"tafsir-chooser-titles"_qs);
}

// Parameterised tests run only once they are instantiated; this runs each of the screens in both
// layout directions.
ZORVA_IN_BOTH_DIRECTIONS(PackScreensTest);

} // namespace
} // namespace zorva
