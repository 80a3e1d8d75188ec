// The bindings between the reader's pack-backed features and the content
// registry: which print a newly installed pack selects, the damaged thematic
// pack's removal, and attach/detach leaving one listener and only their own slots.

#include "features/mushaf/content_pack_bindings.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/mushaf_print_control.h"
#include "features/mushaf/print_screen_test.h"
#include "mushafcore/mushaf_print_layout.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/tafsir_packs.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/word_info_ctrl.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace zorva {
namespace {

using mushafcore::MushafFontArchive;
using mushafcore::MushafPrint;

const QString k1405 = QStringLiteral("mushaf/madinah1405");
const QString k1421 = QStringLiteral("mushaf/madinah1421");

class ListenedRegistry : public ContentRegistry {
public:
    using ContentRegistry::ContentRegistry;
    int listeners() const { return receivers(SIGNAL(changed())); }
};

class RemovingRoot : public ContentRoot {
public:
    using ContentRoot::ContentRoot;
    QStringList removed;
    QCoro::Task<PackInstallResult> uninstallPack(QString packId) override
    {
        removed << packId;
        co_return PackInstallFailed{QStringLiteral("machine-wide")};
    }
};

class ContentPackBindingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(&content);
        mushafcore::ReaderBox::setCurrent(&box);
        MushafPrintBinding::Hooks& hooks = MushafPrintBinding::instance().hooks();
        savedHooks = hooks;
        hooks.tasmeeOn = [this] { return tasmee; };
        hooks.select = [this](MushafPrint print) { selected.push_back(print); };
    }
    void TearDown() override
    {
        MushafPrintBinding::instance().detach();
        ThematicMushafBinding::instance().detach();
        WordMeaningBinding::instance().detach();
        TafsirPacksBinding::instance().detach();
        mushafcore::TafsirPacks::instance().refresh = nullptr;
        MushafPrintBinding::instance().hooks() = savedHooks;
        mushafcore::Mushaf1405::instance().resetForTests();
        mushafcore::QuranContent::setSource(nullptr);
        mushafcore::ReaderBox::setCurrent(nullptr);
    }
    // Packs change on disk; the registry's scan tells its listeners.
    void install(const QSet<QString>& prefixes)
    {
        content.prefixes = prefixes;
        test::wait(registry.scan());
    }

    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ListenedRegistry registry{paths};
    test::PrefixContent content;
    mushafcore::MemoryReaderBox box;
    MushafPrintBinding::Hooks savedHooks;
    bool tasmee = false;
    std::vector<MushafPrint> selected;
};

TEST_F(ContentPackBindingsTest, ANewlyInstalledPrintIsSelectedOnceAndNeverInTasmee)
{
    struct Case {
        const char* what;
        QSet<QString> atStart;
        QSet<QString> after;
        bool tasmee;
        std::vector<MushafPrint> expected;
    };
    const Case cases[] = {
        {"1421 installed while the packaged print shows", {}, {k1421}, false, {MushafPrint::madinah1421}},
        {"1421 installed in tasmee: only marked", {}, {k1421}, true, {}},
        {"1405 installed beside an installed 1421", {k1421}, {k1421, k1405}, false, {MushafPrint::madinah1405}},
        {"both at once: the 1405 print wins", {}, {k1405, k1421}, false, {MushafPrint::madinah1405}},
        {"a rescan that changes nothing", {k1405}, {k1405}, false, {}},
        {"a print removed", {k1405}, {}, false, {}},
    };
    for (const Case& c : cases) {
        mushafcore::Mushaf1405::instance().resetForTests();
        content.prefixes = c.atStart;
        selected.clear();
        tasmee = c.tasmee;
        // Packs present at start are marked on attach and never selected.
        MushafPrintBinding::instance().attach(registry);
        EXPECT_TRUE(selected.empty()) << c.what;
        for (const MushafFontArchive* archive : MushafFontArchive::all())
            EXPECT_EQ(mushafcore::Mushaf1405::instance().installedOf(*archive), c.atStart.contains(archive->path)) << c.what;
        install(c.after);
        EXPECT_EQ(selected, c.expected) << c.what;
        EXPECT_EQ(mushafcore::Mushaf1405::instance().installedOf(MushafFontArchive::madinah1421()), c.after.contains(k1421))
            << c.what;
    }
}

TEST_F(ContentPackBindingsTest, AttachingTwiceLeavesOneListenerAndDetachClearsOnlyItsOwnSlots)
{
    RemovingRoot root(paths, registry, QString());
    ASSERT_EQ(registry.listeners(), 0);
    for (int round = 0; round < 2; ++round) {
        MushafPrintBinding::instance().attach(registry);
        ThematicMushafBinding::instance().attach(root, registry);
        WordMeaningBinding::instance().attach(registry);
    }
    EXPECT_EQ(registry.listeners(), 3);

    // The download controls drive the features' own packs.
    QWidget context;
    const auto* meaning =
        qobject_cast<PackDownloadButton*>(mushafcore::WordMeaningPack::instance().downloadControl(&context));
    ASSERT_NE(meaning, nullptr);
    EXPECT_EQ(meaning->packId(), u"word.meaning");
    EXPECT_EQ(meaning->parent(), &context);
    std::unique_ptr<QWidget> print(MushafPrintControl::downloadControl()(MushafFontArchive::madinah1421()));
    ASSERT_NE(qobject_cast<PackDownloadButton*>(print.get()), nullptr);
    EXPECT_EQ(qobject_cast<PackDownloadButton*>(print.get())->packId(), u"mushaf.madinah1421");
    EXPECT_EQ(MushafPrintBinding::packIdOf(MushafFontArchive::madinah1405()), u"mushaf.madinah1405");

    // The topic colours, opaque.
    const auto& colours = mushafcore::ThematicMushaf::instance().topicColours;
    ASSERT_EQ(colours.size(), 7u);
    EXPECT_EQ(colours.at(u"blue"_qs).rgba(), 0xFF2F80D1u);
    EXPECT_EQ(colours.at(u"red"_qs).rgba(), 0xFFD93A2Fu);
    EXPECT_EQ(colours.at(u"yellow"_qs).rgba(), 0xFFD9A400u);

    // A damaged thematic pack is removed through the content root; its refusal is only logged.
    ASSERT_TRUE(mushafcore::ThematicMushaf::instance().onDamaged);
    mushafcore::ThematicMushaf::instance().onDamaged();
    test::settle();
    EXPECT_EQ(root.removed, QStringList{u"mushaf.thematic"_qs});

    // A slot that something else has taken since survives the detach; the binding's own do not.
    int foreign = 0;
    mushafcore::ThematicMushaf::instance().onDamaged = [&foreign] { ++foreign; };
    MushafPrintBinding::instance().detach();
    ThematicMushafBinding::instance().detach();
    WordMeaningBinding::instance().detach();
    EXPECT_EQ(registry.listeners(), 0);
    EXPECT_FALSE(mushafcore::WordMeaningPack::instance().downloadControl);
    EXPECT_FALSE(MushafPrintControl::downloadControl());
    ASSERT_TRUE(mushafcore::ThematicMushaf::instance().onDamaged);
    mushafcore::ThematicMushaf::instance().onDamaged();
    EXPECT_EQ(foreign, 1);
    EXPECT_EQ(colours.size(), 7u) << "the colours stay";
    mushafcore::ThematicMushaf::instance().onDamaged = nullptr;
}

TEST_F(ContentPackBindingsTest, TafsirPacksAreOfferedExceptTheTextsThatShipWithTheApplication)
{
    mushafcore::TafsirPacks& packs = mushafcore::TafsirPacks::instance();
    int refreshed = 0;
    packs.refresh = [&refreshed] { ++refreshed; };
    const mushafcore::TafsirNameModel french{u"French"_qs, u"fr"_qs};
    EXPECT_FALSE(packs.offers(french)) << "nothing is offered before the binding fills the slots";
    packs.contentChanged();
    EXPECT_EQ(refreshed, 1);

    TafsirPacksBinding::instance().attach(registry);
    TafsirPacksBinding::instance().attach(registry);
    EXPECT_EQ(registry.listeners(), 1);
    EXPECT_EQ(refreshed, 3) << "each attach lets the tafsirs re-check once";
    struct Case {
        const char* fileName;
        bool offered;
    };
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
    EXPECT_EQ(refreshed, 4);

    // Without a download control nothing is offered, whatever the test says.
    const auto own = packs.downloadControl;
    packs.downloadControl = nullptr;
    EXPECT_FALSE(packs.offers(french));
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
    EXPECT_TRUE(packs.isOffered);
    packs.downloadControl = nullptr;
    packs.isOffered = nullptr;
}

} // namespace
} // namespace zorva
