// Word information and word audio read from a signed pack installed through the
// content root, as the application installs them: no such pack ships with the
// application, so the test builds one in the packs' own file formats.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/download/content_downloader.h"
#include "content/download/content_downloads.h"
#include "content/download/shared_content_downloads.h"
#include "content/quran_content_adapter.h"
#include "features/asbab/asbab_reader_binding.h"
#include "features/downloads/pack_download_button.h"
#include "features/mushaf/content_pack_bindings.h"
#include "features/mushaf/reader_chrome_wiring.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/waqf_imams_binding.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "l10n/install_localizations.h"
#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/quran_auto_scroll_reader.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_reader_theme.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/testing/word_info_reset.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/reader_settings_window.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"
#include "support/signed_pack_root.h"
#include "support/pictures.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "widgets/zorva_navigator.h"

#include "base_ui/zorva_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::QiraatWordInfo;
using mushafcore::WordAudioPlayer;
using mushafcore::WordAudioService;
using mushafcore::WordInfoCtrl;
using mushafcore::WordInfoKind;
using mushafcore::WordRef;

// Stands in for the real player: it notes which files it was given and finishes every playback
// call at once, so the test needs no sound device.
class RecordingPlayer : public WordAudioPlayer {
public:
    // Borrowed from the test and used without a null check, so it must be set before setFiles runs
    // and must outlive the player.
    QList<QString>* files = nullptr;
    // The new list replaces the old one. The size the test reads is therefore the length of the
    // latest playlist, not the number of calls made.
    QCoro::Task<> setFiles(QList<QString> paths) override
    {
        *files = paths;
        co_return;
    }
    void setLooping(bool) override {}
    QCoro::Task<> play() override { co_return; }
    QCoro::Task<> stop() override { co_return; }
};

// Makes the JSON for a single word, the first of ayah 1:2, with the given text and flag. The text
// goes in unescaped, so a quotation mark or backslash in it would break the JSON.
QByteArray wordFile(const char* content, bool khilaf)
{
    const std::string json = std::string(R"([{"aya_number": 2, "words": [{"sura_number": 1, "sura_name": "الفاتحة",
        "aya_number": 2, "word_number": 1, "word": "ٱلْحَمْدُ", "content": ")") + content + R"(", "has_khilaf": )"
        + (khilaf ? "true" : "false") + "}]}]";
    return QByteArray::fromStdString(json);
}

// Checks the state before the install, then the kinds, texts and clip after it, so that whatever
// appears can only have come from the pack.
TEST(WordInfoPackTest, ASignedWordPackFeedsTheWordSheetAndTheWordAudio)
{
    test::TempDir dir;
    const test::TestKeyPair key = test::TestKeyPair::generate();
    // The bytes need not be playable audio, since the recording player never decodes them; they
    // are only compared with what is read back.
    const QByteArray clip("RIFF....WAVEfmt a made-up word clip");
    // The clip's name carries surah, ayah and word in three digits each: 001_002_001 is the word
    // that WordRef{1, 2, 1} asks for below.
    const QList<test::TestPackFile> files{
        {QStringLiteral("word/meaning/1.json"), wordFile("الثناء على الله", false)},
        {QStringLiteral("word/info/qeraat/1.json"), wordFile("قرئ بضم الدال وكسرها", true)},
        {QStringLiteral("audio/word/001_002_001.mp3"), clip},
    };
    const Json manifest = test::manifestJson(
        QStringLiteral("word.info.test"), QStringLiteral("1.0.0"),
        {QStringLiteral("word/meaning"), QStringLiteral("word/info/qeraat"), QStringLiteral("audio/word")}, files);
    const QString pack = dir.write(QStringLiteral("word.zorvapack"), test::signedPack(key, manifest, files));

    // Both the user and the machine folder lie inside the temporary directory, so packs installed
    // on the computer running the test play no part.
    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry(paths);
    ContentRoot root(paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets"));
    test::wait(registry.scan());
    QuranContentAdapter adapter(root);
    mushafcore::QuranContent::setSource(&adapter);
    // Declared after the adapter and so destroyed before it: the global source is cleared while
    // the adapter still exists, also when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() { mushafcore::QuranContent::setSource(nullptr); }
    } restore;

    // Declared before the audio service, because the players it makes write into this list and
    // must not outlive it.
    QList<QString> played;
    WordAudioService audio(
        [&played] {
            auto player = std::make_unique<RecordingPlayer>();
            player->files = &played;
            return player;
        },
        [](int, int) { return 4; });
    audio.init();
    WordInfoCtrl ctrl(&audio);
    EXPECT_TRUE(ctrl.availableKinds().empty()) << "nothing installed yet";
    EXPECT_FALSE(ctrl.isWordAudioAvailable());

    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(root.installPack(pack, QStringLiteral("1.0.0")))));
    // This test attaches no bindings, so the notice that the content has changed is given by hand
    // once the pack is in.
    mushafcore::WordMeaningPack::instance().contentChanged();
    // The comparison covers order as well as content: meaning comes first, and kinds the pack has
    // no files for are absent.
    EXPECT_EQ(ctrl.availableKinds(), (std::vector{WordInfoKind::meaning, WordInfoKind::recitations}));
    EXPECT_EQ(ctrl.defaultKind(), WordInfoKind::meaning);
    EXPECT_TRUE(ctrl.isWordAudioAvailable());

    const std::optional<QiraatWordInfo> meaning = test::wait(ctrl.getWordInfo(WordInfoKind::meaning, WordRef{1, 2, 1}));
    ASSERT_TRUE(meaning.has_value());
    EXPECT_EQ(meaning->word, QStringLiteral("ٱلْحَمْدُ"));
    EXPECT_EQ(meaning->content, QStringLiteral("الثناء على الله"));
    EXPECT_FALSE(meaning->hasKhilaf);
    // The synchronous getter returns no task to wait on, so the readings of surah 1 are loaded
    // beforehand.
    test::wait(ctrl.prewarmRecitationsSurahs({1}));
    ASSERT_TRUE(ctrl.getRecitationsInfoSync(WordRef{1, 2, 1}).has_value());
    EXPECT_TRUE(ctrl.getRecitationsInfoSync(WordRef{1, 2, 1})->hasKhilaf);
    // The pack holds nothing for this kind, and the answer is an empty optional rather than an
    // exception.
    EXPECT_FALSE(test::wait(ctrl.getWordInfo(WordInfoKind::tasreef, WordRef{1, 2, 1})).has_value());

    // The clip is played from the installed file itself.
    test::wait(ctrl.playWordAudio(WordRef{1, 2, 1}));
    ASSERT_EQ(played.size(), 1);
    QFile file(played.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << played.front().toStdString();
    EXPECT_EQ(file.readAll(), clip);
    EXPECT_EQ(audio.currentWord.get(), (WordRef{1, 2, 1}));
    // Words of the ayah without clips are left out; no offline notice with a pack installed.
    int offline = 0;
    audio.onOffline = [&offline] { ++offline; };
    // Word 3 is only the way into the ayah and has no clip. The queue comes out as word 1 alone,
    // and the recorded list still has one entry because the player's list is replaced, not
    // extended.
    test::wait(ctrl.playAyahWordsAudio(WordRef{1, 2, 3}));
    EXPECT_EQ(played.size(), 1);
    EXPECT_EQ(audio.queue(), (std::vector<WordRef>{{1, 2, 1}}));
    EXPECT_EQ(offline, 0);
}

// The ten readings' colours as a reader meets them: a signed word-information
// pack installed, the mushaf screen open on a page, and the switch of the reader
// settings, opened with Ctrl+comma, turned on with a click.
class RecitationColoursTest : public mushafcore::test::GeneratedReaderFixture {
protected:
    // Order matters here: the base fixture and the reader come first, then the shared instances
    // that the screen will look up, and the language last.
    void SetUp() override
    {
        GeneratedReaderFixture::SetUp();
        ZorvaFonts::registerPackaged();
        mushafcore::ReaderIcons::setMaterialFolder(::test::buildDir() + u"/npm/node_modules/@material-design-icons/svg/round"_qs);
        // With animations off, clicks and grabbed pictures do not meet a widget halfway through a
        // movement.
        mushafcore::ReaderMotion::setAnimationsDisabled(true);
        loadReader();
        // A fatal failure inside loadReader returns only from that function, so it is checked here
        // before m_ctrl is used.
        if (HasFatalFailure())
            return;
        // The page flow is set before the next line, which moves m_ctrl into the shared instance
        // and leaves nothing here to call.
        m_ctrl->setPageFlow(mushafcore::PageFlow::horizontal);
        mushafcore::QuranCtrl::installInstance(std::move(m_ctrl));
        // Registers with the shared instance, so it has to follow installInstance.
        mushafcore::QuranAutoScrollReader::registerForReader(mushafcore::QuranCtrl::instance());
        mushafcore::QuranContent::setSource(&m_adapter);
        // The screen gets a clock that moves only when the test advances it, which puts the splash
        // timing under the test's control.
        m_tools.clock = &m_clock;
        m_tools.openReaderSettings = [](QWidget* context, const QString& language) {
            mushafcore::QuranReaderSettings::open(context, language);
        };
        setLanguage(u"en"_qs);
    }
    // Takes things down from the outside in: dialogs, then the window, then the shared controllers
    // they used, then the global settings. Releasing the controllers first would leave live
    // widgets pointing at them.
    void TearDown() override
    {
        // The navigator is still null when a test stopped before calling open().
        if (m_navigator)
            for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_navigator.get()))
                dialog->dismiss();
        m_navigator.reset();
        test::settle();
        // Lets timers due within the next minute of fake time fire now, while the controllers they
        // may use still exist.
        m_clock.advanceAndSettle(std::chrono::minutes(1));
        mushafcore::test::WordInfoCtrlReset::reset();
        mushafcore::AutoScrollCtrl::release();
        mushafcore::QuranCtrl::resetInstance();
        mushafcore::QuranContent::setSource(nullptr);
        // Swatches, language, animations and icon folder are shared by the whole process, so they
        // are put back before the next test runs.
        mushafcore::QuranReaderTheme::instance().setSwatches({});
        setLanguage(u"ar"_qs);
        mushafcore::ReaderMotion::setAnimationsDisabled(false);
        mushafcore::ReaderIcons::setMaterialFolder(QString());
        GeneratedReaderFixture::TearDown();
    }
    // The layout direction is applied last because that call takes no language of its own; the
    // theme has to know the language by then.
    static void setLanguage(const QString& language)
    {
        installAppLocalizations(QLocale(language));
        ZorvaEduTheme::setLanguage(language);
        ZorvaEduTheme::applyLayoutDirection();
    }
    // The readings of one surah, where only `differing` has readings that differ.
    void installReadings(int surah, int ayah, const WordRef& differing, const WordRef& agreeing)
    {
        // Both words go under the same ayah. With word 1 as differing and word 2 as agreeing,
        // has_khilaf is true for word 1 and false for word 2, so the page has one word to colour
        // and one to leave alone.
        Json words = Json::array();
        for (const WordRef& word : {differing, agreeing})
            words.push_back({{"sura_number", surah}, {"sura_name", "placeholder"}, {"aya_number", ayah},
                             {"word_number", word.word}, {"word", "placeholder"}, {"content", "placeholder reading"},
                             {"has_khilaf", word == differing}});
        // The file is a list of ayahs, so even a single ayah is wrapped in an array.
        const Json file = Json::array({Json{{"aya_number", ayah}, {"words", words}}});
        const QList<test::TestPackFile> files{
            {u"word/info/qeraat/%1.json"_qs.arg(surah), QByteArray::fromStdString(file.dump())}};
        ASSERT_TRUE(m_packs.install(u"word.info.readings"_qs, {u"word/info/qeraat"_qs}, files));
    }
    // Opens the screen on a page counted from 1 and returns once the splash is gone. It mixes two
    // kinds of time: real waiting for the pages to attach, and fake time for the splash.
    MushafScreen& open(int page)
    {
        m_navigator = std::make_unique<ZorvaNavigator>();
        m_navigator->resize(1280, 800);
        m_navigator->setHome(new QWidget, u"home"_qs);
        m_navigator->show();
        auto* screen = new MushafScreen({.page = page}, m_tools);
        m_navigator->push(screen, u"mushaf"_qs);
        // EXPECT is used because ASSERT needs a function returning void; after a timeout the
        // function therefore carries on and still returns the screen.
        EXPECT_TRUE(QTest::qWaitFor([] { return mushafcore::QuranCtrl::instance().pagesAttached(); }, 20000));
        // Real waiting alone would not end the splash, since its clock stands still until it is
        // advanced here.
        m_clock.advanceAndSettle(std::chrono::milliseconds(MushafScreen::kSplashDoneAtMs));
        EXPECT_TRUE(QTest::qWaitFor([screen] { return !screen->splash(); }, 20000));
        test::settle();
        return *screen;
    }
    // Finds the view that is both visible and ready, or returns null. Pages count from 1 and view
    // indexes from 0, so page 3 is the view with index 2. Callers look it up afresh after a change
    // instead of keeping an old pointer.
    mushafcore::PageViewBuild* shownPage(int page) const
    {
        for (mushafcore::PageViewBuild* view : m_navigator->findChildren<mushafcore::PageViewBuild*>())
            if (view->pageIndex() == page - 1 && view->isVisible() && view->isReady())
                return view;
        return nullptr;
    }
    // Where a widget shows the recitation red; empty when nowhere.
    static QRect redArea(QWidget* widget) { return widget ? ::test::strongRedArea(widget->grab().toImage()) : QRect(); }

    // Members are destroyed in reverse order: the navigator goes before the clock and the packs,
    // and the adapter, which is built from the pack root, goes before m_packs.
    test::FakeClock m_clock;
    test::SignedPackRoot m_packs;
    QuranContentAdapter m_adapter{m_packs.root()};
    MushafScreen::Tools m_tools;
    std::unique_ptr<ZorvaNavigator> m_navigator;
};

// Follows the switch both ways: no red at first, one red word after it is turned on, none after it
// is turned off.
TEST_F(RecitationColoursTest, TheSwitchColoursTheWordsWhoseReadingsDifferOnThePage)
{
    constexpr int kPage = 3;
    // The page list counts from 0, so page 3 is read at position 2.
    const std::vector<mushafcore::AyahModel>& ayahs = mushafcore::QuranCtrl::instance().state().pages.at(kPage - 1);
    // The test uses the second ayah on the page, so a page with only one must stop here before
    // ayahs[1] is read.
    ASSERT_GE(ayahs.size(), 2u);
    const mushafcore::AyahModel& ayah = ayahs[1];
    const WordRef differing{ayah.surahNumber, ayah.numberInSurah, 1};
    // Installed before the screen opens, so the settings find the readings present when they
    // decide whether to offer the switch.
    installReadings(ayah.surahNumber, ayah.numberInSurah, differing, WordRef{ayah.surahNumber, ayah.numberInSurah, 2});

    MushafScreen& screen = open(kPage);
    ASSERT_TRUE(QTest::qWaitFor([this] { return shownPage(kPage) != nullptr; }, 20000));
    EXPECT_TRUE(redArea(shownPage(kPage)).isEmpty()) << "no red before the switch";

    // Key events go to the focused widget, so the window is made active and the screen focused
    // first; the screen itself receives the key if nothing holds focus.
    QApplication::setActiveWindow(m_navigator.get());
    screen.setFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, Qt::Key_Comma, Qt::ControlModifier);
    test::settle();
    QWidget* row = nullptr;
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_navigator.get()))
        if (!row)
            row = dialog->findChild<QWidget*>(u"tenRecitationsRow"_qs);
    ASSERT_NE(row, nullptr) << "the settings offer the switch once the readings are installed";
    const QString shots = ::test::shotsFolder(u"recitation-colours"_qs);
    row->grab().save(QDir(shots).filePath(u"switch-en.png"_qs));
    QAbstractButton* toggle = row->findChild<QAbstractButton*>();
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    test::settle();
    // Checked before looking at any pixels, so that a switch that did not take effect is told
    // apart from a page that was not redrawn.
    ASSERT_TRUE(mushafcore::WordInfoCtrl::instance().isTenRecitations());
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_navigator.get()))
        dialog->dismiss();
    test::settle();

    // The surah's readings load after the page is drawn, and the page is drawn again with them.
    QRect red;
    // Every poll looks the page up again, because the redraw may bring another view. While no view
    // is ready the area is empty and polling goes on; the last area found stays in red for the
    // size checks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !(red = redArea(shownPage(kPage))).isEmpty(); }, 20000))
        << "the differing word never turned red on the page";
    mushafcore::PageViewBuild* page = shownPage(kPage);
    ASSERT_NE(page, nullptr);
    // Bounds the red area to a word's size: on a page 800 wide and 1200 high it must be narrower
    // than 200 and lower than 150.
    EXPECT_LT(red.width(), page->width() / 4) << "one word is red, not a line";
    EXPECT_LT(red.height(), page->height() / 8);
    page->grab().save(QDir(shots).filePath(u"page.png"_qs));

    // Off again: no red anywhere.
    m_tools.openReaderSettings(&screen, u"en"_qs);
    test::settle();
    for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_navigator.get()))
        if (QWidget* again = dialog->findChild<QWidget*>(u"tenRecitationsRow"_qs))
            if (QAbstractButton* off = again->findChild<QAbstractButton*>())
                QTest::mouseClick(off, Qt::LeftButton, {}, off->rect().center());
    test::settle();
    // Also covers the search above: had no switch been found and clicked, the mode would still be
    // on and this would fail.
    EXPECT_FALSE(mushafcore::WordInfoCtrl::instance().isTenRecitations());
    EXPECT_TRUE(QTest::qWaitFor([this] { return redArea(shownPage(kPage)).isEmpty(); }, 20000));
}

// The packs the reader settings offer, with the bindings attached as the start-up
// attaches them and the interface's download queue behind the offers (no server:
// nothing is fetched).
class ReaderSettingsOffersTest : public RecitationColoursTest {
protected:
    // The maker is set before the bindings are attached, so whatever first asks for the shared
    // downloads gets the test's queue.
    void SetUp() override
    {
        RecitationColoursTest::SetUp();
        if (HasFatalFailure())
            return;
        // The lambda captures this fixture, so it must not stay registered once the test is over;
        // TearDown clears it.
        SharedContentDownloads::setMaker([this] {
            ContentRoot& root = m_packs.root();
            SharedContentDownloads::Parts parts;
            parts.downloader = std::make_unique<ContentDownloader>(root.paths().downloads, QUrl(), std::chrono::milliseconds(10),
                                                                   &test::directClient, ContentDownloader::FreeBytes{}, m_clock);
            // The queue keeps to the downloader made just before it. That object lives on the
            // heap, so its address stays the same when parts is returned.
            parts.downloads = std::make_unique<ContentDownloads>(root, *parts.downloader,
                                                                 [] { return QStringLiteral("1.0.0"); }, m_clock);
            return parts;
        });
        attachContentPackBindings(&m_packs.root(), &m_packs.registry());
    }
    // The bindings are process-wide while the pack root belongs to this test, so each one is
    // detached before the root is destroyed. Open dialogs are closed first, so no settings row is
    // left showing a detached binding.
    void TearDown() override
    {
        if (m_navigator)
            for (ZorvaDialog* dialog : ZorvaDialog::openOver(m_navigator.get()))
                dialog->dismiss();
        test::settle();
        MushafPrintBinding::instance().detach();
        ThematicMushafBinding::instance().detach();
        WordMeaningBinding::instance().detach();
        WaqfImamsBinding::instance().detach();
        // The binding leaves the shared catalog its root; this test's root goes with the test.
        WaqfImamsCatalog::instance().setContentRoot(nullptr);
        AsbabReaderBinding::instance().detach();
        RecitationColoursTest::TearDown();
        // Cleared after the base teardown, when the window and its download buttons are gone.
        SharedContentDownloads::setMaker({});
    }
    // The settings as Ctrl+comma opens them over the reader.
    QWidget* openSettings(MushafScreen& screen)
    {
        QApplication::setActiveWindow(m_navigator.get());
        screen.setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &screen, Qt::Key_Comma,
                        Qt::ControlModifier);
        test::settle();
        const QList<ZorvaDialog*> open = ZorvaDialog::openOver(m_navigator.get());
        // Anything other than exactly one open dialog gives null, so an unexpected second dialog
        // fails the caller's check as surely as a missing one.
        return open.size() == 1 ? open.first() : nullptr;
    }
};

// Looks at one row in its state before installation: the row is visible, has no switch, and holds
// a single download button for the right pack.
TEST_F(ReaderSettingsOffersTest, WithoutTheThematicPackItsRowOffersItsDownload)
{
    // States the starting point: were the pack already installed, the checks below would be
    // testing a different state of the row.
    ASSERT_FALSE(m_packs.registry().packById(ThematicMushafBinding::kPackId).has_value());
    MushafScreen& screen = open(3);
    QWidget* settings = openSettings(screen);
    ASSERT_NE(settings, nullptr);
    auto* row = settings->findChild<QWidget*>(u"thematicControl"_qs);
    ASSERT_NE(row, nullptr) << "the thematic row is missing while its pack is not installed";
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->findChild<QAbstractButton*>(u"thematicSwitch"_qs), nullptr) << "nothing to switch on yet";
    const QList<PackDownloadButton*> offers = row->findChildren<PackDownloadButton*>();
    // The count is asserted before front() is called, which is not allowed on an empty list.
    ASSERT_EQ(offers.size(), 1);
    EXPECT_EQ(offers.front()->packId(), ThematicMushafBinding::kPackId);
    EXPECT_EQ(offers.front()->mode(), u"download");
    ASSERT_NE(offers.front()->actionButton(), nullptr);
    EXPECT_TRUE(offers.front()->actionButton()->isVisible());
}

} // namespace
} // namespace zorva
