/*
 * Runs the three bindings and checks what arrives on the reader's side: slots filled, stream
 * sources plugged in, notices worded. Typically a test attaches a binding, then acts as the reader
 * would, through ReciterPacks, ReciterStreams or a WordAudioService, and reads the result from a
 * notice bar or window. The first two hosts, PublishedReciters::app() and the installed language
 * are shared by the whole process, so the fixture puts state back after each test. The stream and
 * word bindings are built locally with test options, while the packs binding is the process's own
 * instance and has to be detached.
 */
#include "features/audio/reciter_bindings.h"

#include "content/content_registry.h"
#include "content/stream/published_reciters.h"
#include "content/stream/recitation_stream.h"
#include "content/stream/reciter_shelf.h"
#include "features/downloads/pack_download_button.h"
#include "l10n/app_localizations.h"
#include "support/http_test_server.h"
#include "support/notice_window.h"
#include "support/pack_builder.h"
#include "utils/json.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "widgets/notice_bar.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/surah_audio_storage.h"
#include "mushafcore/stitched_clip_cache.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/testing/reciter_state.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;
using mushafcore::ReciterStreamNotice;

// Members are destroyed after TearDown has run, so the detach there still finds the stitched cache
// and its folder alive. m_stitched is built from m_temp's path and has to stay declared after it.
class ReciterBindingsTest : public ::testing::Test {
protected:
    // The packs binding outlives the test, so without the detach its functions would stay in the
    // reader's slots for the next one. The published reciters and the language are reset for the
    // same reason.
    void TearDown() override
    {
        ReciterPacksBinding::instance().detach();
        PublishedReciters::app() = PublishedReciters();
        installAppLocalizations(QLocale(QStringLiteral("ar")));
    }
    // The last field answers for the packs binding, so notice wording can be tested without
    // placing a pack. The fields are given by position and must follow the order in
    // StreamBindingOptions.
    StreamBindingOptions options(bool reciterInstalled = true) const
    {
        return StreamBindingOptions{m_temp.path(), &test::directClient, nullptr, QStringLiteral("https://w.test/"),
                                    [reciterInstalled] { return reciterInstalled; }};
    }

    mushafcore::test::ReciterStateGuard m_state;
    test::TempDir m_temp;
    // The stitched clips a change of installed reciters empties: this test's, not the machine's.
    mushafcore::StitchedClipCache m_stitched{m_temp.path()};
    NoticeBar m_bar;
    Messenger m_messenger = [this]() -> NoticeHost* { return &m_bar; };
};

// Positions 0 to 3 are used in these tests, so the built-in list must hold at least four surah
// readers.
const ReaderInfo& surahReader(int position)
{
    return mushafcore::ReadersConstants::builtInSurahReaders().at(position);
}

} // namespace

TEST_F(ReciterBindingsTest, PackIdsNameKindAndFolder)
{
    const ReaderInfo& reader = surahReader(0);
    EXPECT_EQ(ReciterPacksBinding::packIdOf(ReciterKind::surah, reader), QStringLiteral("reciter.surah.") + reader.readerNamePath);
    EXPECT_EQ(ReciterPacksBinding::packIdOf(ReciterKind::ayah, reader), QStringLiteral("reciter.ayah.") + reader.readerNamePath);
}

TEST_F(ReciterBindingsTest, ThePackBindingFillsTheReadersSlotsAndFollowsTheRegistry)
{
    ContentRegistry registry(ContentPaths::under(m_temp.path(QStringLiteral("user")), m_temp.path(QStringLiteral("machine"))));
    const ReaderInfo& misfiledReader = surahReader(1);
    // Surah 9 is misfiled for one reader only; the checks below vary first the surah, then the
    // reader, to show that both must match.
    const ReciterShelf shelf(StreamHosts::under(QUrl(QStringLiteral("https://s.test/"))),
                             {{misfiledReader.readerNamePath, {9}}});
    ReciterPacksBinding& binding = ReciterPacksBinding::instance();
    // Set before attach, so that the registry changes that follow work on this test's cache.
    mushafcore::ReciterPacks::instance().stitchedCache = &m_stitched;
    binding.setShelf(&shelf);
    binding.attach(registry);
    // The shelf is taken back straight after attach, yet the checks below still get its answers:
    // the shelf in place when attach runs is the one that counts.
    binding.setShelf(nullptr);
    mushafcore::ReciterPacks& packs = mushafcore::ReciterPacks::instance();
    ASSERT_TRUE(packs.downloadControl);
    EXPECT_TRUE(packs.isMisfiled(misfiledReader, 9));
    EXPECT_FALSE(packs.isMisfiled(misfiledReader, 8));
    EXPECT_FALSE(packs.isMisfiled(surahReader(2), 9));

    // A download button for a built-in reciter's pack, an empty view for a published one.
    QWidget context;
    QWidget* control = packs.downloadControl(&context, ReciterKind::surah, surahReader(3));
    auto* button = qobject_cast<PackDownloadButton*>(control);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->packId(), QStringLiteral("reciter.surah.") + surahReader(3).readerNamePath);
    // This matches the bare folder name of the reader below, without the prefix that a pack id
    // carries.
    PublishedReciters::app().knows = [](const QString& id) { return id == u"feed_reciter"; };
    const ReaderInfo published{65, QStringLiteral("قارئ منشور"), QStringLiteral("feed_reciter"), std::nullopt};
    QWidget* empty = packs.downloadControl(&context, ReciterKind::ayah, published);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(qobject_cast<PackDownloadButton*>(empty), nullptr);
    EXPECT_TRUE(empty->children().isEmpty());

    // Every change of the registry reaches the controller.
    mushafcore::ReaderValue<int> surahIndex, ayahIndex;
    mushafcore::SurahAudioStorage storage(surahIndex, ayahIndex);
    storage.registerAsController();
    // The spy and the registration come before the scan; a spy created later would miss the
    // signal.
    QSignalSpy refreshes(&storage, &mushafcore::SurahAudioStorage::rebuildRequested);
    test::wait(registry.scan());
    EXPECT_EQ(refreshes.size(), 1);

    // Only a pack holding an ayah or surah reciter counts as an installed reciter.
    EXPECT_FALSE(binding.anyInstalled());
    // Makes a pack look installed without a download: creates its folder, marks it with a
    // generated manifest, then scans so that the registry learns of it.
    const auto place = [&registry](const QString& id, const QStringList& provides) {
        const QString folder = QDir(registry.paths().packs).filePath(id);
        QDir().mkpath(folder);
        ContentRegistry::markInstalled(folder,
                                       PackManifest::fromBytes(jsonBytes(test::manifestJson(id, QStringLiteral("1.0.0"), provides, {}))));
        test::wait(registry.scan());
    };
    // The audio/reciterx entry is a near miss: it lies under audio/ and has "reciter" in its name,
    // but is not under audio/surah/ as the next pack's entry is.
    place(QStringLiteral("tafsir.x"), {QStringLiteral("tafsir/x"), QStringLiteral("audio/reciterx")});
    EXPECT_FALSE(binding.anyInstalled());
    place(QStringLiteral("reciter.surah.x"), {QStringLiteral("audio/surah/x")});
    EXPECT_TRUE(binding.anyInstalled());
    // Drops the signals from the scans in place(), so the zero expected after detaching counts the
    // last scan alone.
    refreshes.clear();

    // Detaching leaves a slot that someone else filled since.
    packs.downloadControl = [](QWidget*, ReciterKind, const ReaderInfo&) -> QWidget* { return nullptr; };
    binding.detach();
    EXPECT_TRUE(packs.downloadControl);
    // This slot still held the binding's own function, so it is emptied, unlike the replaced one
    // above.
    EXPECT_FALSE(packs.misfiledSurah);
    test::wait(registry.scan());
    EXPECT_EQ(refreshes.size(), 0) << "no longer listening";
    // The pack marked above is still on disk and was just scanned again, so the false comes from
    // the detachment alone.
    EXPECT_FALSE(binding.anyInstalled()) << "detached";
}

// Notices are sent through the reader's ReciterStreams, not through the binding, so the wiring
// made by attach is covered too.
TEST_F(ReciterBindingsTest, TheStreamBindingKeepsOneSourceAndShowsTheNotices)
{
    ReciterStreamsBinding binding(options());
    mushafcore::ReciterStreams& streams = mushafcore::ReciterStreams::instance();
    binding.attach(m_messenger);
    ASSERT_NE(binding.source(), nullptr);
    EXPECT_EQ(streams.source(), binding.source());
    EXPECT_EQ(binding.cache()->folderName(), QStringLiteral("zorva_recitation_stream"));
    EXPECT_EQ(binding.cache()->byteLimit(), 536870912);
    EXPECT_EQ(binding.cache()->parallelLimit(), 4);
    RecitationStream* first = binding.source();
    binding.attach(m_messenger);
    EXPECT_EQ(binding.source(), first) << "a second attach keeps the source and its cache";
    EXPECT_TRUE(streams.streams(ReciterKind::surah, surahReader(0)));

    // The order matters: cases[3], the Arabic lost connection, is read again after the loop, while
    // Arabic is still the installed language.
    const std::tuple<const char*, ReciterStreamNotice, QString> cases[] = {
        {"en", ReciterStreamNotice::offline,
         QStringLiteral("No internet connection. This reciter plays over the internet — download it to listen offline.")},
        {"en", ReciterStreamNotice::connectionLost,
         QStringLiteral("The internet connection was lost, so the recitation stopped. Press ▶ to carry on once it is back.")},
        {"ar", ReciterStreamNotice::offline,
         QStringLiteral("لا يوجد اتصال بالإنترنت. هذا القارئ يُستمَع إليه عبر الإنترنت — نزّله ليعمل دون اتصال.")},
        {"ar", ReciterStreamNotice::connectionLost,
         QStringLiteral("انقطع الاتصال بالإنترنت فتوقّفت التلاوة. اضغط ▶ للمتابعة حين يعود الاتصال.")},
    };
    for (const auto& [language, notice, text] : cases) {
        // The language changes after attach, so the text has to be chosen when the notice is
        // shown.
        installAppLocalizations(QLocale(QString::fromLatin1(language)));
        streams.notify(notice);
        EXPECT_TRUE(m_bar.isShowingNotice());
        EXPECT_EQ(m_bar.currentText(), text) << language;
    }
    // Two in a row: only the second is on show.
    streams.notify(ReciterStreamNotice::offline);
    streams.notify(ReciterStreamNotice::connectionLost);
    EXPECT_EQ(m_bar.currentText(), std::get<2>(cases[3]));

    int refreshed = 0;
    // Set after attach: the count can reach 1 only if the binding looks this function up at the
    // time of the call.
    PublishedReciters::app().refresh = [&refreshed] { ++refreshed; };
    ASSERT_TRUE(streams.onRefresh);
    streams.onRefresh();
    EXPECT_EQ(refreshed, 1);
}

TEST_F(ReciterBindingsTest, OfflineWithNoReciterInstalledSaysHowToInstallOne)
{
    ReciterStreamsBinding binding(options(false));
    mushafcore::ReciterStreams& streams = mushafcore::ReciterStreams::instance();
    binding.attach(m_messenger);
    const std::tuple<const char*, ReciterStreamNotice, QString> cases[] = {
        {"en", ReciterStreamNotice::offline,
         QStringLiteral("No reciter is installed on this computer, and this one plays over the internet, which can't be "
                        "reached now. Install a reciter from a pack file in Downloadable content to listen without the "
                        "internet.")},
        {"ar", ReciterStreamNotice::offline,
         QStringLiteral("لا يوجد قارئ مثبّت على هذا الجهاز، وهذا القارئ يُستمَع إليه عبر الإنترنت وتعذّر الوصول إليه "
                        "الآن. ثبّت قارئًا من ملف حزمة في «المحتوى القابل للتنزيل» لتستمع دون إنترنت.")},
        // A stream that broke off is still a lost connection.
        {"en", ReciterStreamNotice::connectionLost,
         QStringLiteral("The internet connection was lost, so the recitation stopped. Press ▶ to carry on once it is back.")},
    };
    for (const auto& [language, notice, text] : cases) {
        installAppLocalizations(QLocale(QString::fromLatin1(language)));
        streams.notify(notice);
        EXPECT_EQ(m_bar.currentText(), text) << language;
    }
}

// The notice and the installed flag decide together whether an action is offered: offline leads to
// the packs only when no reciter is installed, unavailable does so in both states.
TEST_F(ReciterBindingsTest, WhatOnlyAReciterPackAnswersLeadsToWhereOneIsInstalled)
{
    struct Case {
        bool installed;
        ReciterStreamNotice notice;
        const char* language;
        const char* text;
        bool leads;
    };
    const Case cases[] = {
        {true, ReciterStreamNotice::unavailable, "en",
         "This reciter is not installed on this computer and cannot be streamed, so nothing can play. Install a "
         "reciter from a pack file in Downloadable content.",
         true},
        {false, ReciterStreamNotice::unavailable, "ar",
         "هذا القارئ غير مثبّت على هذا الجهاز ولا يمكن بثّه، فلا يُشغَّل شيء. ثبّت قارئًا من ملف حزمة في «المحتوى "
         "القابل للتنزيل».",
         true},
        {false, ReciterStreamNotice::offline, "en",
         "No reciter is installed on this computer, and this one plays over the internet, which can't be reached now. "
         "Install a reciter from a pack file in Downloadable content to listen without the internet.",
         true},
        // With a reciter installed, or a stream that broke off, the connection is what is missing.
        {true, ReciterStreamNotice::offline, "en",
         "No internet connection. This reciter plays over the internet — download it to listen offline.", false},
        {false, ReciterStreamNotice::connectionLost, "en",
         "The internet connection was lost, so the recitation stopped. Press ▶ to carry on once it is back.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The window and the counter are declared before the binding, whose functions capture them
        // by reference, so they outlive it. Fresh ones for each case let the checks expect exactly
        // one notice and at most one action.
        test::NoticeWindow window;
        int opened = 0;
        ReciterStreamsBinding binding(options(c.installed));
        binding.attach([&window]() -> NoticeHost* { return &window; }, [&opened] { ++opened; });
        installAppLocalizations(QLocale(QString::fromLatin1(c.language)));
        mushafcore::ReciterStreams::instance().notify(c.notice);
        EXPECT_EQ(window.notices, QStringList{QString::fromUtf8(c.text)});
        // A fatal check, so a missing action ends the test here instead of indexing an empty list
        // below.
        ASSERT_EQ(window.actions.size(), c.leads ? 1 : 0);
        if (c.leads) {
            // The std::string makes this a comparison of text; two bare const char* would compare
            // addresses.
            EXPECT_EQ(window.actions[0].second.label,
                      QString::fromUtf8(c.language == std::string("en") ? "Downloadable content" : "المحتوى القابل للتنزيل"));
            window.actions[0].second.run();
            EXPECT_EQ(opened, 1);
        }
    }
}

// A messenger may return null, and notify must then come back without touching a message area.
TEST_F(ReciterBindingsTest, WithoutAMessageAreaANoticeIsDropped)
{
    ReciterStreamsBinding binding(options());
    binding.attach([]() -> NoticeHost* { return nullptr; });
    mushafcore::ReciterStreams::instance().notify(ReciterStreamNotice::offline);
    EXPECT_FALSE(m_bar.isShowingNotice());
}

TEST_F(ReciterBindingsTest, TheWordBindingPlugsItsStreamAndOfflineNoticeIntoWordAudio)
{
    mushafcore::WordAudioService words;
    WordAudioStreamBinding binding(options());
    // The service is declared before the binding and so outlives it; passing it in keeps the
    // process's own word audio out of the test.
    binding.attach(m_messenger, &words);
    ASSERT_NE(binding.stream(), nullptr);
    EXPECT_EQ(words.streamSource, binding.stream());
    EXPECT_TRUE(words.isAvailable());
    EXPECT_EQ(binding.cache()->folderName(), QStringLiteral("zorva_word_stream"));
    EXPECT_EQ(binding.cache()->byteLimit(), 67108864);
    EXPECT_EQ(binding.cache()->parallelLimit(), 6);
    WordAudioStream* first = binding.stream();
    binding.attach(m_messenger, &words);
    EXPECT_EQ(binding.stream(), first);

    installAppLocalizations(QLocale(QStringLiteral("en")));
    ASSERT_TRUE(words.onOffline);
    // Two calls in a row are allowed and leave the same text on show.
    words.onOffline();
    words.onOffline();
    EXPECT_EQ(m_bar.currentText(), QStringLiteral("No internet connection. Word-by-word audio plays over the internet."));
    // There is no new attach here, so the next notice has to pick up the changed language by
    // itself.
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    words.onOffline();
    EXPECT_EQ(m_bar.currentText(), QStringLiteral("لا يوجد اتصال بالإنترنت. نطق الكلمات يُستمَع إليه عبر الإنترنت."));
}

} // namespace zorva
