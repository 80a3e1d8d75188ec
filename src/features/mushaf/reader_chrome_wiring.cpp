/*
 * Fills the callback slots through which the reader library and the screens reach each other, so
 * that pieces with no direct link can open one another. A lambda stored here runs later, when its
 * slot is called, and looks up singletons, the active profile or the clock at that moment. Some
 * slots are static hooks shared by the whole process; others sit in service bundles that are built
 * locally and then handed down from the root widget. The attach functions at the end connect the
 * pack-backed bindings to the content root and the registry, passing over bindings whose required
 * pointer is null.
 */
#include "features/mushaf/reader_chrome_wiring.h"

#include "base/async.h"
#include "features/asbab/asbab_reader_binding.h"
#include "features/ayah_notes/ayah_notes_screen.h"
#include "features/mushaf/content_pack_bindings.h"
#include "features/mushaf/image_edition_reader.h"
#include "features/mushaf/mushaf_print_control.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/mushaf_source.h"
#include "features/mushaf/quran_entry_screen.h"
#include "features/mushaf/reading_log.h"
#include "features/mushaf/text_edition_reader.h"
#include "features/mushaf/waqf_imams_binding.h"
#include "features/listening/sleep_timer_button.h"
#include "features/mistakes/word_mistakes_service.h"
#include "features/tasmee/tasmee_bar.h"
#include "features/tasmee/tasmee_reader.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/tasmee/tasmee_store.h"
#include "services/key_value_box.h"
#include "services/sleep_timer.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"

#include "mushafcore/bookmarks_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/thematic_mushaf.h"
#include "mushafcore/ui/bookmarks_tab.h"
#include "mushafcore/ui/reader_settings_window.h"
#include "mushafcore/ui/reader_tools_sheet.h"
#include "mushafcore/ui/surah_info_window.h"
#include "mushafcore/ui/tajweed_menu_widget.h"
#include "mushafcore/ui/thematic_window.h"
#include "mushafcore/ui/tool_widgets.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "mushafcore/tafsir_ctrl.h"
#include "features/qiyam/qiyam_mushaf_screen.h"
#include "widgets/handed_down.h"

#include <QPointer>

namespace zorva {

namespace {

// The writes a kept place started, in the order they were queued: the reading
// log's, then the profile's copy of the page, then the reader's box. Each is
// awaited though an earlier one failed.
QCoro::Task<> readerPlaceWrittenAtQuit(ProfileManager& profiles, KeyValueBox* readerBox)
{
    // A failure of the reading log is kept here rather than thrown at once, so the profile's
    // writes are still awaited before the caller hears of it. If both blocks fail, the second
    // exception replaces the first.
    std::exception_ptr failure;
    try {
        QCoro::Task<> log = ReadingLog::flushAll(profiles);
        co_await std::move(log);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        QCoro::Task<> sections = profiles.writesSettled();
        co_await std::move(sections);
        // The box is optional: with a null pointer or a closed box the wait ends after the
        // profile's writes.
        if (readerBox && readerBox->isOpen()) {
            QCoro::Task<> box = readerBox->flush();
            co_await std::move(box);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

// Only stores callbacks in the library's shared services; none of them runs here. They capture
// nothing, so no lifetime ties them to this call.
void wireReaderNeighbours()
{
    using namespace mushafcore;
    QuranLibrary::Services& neighbours = QuranLibrary::services();
    // The flag tells the two bookmark loads apart: false comes without groups, true comes with the
    // account's groups to apply.
    neighbours.loadBookmarks = [] { BookmarksCtrl::instance().initBookmarks(false); };
    neighbours.applyAccountBookmarks = [](const BookmarkGroups& groups) {
        BookmarksCtrl::instance().initBookmarks(true, groups);
    };
    neighbours.wordMeaningContentChanged = [] { WordMeaningPack::instance().contentChanged(); };
    neighbours.initWordAudio = [] { WordAudioService::instance().init(); };
    neighbours.initTafsir = [] {
        // The first-run tafsir follows the interface language, not the machine's locale:
        // an Arabic reader opens on the Arabic tafsir.
        TafsirCtrl& tafsir = TafsirCtrl::instance();
        // The language is set before onInit(), which would otherwise start without it. The task
        // goes back to the caller, who has to await it before counting on the tafsir.
        tafsir.setUiLanguageCode(AppLocalizations::of().isEnglish() ? u"en"_qs : u"ar"_qs);
        return tafsir.onInit();
    };
    neighbours.loadThematic = [] {
        // Attached first, so that load() runs with the controller already in place.
        ThematicMushaf::instance().attach(QuranCtrl::instance());
        ThematicMushaf::instance().load();
    };
}

// The screen callbacks hold `profiles` and `clock` by reference and `readerBox` as a plain
// pointer, so these must outlive the screens that can still call them.
void wireReaderChrome(ProfileManager& profiles, Clock& clock, ContentRoot* contentRoot, QWidget& root,
                      AppExitTasks* exitTasks, KeyValueBox* readerBox)
{
    using namespace mushafcore;

    // The readers of the other editions.
    QuranEntryServices entry;
    entry.root = contentRoot;
    entry.profiles = &profiles;
    entry.openQiyam = [](QWidget* context) { return openQiyamMushaf(context, std::nullopt); };
    // Inside this lambda and the next, `root` is the content root given by the caller and hides
    // the widget of the same name. The screen is created without a parent, so the caller has to
    // place it.
    entry.makeImageReader = [&profiles](const MushafEdition& edition, const ContentRoot& root,
                                                            int page) -> QWidget* {
        return new ImageEditionReaderScreen(std::make_shared<ImageMushafSource>(edition, root), page, &profiles);
    };
    entry.makeTextReader = [&profiles](const MushafEdition& edition, const ContentRoot& root,
                                                           int page) -> QWidget* {
        return new TextEditionReaderScreen(TextMushafSource(edition, root), page, profiles);
    };

    QuranReaderTools::bookmarksBody() = [](const QString& languageCode, bool isDark, QWidget* parent) -> QWidget* {
        auto* tab = new BookmarksTab(languageCode, isDark, parent);
        // A card jumps to its page: the sheet gets out of the way first.
        QObject::connect(tab, &BookmarksTab::closeRequested, tab, [tab] { tools::closeToolSheet(tab); });
        return tab;
    };
    QuranReaderTools::thematicOpener() = [](QWidget* context, bool isDark, const QString& languageCode) {
        openThematicWindow(context, isDark, languageCode);
    };

    // A surah's window asked for by a banner that is gone by then opens over the
    // application's window instead of not at all.
    SurahInfoExtension::navigatorContext() = [window = QPointer<QWidget>(&root)]() -> QWidget* { return window.data(); };

    // These hooks are reached statically and can outlast this call, so the lambdas put in them
    // capture nothing from it.
    ReaderSettingsHooks& settings = QuranReaderSettings::hooks();
    settings.openBookmarks = [](QWidget* host, bool isDark, const QString& languageCode) {
        openReaderTool(host, isDark, ToolKind::bookmarks, languageCode);
    };
    settings.openTajweedLegend = [](QWidget* host, bool isDark, const QString& languageCode) {
        openTajweedLegend(host, isDark, languageCode, &QuranCtrl::instance());
    };
    settings.printControl = [](const QColor& accent, const QColor& ink, const QString&, QWidget* parent) -> QWidget* {
        return new MushafPrintControl(accent, ink, parent);
    };

    MushafScreen::Tools screen;
    screen.openSearch = &QuranReaderTools::openSearch;
    screen.openIndex = &QuranReaderTools::openIndex;
    screen.openBookmarks = &QuranReaderTools::openBookmarks;
    screen.openGoToPage = &QuranReaderTools::openGoToPage;
    screen.openThematic = &QuranReaderTools::openThematic;
    screen.openNotes = [](QWidget* context, const QString&) {
        fireAndForget(AyahNotesScreen::open(context), QStringLiteral("ayah notes: open screen"));
    };
    // Stored as a question rather than a value: the state can change after the wiring, and each
    // call reads the current one. sleepTimerRunning works the same way.
    screen.thematicActive = [] { return ThematicMushaf::instance().isActive(); };
    screen.openReaderSettings = [](QWidget* context, const QString& languageCode) {
        QuranReaderSettings::open(context, languageCode);
    };
    screen.openSleepTimer = [](QWidget* context, const QString&) {
        fireAndForget(showSleepTimer(context), QStringLiteral("sleep timer"));
    };
    screen.sleepTimerRunning = [] { return SleepTimer::instance().isRunning(); };
    screen.profiles = &profiles;
    screen.clock = &clock;
    screen.exitTasks = exitTasks;
    // Each call makes a new task, so the waiting starts at quit and not at wiring time.
    screen.placeWritten = [&profiles, readerBox] { return readerPlaceWrittenAtQuit(profiles, readerBox); };
    screen.recordReading = [&profiles, &clock](const std::vector<int>& pages) {
        // Looked up on each call, so after a profile switch the pages count for the new profile.
        // With no active profile they are dropped, as there is no id to record them under.
        const std::optional<QString> profile = profiles.activeId();
        if (!profile)
            return;
        // Copies the pages in order and keeps duplicates: {4, 5, 5} stays three entries.
        QList<int> shown(pages.begin(), pages.end());
        // clock.now() is evaluated as the call is made, so the entry carries the time of the
        // report even if the write finishes later.
        fireAndForget(ReadingLog::record(profiles, *profile, clock.now(), std::move(shown)),
                      QStringLiteral("reading log"));
    };

    screen.tasmeePageRead = [&profiles] { return TasmeeStore::pageRead(profiles); };
    screen.tasmeeRecordPage = [&profiles](int page) {
        fireAndForget(TasmeeStore::recordPage(profiles, page), QStringLiteral("[tasmee] record page"));
    };
    // Builds a new set of services for each bar, because the set is moved into the bar. The tasmee
    // reader goes in as a unique_ptr, so it belongs to that bar alone.
    screen.tasmeeBar = [&profiles, &clock](QWidget* parent, const QColor& foreground, const QColor& background) -> QWidget* {
        TasmeeBarServices services;
        services.profiles = &profiles;
        services.clock = &clock;
        services.markMistake = [](WordRef word) { return WordMistakes::instance().markMistake(word); };
        services.makeRecorder = tasmeeAudioRecorders(clock, VoiceTakeDevices::desktop());
        services.openLog = [&profiles](QWidget* context) { return openTasmeeLog(context, tasmeeScreenServices(profiles)); };
        return new TasmeeBar(std::make_unique<QuranTasmeeReader>(QuranLibrary::quranCtrl()), std::move(services),
                             foreground, background, parent);
    };

    // Both bundles are moved from here, so each slot has to be filled above; a later assignment
    // would not reach the screens.
    new HandedDown<MushafScreen::Tools>(std::move(screen), &root);
    new HandedDown<QuranEntryServices>(std::move(entry), &root);
}

// Either pointer may be null. With only a content root, the first two bindings attach; with only a
// registry, the prints and word meanings do; with neither, nothing happens.
void attachContentPackBindings(ContentRoot* contentRoot, ContentRegistry* registry)
{
    // The imams' stops fill their ayah-menu row once the content root exists, and
    // so do the occasions of revelation.
    if (contentRoot) {
        WaqfImamsBinding::instance().attach(contentRoot, registry);
        AsbabReaderBinding::instance().attach(contentRoot);
    }
    // Without content packs the pack-backed features simply offer nothing.
    if (registry) {
        // The print binding takes the content root as a pointer and gets it even when null. The
        // thematic binding takes a reference, hence its own check.
        MushafPrintBinding::instance().attach(contentRoot, *registry);
        if (contentRoot)
            ThematicMushafBinding::instance().attach(*contentRoot, *registry);
        WordMeaningBinding::instance().attach(*registry);
    }
}

// A null registry leaves the tafsir packs unattached.
void attachTafsirPacks(ContentRegistry* registry)
{
    if (registry)
        TafsirPacksBinding::instance().attach(*registry);
}

} // namespace zorva
