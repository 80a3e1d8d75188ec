#include "app/app_main.h"
#include "app/account_machine_settings.h"
#include "app/account_sections.h"
#include "app/journal_dhikr_link.h"

#include "app/background_mode.h"
#include "app/content_startup.h"
#include "content/feeds/dashboard_reciters.h"
#include "content/feeds/dashboard_sounds.h"
#include "content/feeds/donation_campaign.h"
#include "content/live/account_sync.h"
#include "content/live/notification_sync.h"
#include "content/live/profile_sync.h"
#include "content/live/sync_link.h"
#include "content/live/zorva_accounts.h"
#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/prayer_card.h"
#include "app/keep_running_choice.h"
#include "app/reminders/in_app_reminders.h"
#include "app/reminders/journal_reminder_source.h"
#include "features/quran_voice_search/voice_search_window.h"
#include "features/ayah_notes/ayah_notes_binding.h"
#include "content/feeds/video_backgrounds.h"
#include "features/ayah_video/ayah_video_feed_backgrounds.h"
#include "features/ayah_video/ayah_video_window.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/device_identity_notice.h"
#include "features/tadabbur/tadabbur_binding.h"
#include "features/mutashabihat/mutashabihat_binding.h"
#include "features/tajweed/tajweed_lessons_binding.h"
#include "features/journal/personal_journal_store.h"
#include "features/mistakes/word_mistakes_service.h"
#include "app/startup.h"
#include "app/startup_context.h"
#include "app/startup_report.h"
#include "app/window_lifecycle.h"
#include "app/zorva_edu_app.h"
#include "base/async.h"
#include "features/downloads/downloads_screen.h"
#include "base/log.h"
#include "base/private_files.h"
#include "base/timer_sleeps.h"
#include "utils/app_version.h"
#include "content/content_key.h"
#include "content/content_paths.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/content_watch.h"
#include "content/download/content_downloads.h"
#include "content/download/download_source.h"
#include "content/download/shared_content_downloads.h"
#include "content/quran_content_adapter.h"
#include "content/update/app_updates.h"
#include "app/reminders/appointment_reminder_source.h"
#include "content/live/announcements_source.h"
#include "features/calendar/hijri_calendar_data.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar_events/appointment_widgets.h"
#include "features/account/account_loss_notice.h"
#include "features/app_update/app_update_window.h"
#include "features/audio/reader_focus.h"
#include "features/audio/reciter_bindings.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_chrome_wiring.h"
#include "features/mushaf/reader_profile_binding.h"
#include "features/mushaf/reading_log.h"
#include "features/notification_center/mac_notice_planner.h"
#include "features/notification_center/notification_preferences.h"
#include "features/notification_center/notification_settings.h"
#include "features/listening/floating_listening_player.h"
#include "features/notification_center/reminder_notice_host.h"
#include "features/notification_center/reminder_scheduler.h"
#include "features/notification_center/reminder_text.h"
#include "features/adhkar/adhkar_screen.h"
#include "features/qiyam/muqantirin_screen.h"
#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_scheduler.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_alerts/prayer_alerts_panel.h"
#include "features/prayer_alerts/prayer_sound_library.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/monthly_prayer_times_screen.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_settings_window.h"
#include "features/prayer_times/prayer_times_image_window.h"
#include "features/prayer_times/prayer_times_service.h"
#include "features/lan/lan_receive_service.h"
#include "features/profile/profile_loss_notices.h"
#include "features/settings/settings_window.h"
#include "l10n/app_localizations.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "platform/desktop_window.h"
#include "platform/disk_space.h"
#include "platform/host_media_session.h"
#include "platform/mac_notification_access.h"
#include "platform/method_channel.h"
#include "profiles/profile_manager.h"
#include "services/app_exit_tasks.h"
#include "services/app_settings.h"
#include "services/sleep_timer.h"
#include "services/key_value_box.h"
#include "services/reader_storage.h"
#include "services/settings_store.h"
#include "features/contests/contest_reminder_source.h"
#include "features/contests/contest_store.h"
#include "features/contests/contests_screen.h"
#include "features/khatmah/khatmah_reminder_source.h"
#include "features/khatmah/khatmah_store.h"
#include "features/library/hadith/hadith_reading_store.h"
#include "features/library/teaching_content_catalog.h"
#include "features/library/teaching_content_screen.h"
#include "features/memorization/memorization_screen.h"
#include "features/mushaf/quran_entry_screen.h"
#include "mushafcore/audio_ctrl.h"
#include "features/tasbih/screens/tasbih_screen.h"
#include "features/worship_tracker/worship_excuse.h"
#include "theme/zorva_fonts.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "widgets/after_first_paint.h"
#include "widgets/handed_down.h"
#include "widgets/motion.h"
#include "widgets/notice_bar.h"
#include "widgets/zorva_navigator.h"

#include <QApplication>
#include <QImageReader>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>
#include <QMessageBox>
#include <QThreadPool>

#include <functional>

namespace zorva {

namespace {

// A coroutine of its own, not a capturing lambda: the lambda may go before the load ends.
QCoro::Task<ReminderContent> reminderContent(const ContentRoot* root)
{
    if (!root)
        co_return ReminderContent{};
    co_return co_await ReminderContent::load(*root);
}

QCoro::Task<HijriCalendarPtr> reminderCalendar(const ContentRoot* root)
{
    if (!root)
        co_return HijriCalendarPtr{};
    co_return co_await HijriCalendarData::load(*root);
}

// What a reminder toast opens, over the root navigator.
void openReminderTarget(const ReminderAction& action)
{
    // The openers look for the navigator above their context: the route on top is inside it.
    ZorvaNavigator* navigator = ZorvaEduApp::navigator();
    QWidget* context = navigator ? navigator->top() : nullptr;
    if (!context)
        return;
    using Target = ReminderAction::Target;
    switch (action.target) {
    case Target::adhkar:
        fireAndForget(openAdhkar(context, action.id, action.index), QStringLiteral("reminders: adhkar"));
        return;
    case Target::rosary:
        fireAndForget(openRosary(context), QStringLiteral("reminders: rosary"));
        return;
    case Target::mushaf:
        fireAndForget(openMushaf(context, action.page), QStringLiteral("reminders: mushaf"));
        return;
    case Target::quranEntry:
        fireAndForget(openQuranEntry(context), QStringLiteral("reminders: quran entry"));
        return;
    case Target::memorizationSchedule:
        fireAndForget(openMemorizationSchedule(context), QStringLiteral("reminders: memorization"));
        return;
    case Target::teachingContent:
        if (const TeachingContentSpec* spec = teachingContentSpec(action.id))
            fireAndForget(openTeachingContent(context, *spec), QStringLiteral("reminders: teaching content"));
        return;
    case Target::contests:
        fireAndForget(openContests(context), QStringLiteral("reminders: contests"));
        return;
    }
}

// Reminders stay silent while the reader recites.
bool reminderRecitationPlaying()
{
    const mushafcore::AudioCtrl* audio = mushafcore::AudioCtrl::instance();
    return audio && audio->state().playing.get();
}

// The top band's cards over the process-wide settings and content.
HomeBandCards homeBandCards(const StartupContext& startup)
{
    return HomeBandCards{
        .prayer =
            [] {
                auto* card = new PrayerCard(PrayerSettings::instance(), PrayerAlertSettings::instance());
                card->setCityPicker([](QWidget* context) { return showCityPicker(context); });
                card->setMonthlyOpener([](QWidget* context) {
                    fireAndForget(openMonthlyPrayerTimes(context), QStringLiteral("monthly prayer times"));
                });
                card->setAlertsOpener([](QWidget* context) {
                    fireAndForget(openPrayerAlerts(context), QStringLiteral("prayer alerts"));
                });
                card->setImageOpener([](QWidget* context, const PrayerData& day, const PrayerPlace& place, QDate date) {
                    fireAndForget(showPrayerTimesImage(context, day, place, date), QStringLiteral("prayer times image"));
                });
                card->setSettingsOpener([](QWidget* context) {
                    fireAndForget(showPrayerSettings(context), QStringLiteral("prayer settings window"));
                });
                return card;
            },
        .calendar =
            [root = startup.contentRoot.get()] {
                // The calendar reads one file, which the program may carry without the library.
                // The card asks at every tick: the watch keeps the answer until content changes.
                std::shared_ptr<ContentWatch> content = root ? std::make_shared<ContentWatch>(*root) : nullptr;
                return new CalendarCard(PrayerSettings::instance(), [content] {
                    return content && content->has(HijriCalendarData::kContentId);
                });
            },
        .moment =
            [] {
                auto* card = new MomentCard;
                card->setMushaf(
                    [](QWidget* context, std::optional<int> page) {
                        fireAndForget(openMushaf(context, page), QStringLiteral("mushaf"));
                    },
                    []() -> std::optional<int> {
                        if (!mushafcore::QuranLibrary::isInitialized())
                            return std::nullopt;
                        const int uq = mushafcore::QuranLibrary::quranCtrl().resolveAyahUq(1, 18);
                        const mushafcore::AyahModel ayah = mushafcore::QuranLibrary::quranCtrl().getAyahByUq(uq);
                        return ayah.number > 0 ? std::optional<int>(ayah.page()) : std::nullopt;
                    });
                card->setAdhkar([](QWidget* context, const QString& setId) {
                    fireAndForget(openAdhkar(context, setId), QStringLiteral("adhkar"));
                });
                card->setCounter([](QWidget* context) { fireAndForget(openRosary(context), QStringLiteral("rosary")); });
                card->setNightPlan(
                    [](QWidget* context) { fireAndForget(openMuqantirin(context), QStringLiteral("muqantirin")); });
                return card;
            },
    };
}

// The root component: the window lifecycle around the application component,
// with the process-wide services it hands down.
QWidget* buildRoot(AppShell& shell, DesktopWindow& desktop, SettingsStore& store, const StartupContext& startup,
                   Clock& clock, QMainWindow& window)
{
    Motion::readDesktopSetting();
    // The reader draws the same Material icons as the application.
    mushafcore::ReaderIcons::setMaterialFolder(ZorvaFonts::defaultNpmDir()
                                               + QStringLiteral("/node_modules/@material-design-icons/svg/round"));
    // The reader package asks its own switch; it follows the desktop's.
    mushafcore::ReaderMotion::setAnimationsDisabled(Motion::instance().reduceMotion());
    QObject::connect(&Motion::instance(), &Observable::changed, &Motion::instance(),
                     [] { mushafcore::ReaderMotion::setAnimationsDisabled(Motion::instance().reduceMotion()); });
    auto* background = new BackgroundMode(shell, clock, &shell);

    auto* keepRunning = new KeepRunningChoice([&store](const QString& key) { return store.readString(key); }, &shell);
    QObject::connect(&store, &SettingsStore::machineWrites, keepRunning, [keepRunning](const QString& key) {
        if (key == KeepRunningChoice::kKey)
            keepRunning->refresh();
    });

    auto* lifecycle = new WindowLifecycle(WindowLifecycle::Services{
        .window = desktop,
        .shell = shell,
        .exitTasks = AppExitTasks::instance(),
        .background = *background,
        .keepRunning = *keepRunning,
        .writeBool = [&store](QString key, bool value) { return store.writeBool(std::move(key), value); },
        .writeDouble = [&store](QString key, double value) { return store.writeDouble(std::move(key), value); },
        .recitation = {}});

    // The download queue is made when a screen first asks for it and goes with the root.
    SharedContentDownloads::setMaker([&clock, &startup] {
        SharedContentDownloads::Parts parts;
        const StartupContext& context = startup;
        if (!context.contentRoot || !context.contentPaths)
            return parts;
        static const DiskSpace space;
        parts.downloader = std::make_unique<ContentDownloader>(
            context.contentPaths->downloads, DownloadSource::root(), std::chrono::seconds(2),
            ContentDownloader::standardClientFactory(), [](QString folder) { return space.freeBytes(std::move(folder)); },
            clock);
        parts.downloads = std::make_unique<ContentDownloads>(*context.contentRoot, *parts.downloader,
                                                             [] { return AppVersion::resolve(); }, clock);
        return parts;
    });
    QObject::connect(lifecycle, &QObject::destroyed, [] { SharedContentDownloads::release(); });

    // The active profile's Shar'i excuse holds back the reminders after the adhan.
    // It and the schedulers below go with the root, once the application component
    // whose hosts use them has gone (see the end).
    auto* excuseWatch = new WorshipExcuseWatch(ProfileManager::instance());
    auto* alertScheduler = new PrayerAlertScheduler(
        PrayerAlertSettings::instance(), PrayerSettings::instance(), clock,
        PrayerAlertScheduler::serviceDays(PrayerTimesService::instance()),
        [excuseWatch](const PrayerAlert& alert) { return excuseWatch->holdsBack(alert); });
    QObject::connect(excuseWatch, &Observable::changed, alertScheduler, &PrayerAlertScheduler::check);

    // Hiding the window while the application keeps running leaves an adhkar set like closing its deck.
    QObject::connect(&background->concealed(), &Observable::changed, &shell, [background] {
        if (background->isConcealed())
            UnfinishedAdhkar::instance().left();
    });

    // The profiles' online account sessions, one object for the root. Dialogs over the
    // window (the profile sign-in, the welcome) find it there; it goes with the root,
    // and disposing it cancels its sessions' sign-ins.
    auto* accounts = new ZorvaAccounts(ProfileManager::instance(), ZorvaSessionServices::standard(), lifecycle);
    new HandedDown<ZorvaAccounts*>(accounts, lifecycle);
    QPointer<QObject> handedToWindow = new HandedDown<ZorvaAccounts*>(accounts, &window);
    QObject::connect(accounts, &QObject::destroyed, [handedToWindow] { delete handedToWindow.data(); });
    // The three syncs, each going with the root. Whole tool-data sections follow each
    // signed-in profile's account by their change times.
    auto* profileSync = new ProfileSync(
        ProfileManager::instance(), [accounts](const QString& id) -> ZorvaAccountSession& { return accounts->of(id); },
        clock, AppExitTasks::instance(), lifecycle);
    // The notification and prayer preferences follow the account signed in on the active profile;
    // after the account's values land, the settings objects read them again.
    auto* notificationSync = new NotificationSync(
        ProfileManager::instance(), [accounts](const QString& id) -> ZorvaAccountSession& { return accounts->of(id); },
        NotificationSync::Services{
            clock, SettingsStore::instance(), AppExitTasks::instance(), NotificationPreferences::section(),
            {
                // The prayer settings first: they read the place at once, while the
                // notification settings wait for the desktop's answer on the login item,
                // which came after the window's first frames, so the home asked for a
                // city that was stored all along.
                [] { return PrayerSettings::instance().load(true); },
                [] { return PrayerAlertSettings::instance().load(); },
                [] { return NotificationSettings::instance().load(); },
                [] { return NotificationSettings::instance().applyAccountStartup(); },
                [] { return NotificationSettings::instance().applyStartupDefault(); },
            }},
        lifecycle);
    notificationSync->start();
    // The account's merged per-field data of the features' sections and the machine's
    // settings follows the active profile.
    auto* accountSync = new AccountSync(
        ProfileManager::instance(), [accounts](const QString& id) -> ZorvaAccountSession& { return accounts->of(id); },
        AccountSync::Services{.clock = clock,
                              .settings = SettingsStore::instance(),
                              .exitTasks = AppExitTasks::instance(),
                              .sections = accountSections(),
                              .machine = std::make_unique<AccountMachineSettings>(SettingsStore::instance(),
                                                                                  AppSettings::instance()),
                              .libraryParts = {}},
        lifecycle);
    // Profile sync holds back, rather than pulls over, what account sync kept marked from a run that ended first.
    linkSyncs(*profileSync, *accountSync);
    profileSync->start();
    accountSync->start();

    // One khatmah store for the whole root: the reminders, the Quran screen's list and the
    // khatmah screens share it, and it goes with the root.
    auto* khatmahStore = new KhatmahStore(ProfileManager::instance(), clock, lifecycle);
    new HandedDown<KhatmahStore*>(khatmahStore, lifecycle);
    new HandedDown<WorshipExcuseWatch*>(excuseWatch, lifecycle);
    auto* khatmahs = new KhatmahReminderSource(*khatmahStore);
    // One contest store for the whole root: the contest screens and the contest
    // reminders follow the active profile's played week through it.
    auto* contestStore = new ContestStore(ProfileManager::instance(), clock,
                                          [] { return PrayerSettings::instance().place(); }, lifecycle);
    new HandedDown<ContestStore*>(contestStore, lifecycle);
    auto* contests = new ContestReminderSource(*contestStore);
    auto* reminderScheduler = new ReminderScheduler(
        ReminderScheduler::Sources{
            NotificationSettings::instance(), PrayerAlertSettings::instance(), PrayerSettings::instance(),
            UnfinishedAdhkar::instance(), *khatmahs, *contests, clock,
            [](const PrayerPlace& place, const QDate& date) {
                const PrayerTimesService& service = PrayerTimesService::instance();
                return service.load(place, QDateTime(date, QTime(12, 0), service.zone()));
            },
            [root = startup.contentRoot.get()] { return reminderContent(root); },
            [root = startup.contentRoot.get()] { return reminderCalendar(root); }});
    // Plans the next day's alerts and reminders with the host, in the interface language.
    auto* noticePlanner = new MacNoticePlanner(MacNotificationAccess::instance(), alertScheduler->upcoming(),
                                               reminderScheduler->upcoming(), clock);
    const auto isFemale = [] {
        const auto profile = ProfileManager::instance().activeProfile();
        return profile && profile->gender == ProfileGender::Female;
    };
    const auto setNoticeTexts = [noticePlanner, &clock, isFemale] {
        const bool female = isFemale();
        noticePlanner->setTexts(
            [](const PrayerAlert& alert) {
                const AppLocalizations& l10n = AppLocalizations::of();
                const PrayerAlertText text = prayerAlertText(l10n, alert, l10n.localeName());
                return NoticeText{text.title, text.body};
            },
            [&clock, female](const PlannedReminder& reminder) {
                const AppLocalizations& l10n = AppLocalizations::of();
                const ReminderText text = reminderText(l10n, reminder.message,
                                                       l10n.localeName() == QLatin1String("ar"), female,
                                                       ReminderTextContext{loadedReaderSurahs(), clock.now()});
                return NoticeText{text.title, text.body};
            });
    };
    setNoticeTexts();
    QObject::connect(&AppSettings::instance(), &Observable::changed, noticePlanner, setNoticeTexts);
    // Only a change of the active profile's gender changes the texts.
    QObject::connect(&ProfileManager::instance(), &Observable::changed, noticePlanner,
                     [setNoticeTexts, isFemale, last = std::make_shared<bool>(isFemale())] {
                         if (isFemale() == *last)
                             return;
                         *last = isFemale();
                         setNoticeTexts();
                     });

    // One journal store for the whole root: its screens, the adhkar deck's saved
    // dhikrs and the in-app reminders share it, and it goes with the root.
    // Its wrong-code count is sealed with the data-protection key (fetched in an
    // earlier step), so an edit of the profile file does not reset the wait.
    JournalCountSealing journalSealing{
        [] { return DataProtection::instance().hasKey(); },
        [](const QByteArray& plain) { return DataProtection::instance().protect(plain, KeySealing::kJournalCountPurpose); },
        [](const QByteArray& blob) -> std::optional<QByteArray> {
            try {
                return DataProtection::instance().unprotect(blob, KeySealing::kJournalCountPurpose);
            } catch (const DataProtectionException&) {
                return std::nullopt;
            }
        }};
    auto* journalStore = new PersonalJournalStore(ProfileManager::instance(), clock, PersonalDuaVault::kIterations,
                                                  std::move(journalSealing), lifecycle);
    new HandedDown<PersonalJournalStore*>(journalStore, lifecycle);
    new HandedDown<DhikrJournal*>(new JournalDhikrLink(*journalStore, lifecycle), lifecycle);
    // Screens that time what the user does (the adhkar deck's advance and play-all,
    // its statistics) run on the root's clock.
    new HandedDown<Clock*>(&clock, lifecycle);
    auto* journalReminders = new JournalReminderSource(*journalStore, lifecycle);
    // One appointments store for the root: the calendar, the appointments screens and the
    // reminders share it.
    auto* appointments =
        new CalendarEventStore(ProfileManager::instance(), clock, AppHijri(PrayerSettings::instance()), lifecycle);
    new HandedDown<CalendarEventStore*>(appointments, lifecycle);
    new HandedDown<CalendarAppointmentHooks>(
        CalendarAppointmentHooks{
            [appointments] { return appointments->isLoaded(); },
            [appointments](const QDate& day) { return appointments->hasAny(day); },
            [appointments](const QDateTime& now, QWidget* parent) {
                return upcomingAppointmentsSection(*appointments, now, parent);
            },
            [appointments](const QDate& day, QWidget* parent) { return dayAppointments(*appointments, day, parent); },
            [](QWidget* context) { fireAndForget(openAppointments(context), QStringLiteral("appointments")); },
            appointments},
        lifecycle);
    auto appointmentSource = std::make_shared<AppointmentReminderSource>(*appointments);
    auto* reminders = new InAppReminders({journalReminders, appointmentSource.get()}, clock, lifecycle);
    // The source lives as long as the reminders that read it.
    QObject::connect(reminders, &QObject::destroyed, [appointmentSource] {});
    ReminderPresenters presenters;
    presenters.journal = [](QWidget* context, QList<std::shared_ptr<const JournalReminder>> due) {
        return presentJournalReminders(context, std::move(due));
    };
    presenters.appointments = [](QWidget* context, QList<std::shared_ptr<const AppointmentReminder>> due) {
        return presentAppointmentReminders(context, std::move(due));
    };
    lifecycle->setChild(new ZorvaEduApp(ZorvaEduApp::Services{
        AppSettings::instance(), shell, desktop, *background, *keepRunning, *reminders, std::move(presenters),
        PrayerSources{PrayerSettings::instance(), PrayerAlertSettings::instance(),
                      [](const PrayerPlace& place, const QDateTime& now) {
                          return PrayerTimesService::instance().load(place, now);
                      },
                      PrayerTimesService::instance().zone()},
        clock, QCoreApplication::applicationFilePath(), [&startup, accounts] { return makeHomeShell(homeBandCards(startup), startup, accounts); },
        &ProfileManager::instance(), [] { return MacNotificationAccess::instance().askIfUndetermined(); },
        PrayerAlertHost::Services{*alertScheduler, PrayerAlertSettings::instance(), shell,
                                  MacNotificationAccess::instance(),
                                  [background](bool hold) { background->holdForAlerts(hold); }},
        [reminderScheduler, &shell, &clock]() -> RootChainLink* {
            return new ReminderNoticeHost(ReminderNoticeHost::Services{
                *reminderScheduler, NotificationSettings::instance(), shell, MacNotificationAccess::instance(), clock,
                &reminderRecitationPlaying,
                [] {
                    const auto profile = ProfileManager::instance().activeProfile();
                    return profile && profile->gender == ProfileGender::Female;
                },
                &loadedReaderSurahs, &openReminderTarget, &AppUpdates::instance(),
                [] {
                    if (ZorvaNavigator* navigator = ZorvaEduApp::navigator())
                        fireAndForget(openAppUpdate(navigator), QStringLiteral("app update"));
                }});
        }}));
    // Released with the root after the application component, whose alert and reminder
    // hosts use them, each before what it reads.
    for (QObject* part : std::initializer_list<QObject*>{noticePlanner, reminderScheduler, khatmahs, contests,
                                                         alertScheduler, excuseWatch})
        part->setParent(lifecycle);
    // A running surah session stays in reach over every screen once the listening screen is closed.
    new FloatingListeningPlayer(FloatingListeningPlayer::Services{.controller = {},
                                                                  .concealed = &background->concealed(),
                                                                  .navigator = [] { return ZorvaEduApp::navigator(); }},
                                lifecycle);
    return lifecycle;
}

} // namespace

std::vector<StartupEntry> startupSequence(AppShell& shell, QMainWindow& window, StartupContext& startup, Clock& clock)
{
    AppShell* const app = &shell;
    std::vector<StartupEntry> steps;
    const auto step = [&steps](const char* name, std::function<QCoro::Task<>()> action) {
        steps.push_back({QString::fromLatin1(name), true, std::move(action)});
    };
    const auto stage = [&steps](const char* name, std::function<QCoro::Task<>()> action) {
        steps.push_back({QString::fromLatin1(name), false, std::move(action)});
    };

    // The sleep timer counts on the application's clock; it lives as long as the process.
    static bool sleepTimerInstalled = false;
    if (!sleepTimerInstalled) {
        sleepTimerInstalled = true;
        SleepTimer::installInstance(new SleepTimer(clock));
    }
    step("shell", [app] { return app->prepare(); });
    step(DataProtection::kStartupStep, [] { return DataProtection::instance().prepare(); });
    step("settings", [] {
        // Made before the load, so a failed load still leaves usable instances.
        SettingsStore::instance();
        return AppSettings::instance().load();
    });
    step("prayer times", [] { return PrayerSettings::instance().load(); });
    step("prayer alerts", [] { return PrayerAlertSettings::instance().load(); });
    step("prayer sounds", [] { return PrayerSoundLibrary::instance().load(); });
    // The kept published sounds, so an alert finds its downloaded file without the network.
    // Then a choice of a sound the kept list withdrew falls back to its default.
    step("dashboard sounds", []() -> QCoro::Task<> {
        QCoro::Task<> restoring = DashboardSounds::instance().restore();
        co_await std::move(restoring);
        QCoro::Task<> forgetting = PrayerAlertSettings::instance().forgetWithdrawnSounds(DashboardSounds::instance());
        co_await std::move(forgetting);
    });
    step("notification center", [app, &clock] {
        // Over the same settings store; the alert master switch follows the notifications' on first run.
        static SettingsStorePrayerStorage notificationStorage(SettingsStore::instance());
        NotificationSettings::installInstance(new NotificationSettings(
            notificationStorage, PrayerAlertSettings::instance(),
            NotificationHostHooks{
                .loginItem = [app]() -> QCoro::Task<NotificationHostHooks::LoginItem> {
                    const StartupRegistration state = co_await app->startupState();
                    co_return NotificationHostHooks::LoginItem{state.enabled, state.machineWide};
                },
                .setLoginItem = [app](bool enabled, bool interactive) { return app->setStartup(enabled, interactive); },
                .storedInAnyScope = [](const QString& key) { return SettingsStore::instance().storedInAnyScope(key); },
                .accountScope = [] { return SettingsStore::instance().boundScopeId(); },
            },
            app));
        // On the root's clock, as the reminders that show its nudge are.
        UnfinishedAdhkar::installInstance(new UnfinishedAdhkar(NotificationSettings::instance(), clock, app));
        return NotificationSettings::instance().load();
    });

    // Not guarded: without its folders the application cannot hold content.
    stage("content", [&startup]() -> QCoro::Task<> {
        const ContentPaths contentPaths = co_await ContentPaths::resolve();
        QCoro::Task<> content =
            startContent(StartupReport::instance(), startup, contentPaths, contentVerificationKey(), LanPaths());
        co_await std::move(content);
    });

    step("profiles", [] {
        // Reading time is credited in memory between page turns; what is held when the
        // application quits is written then, not lost.
        static const char readingLogExit = 0;
        AppExitTasks::instance().setOnQuit(&readingLogExit, [] { return ReadingLog::flushAll(ProfileManager::instance()); });
        return ProfileManager::instance().load();
    });

    // From here on the reader reads its assets and packs through the content root.
    stage("reader content", [&startup, &window]() -> QCoro::Task<> {
        mushafcore::PackagedAssets::setRoot(QString::fromUtf8(buildinfo::packagedAssetsDir()));
        if (startup.contentRoot) {
            startup.quranContent = std::make_unique<QuranContentAdapter>(*startup.contentRoot);
            mushafcore::QuranContent::setSource(startup.quranContent.get());
        }
        // Every screen finds the content root through the window it is shown in.
        new HandedDown<ContentRoot*>(startup.contentRoot.get(), &window);
        co_return;
    });

    step("reader", [app, &startup]() -> QCoro::Task<> {
        // The reader reads large documents at start-up and lets its pages go when it closes.
        mushafcore::QuranLibrary::services().trimMemory = [app] {
            fireAndForget(app->trimMemory(), QStringLiteral("app shell: trimMemory"));
        };
        QCoro::Task<> initializing = ReaderStorage::instance().initialize();
        co_await std::move(initializing);
        if (KeyValueBox* box = ReaderStorage::instance().box()) {
            startup.readerBox = std::make_unique<ReaderBoxAdapter>(*box);
            mushafcore::ReaderBox::setCurrent(startup.readerBox.get());
        }
        // The reader restores its print choice (a switch it may start is not
        // awaited), its model and its stored marks; its neighbours start with it.
        wireReaderNeighbours();
        wireRecitation();
        // What recitation plays shows in the desktop's media session, whose media keys reach it.
        auto* mediaSession = new HostMediaSession(app->channel(), [] {
            if (NoticeHost* host = ZorvaEduApp::messenger())
                host->showNotice(AppLocalizations::of().mediaSessionUnavailable());
        }, app);
        app->setOnMediaCommand([mediaSession](const QVariant& command) { mediaSession->command(command); });
        mushafcore::MediaSessionService::setCurrent(mediaSession);
        QCoro::Task<> reader = mushafcore::QuranLibrary::init();
        co_await std::move(reader);
    });

    // Screens only, and not guarded: the mushaf screen's tools and the other
    // editions reach the user even when the reader could not start.
    stage("reader chrome", [&startup, &window]() -> QCoro::Task<> {
        wireReaderChrome(ProfileManager::instance(), Clock::system(), startup.contentRoot.get(), window,
                         &AppExitTasks::instance(), ReaderStorage::instance().box());
        co_return;
    });

    // The reader's mistake controls show from here on.
    step("word mistakes", [] { return WordMistakes::instance().attach(ProfileManager::instance()); });

    // After the reader's start-up, which empties its account hooks.
    step("reader profile", [] {
        return ReaderProfileBinding::instance().attach(ProfileManager::instance(), SettingsStore::instance());
    });

    // The reader's note dots, ayah-menu rows and search button show from here on.
    step("ayah notes", [] { return AyahNotesBinding::attach(ProfileManager::instance()); });

    // The reader's tadabbur row and the favourites of the active profile, from here on.
    step("tadabbur", [] { return TadabburBinding::attach(ProfileManager::instance()); });
    // The hadith reader keeps each profile's place and saved hadiths from here on.
    step("hadith reading", [] { return HadithReadingStore::instance().attach(ProfileManager::instance()); });
    // This computer's key pair for the classroom's signed files, made on the first run.
    step("device identity", []() -> QCoro::Task<> {
        QCoro::Task<DeviceIdentity> opening = DeviceIdentity::open();
        co_await std::move(opening);
    });

    // The pack-backed features of a reader that has started, in the reader's slots.
    stage("reader bindings", [&startup]() -> QCoro::Task<> {
        // The similar verses' ayah-menu row, when the curated file is there now.
        MutashabihatBinding::instance().attach(startup.contentRoot.get());
        // The search tab's microphone: voice search over the recitation recogniser.
        VoiceSearchBinding::install();
        // The ayah menu's video action, with the renderer present (offered once the
        // window's first frame is out, see appMain); old clips are swept.
        AyahVideoBinding::install(startup.contentRoot.get());
        // Its picker offers the published background videos of the feeds' store.
        static auto* publishedBackgrounds = new AyahVideoFeedBackgrounds(VideoBackgrounds::instance());
        AyahVideoBackgroundFeed::attach(publishedBackgrounds);
        attachContentPackBindings(startup.contentRoot.get(), startup.contentRegistry.get());
        // The reader's reciters learn which recitations are installed.
        if (startup.contentRegistry)
            ReciterPacksBinding::instance().attach(*startup.contentRegistry);
        co_return;
    });
    // The kept published reciters, so the lists and the stream sources know them before any network use.
    step("dashboard reciters", [] {
        DashboardReciters::instance().publish();
        return DashboardReciters::instance().restore();
    });
    // The rest stream through their clip caches, and the user hears when a stream cannot play.
    stage("reciter streams", []() -> QCoro::Task<> {
        const Messenger messenger = []() -> NoticeHost* { return ZorvaEduApp::messenger(); };
        ReciterStreamsBinding::instance().attach(messenger, [] {
            if (ZorvaNavigator* navigator = ZorvaEduApp::navigator())
                fireAndForget(openDownloads(navigator), QStringLiteral("[reciters] downloads screen"));
        });
        WordAudioStreamBinding::instance().attach(messenger);
        co_return;
    });
    // Recitation gives way to prayer alerts and stops for the sleep timer.
    stage("recitation targets", []() -> QCoro::Task<> {
        registerRecitationTargets(AlertAudioFocus::instance(), SleepTimer::instance());
        co_return;
    });
    stage("tafsir packs", [&startup]() -> QCoro::Task<> {
        attachTafsirPacks(startup.contentRegistry.get());
        co_return;
    });

    // The reader's tajweed legend and word information lead to the lessons from here on.
    step("tajweed lessons", [&startup] { return TajweedLessonsBinding::instance().attach(startup.contentRoot.get()); });
    step("donation campaign", [] { return DonationCampaignStore::instance().restore(); });

    // Downloads of releases that are no longer newer than this one go.
    step("app updates", []() -> QCoro::Task<> {
        AppUpdates::instance().tidy();
        co_return;
    });
    step("announcements", [] { return AnnouncementsSource::app().load(); });

    step("window", [app, &window, &startup, &clock]() -> QCoro::Task<> {
        SettingsStore& store = SettingsStore::instance();
        auto* desktop =
            new DesktopWindow(window, DesktopWindow::systemDisplays(), DesktopWindow::systemTrayAvailable, &window);
        DesktopWindow::installInstance(desktop);
        // The window is shown once it has something to show: the root goes in first,
        // so the first frame is the home screen, not an empty window.
        window.setCentralWidget(buildRoot(*app, *desktop, store, startup, clock, window));
        // Taken now, so that a launch state reported by the host in step "shell" counts.
        const bool showWindow = !app->launchedAtLogin();
        desktop->initialize([&store](const QString& key) { return store.readBool(key); },
                            [&store](const QString& key) { return store.readDouble(key); }, showWindow);
        co_return;
    });
    return steps;
}

QCoro::Task<> appMain(QStringList arguments, HostChannel& channel, QMainWindow& window, Clock& clock)
{
    StartupReport& report = StartupReport::instance();
    // The interface families (Zain, Almarai, Reem Kufi's digits, the Thmanyah stand-in)
    // ship with the application, not with the desktop: without them every label falls
    // back to whatever the system has, and Arabic lines outgrow the heights set for them.
    ZorvaFonts::registerPackaged();
    // What start-up creates lives as long as the process: the reader's bridges point into it.
    static StartupContext startup;

    auto* shell = new AppShell(channel.app(), &channel);
    AppShell::installInstance(shell);
    shell->initialize(arguments);

    // The reader's text is read and its surahs made in a worker while the first
    // steps run; the reader's step takes them (or reads them itself if this failed).
    mushafcore::QuranRepository().readSurahModelsAhead(QString::fromUtf8(buildinfo::packagedAssetsDir()));

    // The entries live in this frame while their coroutines run (see utils/async.h).
    const std::vector<StartupEntry> sequence = startupSequence(*shell, window, startup, clock);
    for (const StartupEntry& entry : sequence) {
        if (entry.guarded) {
            QCoro::Task<> guarded = runStartupStep(report, entry.name, entry.action);
            co_await std::move(guarded);
        } else {
            QCoro::Task<> unguarded = entry.action();
            co_await std::move(unguarded);
        }
    }

    // With the home up, the reader's heaviest pictures are made in a worker, so that the
    // first open of the mushaf shows at once rather than after them. Only once the home's
    // first frame is out: started with the window just shown, the workers took the cores
    // its first paint and the display server wanted, and the home came later.
    // The look for the video renderer waits for the frame too: loading FFmpeg held the
    // dynamic loader and a worker while the home's steps wanted them.
    afterFirstPaint(window, [] {
        if (const ZorvaNavigator* navigator = ZorvaEduApp::navigator())
            prepareMushafAhead(*navigator);
        AyahVideoBinding::offerWhenSupported();
    });

    // Damaged profile files and texts set aside with no good copy left: the user
    // hears what and where, those found at start-up included.
    auto* lossNotices = new ProfileLossNotices(ProfileManager::instance(), &window, &window);
    lossNotices->start();
    // A classroom key made anew because the old one could not be read: the user
    // hears its new fingerprint, since those who knew the old one refuse its files.
    auto* identityNotice = new DeviceIdentityNotice(DeviceIdentityKeeper::instance(), &window, &window);
    identityNotice->start();
    // A saved sign-in that could not be read was deleted and its profile signed out:
    // the user hears it, those found while the window was made included.
    if (const std::optional<ZorvaAccounts*> accounts = handedDown<ZorvaAccounts*>(&window); accounts && *accounts) {
        auto* accountNotice = new AccountLossNotice(**accounts, ProfileManager::instance(), &window, *accounts);
        accountNotice->start();
    }
}

void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window)
{
    startApp(arguments, channel, window, Clock::system());
}

void startApp(const QStringList& arguments, HostChannel& channel, QMainWindow& window, Clock& clock)
{
    // Whoever started the application, what it writes is its user's alone, and what
    // a run without that left in the data folder is closed to others too.
    keepNewFilesPrivate();
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makePrivateFolders(dataFolder);
    (void)QtConcurrent::run([dataFolder] {
        if (const int changed = makeTreePrivate(dataFolder))
            logLine(QStringLiteral("Zorva startup: %1 entries of the data folder were closed to other users").arg(changed));
    });
    // The image plugins are found and loaded in a worker while the first steps run:
    // the home's first pictures and the drop-down arrow's file would wait on them.
    (void)QtConcurrent::run([] { (void)QImageReader::supportedImageFormats(); });
    // Deferred to the event loop so that exit(1) on failure always reaches a running loop.
    QMetaObject::invokeMethod(qApp, [arguments, &channel, &window, &clock] {
        appMain(arguments, channel, window, clock).then([] {}, [&window](const std::exception& error) {
        const QString text = QString::fromUtf8(error.what());
        logLine(QStringLiteral("Zorva startup: cannot go on — ") + text);
        QMessageBox::critical(&window, QStringLiteral("Zorva Duvirirar"),
                              fillIn(AppLocalizations::of().appStartFailed(), {{u"error", text}}));
        QCoreApplication::exit(1);
    });
    }, Qt::QueuedConnection);
}

void endApp(QMainWindow& window)
{
    delete window.takeCentralWidget();
    // The sleeps ended with the loop already; this delivers the queued calls and
    // deferred deletions the root's going left behind.
    abandonTimerSleeps();
    // The pool's threads end here, while the libraries they used are whole: OpenSSL
    // frees a thread's own state (its error queue, after a passcode that did not
    // open a key) as the thread ends, but only until its exit handler has run, and
    // the pool's idle threads would otherwise end after it, among the static
    // destructors. Bounded, so a task that will not end cannot hold the quit.
    QThreadPool::globalInstance()->waitForDone(5000);
}

} // namespace zorva
