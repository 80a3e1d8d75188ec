// Recitation in the mushaf as a reader meets it: an ayah reciter's pack that an
// earlier download left (tone clips, one pitch an ayah), the surah played from an
// ayah's menu, the footer's pill following the recited ayah, the speed stepped, a
// range of two ayahs looped twice from the settings sheet's advanced repeat, Space
// pausing and playing on, and a section of one ayah looped twice. Pictures of the
// pill, the sheet, the range sheet, the picker and the loop bar in Arabic and
// English, light and dark.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/mushaf/mushaf_screen.h"
#include "features/mushaf/reader_bars.h"
#include "l10n/app_localizations.h"
#include "services/app_settings.h"
#include "support/placed_pack.h"
#include "support/temp_dir.h"
#include "support/tone_mp3.h"
#include "widgets/handed_down.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/ayah_section_repeat_service.h"
#include "mushafcore/mpv_media_backend.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_library.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_clock.h"
#include "mushafcore/reader_selection.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/ui/audio_pill.h"
#include "mushafcore/ui/ayah_menu_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace audio52_flow {

using namespace zorva;
using namespace std::chrono_literals;

namespace {

// Fatiha's seven ayahs, each a tone of its own pitch.
constexpr int kToneAyat = 7;
constexpr double kToneSeconds = 2.6;

mushafcore::AudioCtrl* audio52Ctrl() { return mushafcore::AudioCtrl::instance(); }

mushafcore::SurahState& audio52State() { return audio52Ctrl()->state(); }

int uqOf(int surah, int ayah)
{
    for (const mushafcore::AyahModel& candidate : mushafcore::QuranLibrary::quranCtrl().surahs().at(size_t(surah - 1)).ayahs)
        if (candidate.numberInSurah == ayah)
            return candidate.number;
    return 0;
}

QString indicDigits(int number)
{
    QString digits;
    for (const QChar c : QString::number(number))
        digits.append(QChar(0x0660 + (c.unicode() - u'0')));
    return digits;
}

QString joinedNumbers(const QList<int>& list)
{
    QStringList parts;
    for (const int n : list)
        parts << QString::number(n);
    return parts.join(u' ');
}

// The selected ayah reciter's pack as an earlier download left it.
bool placeToneReciter(ContentRoot& root, const mushafcore::ReaderInfo& reader, const QString& scratch)
{
    const QString folder = u"audio/reciter/"_qs + reader.readerNamePath;
    QList<test::TestPackFile> files;
    for (int ayah = 1; ayah <= kToneAyat; ++ayah) {
        const QByteArray tone = test::toneMp3Bytes(scratch + u"/tone.mp3"_qs, kToneSeconds, 330 + 60 * ayah);
        if (tone.isEmpty())
            return false;
        files.append({folder + QStringLiteral("/001%1.mp3").arg(ayah, 3, 10, QLatin1Char('0')), tone});
    }
    return test::placeInstalledPack(root, u"reciter.ayah."_qs + reader.readerNamePath, {folder}, files);
}

mushafcore::AudioPill* shownPill() { return flow::awaitWidget<mushafcore::AudioPill>(); }

// The recitation line of the expanded pill ("surah · ayah"), empty while none shows.
QString pillLine(mushafcore::AudioPill* pill)
{
    for (QLabel* label : pill->findChildren<QLabel*>(u"pillLabel"_qs))
        if (label->isVisible())
            return label->accessibleName();
    return {};
}

ZorvaDialog* awaitNamedDialog(const QString& name)
{
    return flow::awaitWidget<ZorvaDialog>([&](ZorvaDialog* d) { return d->objectName() == name; });
}

// A real click in the middle of the shown control of that name (a button or a
// tappable face); a redraw leaves the old one hidden for a moment.
void pressOn(QWidget* root, const QString& name, const QString& what)
{
    QWidget* target = nullptr;
    flow::waitFor([&] {
        if (root)
            for (QWidget* w : root->findChildren<QWidget*>(name))
                if (w->isVisible() && w->isEnabled())
                    return (target = w) != nullptr;
        return false;
    });
    flow::check(target != nullptr, what + u" is there"_qs);
    if (target)
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    flow::settle(300);
}

void typeNumber(QWidget* sheet, const QString& field, int value)
{
    auto* holder = sheet ? sheet->findChild<QWidget*>(field) : nullptr;
    auto* line = holder ? holder->findChild<QLineEdit*>() : nullptr;
    flow::check(line != nullptr, field + u" takes a number"_qs);
    if (!line)
        return;
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, QString::number(value));
}

// The header's light and dark switch, pressed as the reader would.
void switchReaderLight()
{
    const bool wasDark = AppSettings::instance().palette() == ZorvaPalette::Dark;
    ReaderBarButton* button = flow::awaitWidget<ReaderBarButton>([](ReaderBarButton* b) {
        return b->action().icon == u"dark_mode" || b->action().icon == u"light_mode";
    });
    flow::check(button != nullptr, u"the header offers the light switch"_qs);
    if (!button)
        return;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    flow::check(flow::waitFor([&] { return (AppSettings::instance().palette() == ZorvaPalette::Dark) != wasDark; }),
                u"the reader switches between light and dark"_qs);
    flow::settle(1200);
}

// Whether the footer's pill shows one of its forms, as the last picture caught it.
void checkPillDrawn(const QString& when)
{
    bool drawn = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (auto* pill : top->findChildren<mushafcore::AudioPill*>())
            if (pill->isVisible())
                for (QWidget* form : pill->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                    drawn = drawn || (form->isVisible() && form->objectName().startsWith(u"pill"));
    flow::check(drawn, u"the pill shows its controls under the "_qs + when);
}

QString look()
{
    return flow::lang() + (AppSettings::instance().palette() == ZorvaPalette::Dark ? u"-dark"_qs : u"-light"_qs);
}

// The dialog of that name once it opens, pictured over the pill, then closed.
void pictureDialog(const QString& dialog, const QString& picture, const QString& what)
{
    flow::check(awaitNamedDialog(dialog) != nullptr, what + u" opens"_qs);
    flow::settle(600);
    flow::picture(picture + look());
    checkPillDrawn(what + u" ("_qs + look() + u")"_qs);
    flow::closeTopDialog();
    flow::settle(400);
}

void showBars()
{
    mushafcore::QuranLibrary::quranCtrl().isShowControl.set(true);
    flow::settle(800);
}

// Pictures of the idle and the reciting pill, the settings sheet, the range sheet, the section
// sheet with its loop bar and the reciter picker, in the interface's language and
// the reader's light.
void audio52Pictures()
{
    showBars();
    mushafcore::AudioPill* pill = shownPill();
    flow::check(pill != nullptr, u"the footer shows the audio pill ("_qs + look() + u")"_qs);
    if (!pill)
        return;
    // Closed, the pill stops and goes back to the first ayah of the page in view.
    mushafcore::QuranLibrary::jumpToPage(1);
    flow::settle(800);
    if ((pill = shownPill()) && pill->showsExpanded())
        pressOn(pill, u"pillClose"_qs, u"the pill's close button"_qs);
    flow::check(flow::waitFor([&] { return (pill = shownPill()) && !pill->showsExpanded(); }),
                u"the closed pill is idle ("_qs + look() + u")"_qs);
    if (!pill)
        return;
    flow::settle(400);
    flow::picture(u"pill-idle-"_qs + look());
    pressOn(pill, u"pillPlay"_qs, u"the pill's play button"_qs);
    flow::check(flow::waitFor([] { return audio52State().playing.get(); }),
                u"the pill starts the recitation ("_qs + look() + u")"_qs);
    flow::check(flow::waitFor([&] { return (pill = shownPill()) && !pillLine(pill).isEmpty(); }),
                u"the pill names the recited ayah"_qs);
    flow::settle(500);
    flow::picture(u"pill-reciting-"_qs + look());
    if ((pill = shownPill()))
        pressOn(pill, u"pillRepeat"_qs, u"the pill's repeat and settings button"_qs);
    ZorvaDialog* sheet = awaitNamedDialog(u"audioSettingsDialog"_qs);
    flow::check(sheet != nullptr, u"the audio settings sheet opens"_qs);
    if (!sheet)
        return;
    flow::settle(600);
    flow::picture(u"sheet-"_qs + look());
    checkPillDrawn(u"sheet ("_qs + look() + u")"_qs);
    pressOn(sheet, u"rangeRepeatControl"_qs, u"the range control"_qs);
    pictureDialog(u"advancedRepeatDialog"_qs, u"range-sheet-"_qs, u"the advanced repeat sheet"_qs);
    pressOn(sheet, u"sectionRepeatControl"_qs, u"the section loop control"_qs);
    ZorvaDialog* section = awaitNamedDialog(u"sectionRepeatDialog"_qs);
    flow::check(section && flow::waitFor([&] { return section->findChild<QWidget*>(u"rangeLoopBar"_qs) != nullptr; }),
                u"the section sheet shows the loop bar over the ayah's clip"_qs);
    flow::settle(600);
    flow::picture(u"section-"_qs + look());
    flow::closeTopDialog();
    flow::settle(400);
    flow::closeTopDialog();
    flow::settle(400);
    if ((pill = shownPill()))
        pressOn(pill, u"pillReciter"_qs, u"the pill's reciter"_qs);
    pictureDialog(u"reciterPickerDialog"_qs, u"picker-"_qs, u"the reciter picker"_qs);
}

void audio52()
{
    using flow::check;
    flow::waitForHome();
    ContentRoot* root = handedDown<ContentRoot*>(flow::mainWindow()).value_or(nullptr);
    check(root != nullptr, u"the content root is there"_qs);
    if (!root)
        return flow::quitFromTheMenu();

    // No sound card here: both players sound into libmpv's null output, which keeps
    // time as a device would. They outlive the controller, which lives to the end.
    static auto* silentPlayer = new mushafcore::MpvMediaBackend(mushafcore::MpvMediaBackend::Options{u"null"_qs});
    static auto* recitationReader = new mushafcore::QuranCtrlRecitationReader(mushafcore::QuranCtrl::instance());
    mushafcore::AudioCtrl::install(
        std::make_unique<mushafcore::AudioCtrl>(*silentPlayer, *recitationReader, mushafcore::ReaderClock::steady()));
    mushafcore::AyahSectionRepeatService::setPlayerFactory([]() -> std::unique_ptr<mushafcore::MediaBackend> {
        return std::make_unique<mushafcore::MpvMediaBackend>(mushafcore::MpvMediaBackend::Options{u"null"_qs});
    });
    flow::settle();

    const mushafcore::ReaderInfo reciter =
        mushafcore::ReadersConstants::activeAyah().at(audio52State().ayahReaderIndex.get());
    static test::TempDir scratch;
    check(placeToneReciter(*root, reciter, scratch.path()), u"the ayah reciter's pack of tones is in place"_qs);
    fireAndForget(root->registry().scan(), u"flow scan"_qs);
    check(flow::waitFor([&] { return mushafcore::ReciterPacks::isInstalled(mushafcore::ReciterKind::ayah, reciter); }),
          u"the reciter counts as installed"_qs);

    if (!flow::openMushafFromHome())
        return flow::quitFromTheMenu();
    mushafcore::QuranLibrary::jumpToPage(1);
    flow::settle(1500);
    showBars();
    mushafcore::AudioPill* pill = shownPill();
    check(pill != nullptr && !pill->showsExpanded(), u"the footer shows the idle pill"_qs);
    if (!pill)
        return flow::quitFromTheMenu();
    flow::picture(u"pill-idle-"_qs + look());

    // The surah repeats without end: its clips are short, and whenever the flow looks
    // the recitation still goes on.
    audio52State().surahRepeatCount.set(-1);
    audio52State().surahRepeatsLeft.set(0);

    // The surah from the menu of an ayah of the page: a right click on its words.
    mushafcore::AyahMenuDialog* menu = flow::openAyahMenuOnShownPage(0.25);
    if (!menu)
        return flow::quitFromTheMenu();
    const std::vector<int>& selected = mushafcore::QuranLibrary::quranCtrl().selection().selectedAyahs();
    const int chosen = selected.empty() ? 0 : selected.front();
    check(chosen >= uqOf(1, 1) && chosen < uqOf(1, kToneAyat), u"the menu is of an ayah of al-Fatiha before its last"_qs);
    flow::settle(600);
    flow::picture(u"ayah-menu-"_qs + look());
    check(menu->findChild<QWidget*>(u"listenBlock"_qs) != nullptr, u"the menu has its listening block"_qs);
    // The ayahs recited from the moment the recitation starts, each as it begins: a
    // clip passes quicker than a busy machine lets the flow look.
    QList<int> recited;
    const auto noteRecited = [&] {
        const int ayah = audio52State().currentAyahUQ.get();
        if (audio52State().playing.get() && (recited.isEmpty() || recited.back() != ayah))
            recited.append(ayah);
    };
    const QMetaObject::Connection startWatch =
        QObject::connect(&audio52State().playing, &mushafcore::ReaderValueBase::changed, noteRecited);
    const QMetaObject::Connection recitedWatch =
        QObject::connect(&audio52State().currentAyahUQ, &mushafcore::ReaderValueBase::changed, noteRecited);
    check(menu->trigger(mushafcore::ql::ayahMenuPlaySurah(flow::lang())), u"the block plays the surah from the ayah"_qs);
    check(flow::waitFor([] { return audio52State().playing.get(); }), u"the recitation plays"_qs);
    const int chosenInSurah = chosen - uqOf(1, 1) + 1;
    const auto inSurahList = [](const QList<int>& uqs) {
        QList<int> ayahs;
        for (const int uq : uqs)
            ayahs.append(uq - uqOf(1, 1) + 1);
        return ayahs;
    };
    const bool movedOn = flow::waitFor([&] { return recited.size() >= 2; });
    check(movedOn && recited.mid(0, 2) == QList<int>({chosen, chosen + 1}),
          u"it starts at the ayah of the menu and moves on to the next: "_qs + joinedNumbers(inSurahList(recited)));
    QObject::disconnect(startWatch);
    QObject::disconnect(recitedWatch);

    // The pill follows the recitation: it names the ayah being recited, whichever that is now.
    check(flow::waitFor([&] { return (pill = shownPill()) && pill->showsExpanded(); }), u"the pill opens out"_qs);
    const auto recitedInSurah = [] { return audio52State().currentAyahUQ.get() - uqOf(1, 1) + 1; };
    check(flow::waitFor([&] {
              return (pill = shownPill()) && audio52State().playing.get() && recitedInSurah() != chosenInSurah
                     && pillLine(pill).endsWith(indicDigits(recitedInSurah()));
          }),
          u"the pill follows it: "_qs + (pill ? pillLine(pill) : QString()));
    flow::picture(u"pill-reciting-"_qs + look());

    // The speed: one step from 1x.
    if ((pill = shownPill()))
        pressOn(pill, u"pillSpeedButton"_qs, u"the pill's speed"_qs);
    const auto storedSpeed = [] {
        const std::optional<nlohmann::ordered_json> value = mushafcore::ReaderBox::current().get(u"AUDIO_SPEED"_qs);
        return value && value->is_number() ? value->get<double>() : 0.0;
    };
    check(flow::waitFor([&] { return storedSpeed() == 1.25; }), u"the speed 1.25 is stored"_qs);
    check(flow::waitFor([] { return silentPlayer->speed() == 1.25; }), u"the player plays at 1.25"_qs);
    const QString shownSpeed = flow::lang() == u"ar" ? u"\u0661\u066B\u0662\u0665\u00D7"_qs : u"1.25\u00D7"_qs;
    check(flow::waitFor([&] {
              QWidget* speed = (pill = shownPill()) ? pill->findChild<QWidget*>(u"pillSpeed"_qs) : nullptr;
              return speed && speed->accessibleDescription() == shownSpeed;
          }),
          u"the pill shows the speed "_qs + shownSpeed);
    flow::settle(400);
    flow::picture(u"pill-speed-"_qs + look());

    // A range of two ayahs, twice, from the settings sheet's advanced repeat; the
    // recitation is paused first, so that all that is heard after is the range's.
    if ((pill = shownPill()))
        pressOn(pill, u"pillPlay"_qs, u"the pill's pause button"_qs);
    check(flow::waitFor([] { return !audio52State().playing.get() && !silentPlayer->playing(); }),
          u"the pill pauses the recitation"_qs);
    if ((pill = shownPill()))
        pressOn(pill, u"pillRepeat"_qs, u"the pill's repeat and settings button"_qs);
    ZorvaDialog* sheet = awaitNamedDialog(u"audioSettingsDialog"_qs);
    check(sheet != nullptr, u"the audio settings sheet opens"_qs);
    if (!sheet)
        return flow::quitFromTheMenu();
    flow::settle(600);
    flow::picture(u"sheet-"_qs + look());
    checkPillDrawn(u"sheet ("_qs + look() + u")"_qs);
    pressOn(sheet, u"rangeRepeatControl"_qs, u"the range control"_qs);
    ZorvaDialog* range = awaitNamedDialog(u"advancedRepeatDialog"_qs);
    QWidget* rangeSheet = range ? range->findChild<QWidget*>(u"advancedRepeatSheet"_qs) : nullptr;
    check(rangeSheet != nullptr, u"the advanced repeat sheet opens"_qs);
    if (!rangeSheet)
        return flow::quitFromTheMenu();
    typeNumber(rangeSheet, u"fromField"_qs, 2);
    typeNumber(rangeSheet, u"toField"_qs, 3);
    typeNumber(rangeSheet, u"countField"_qs, 2);
    flow::settle(300);
    flow::picture(u"range-sheet-"_qs + look());
    mushafcore::SurahState& state = audio52State();
    const auto inSurah = [&] { return state.currentAyahUQ.get() - uqOf(1, 1) + 1; };
    // What was heard since the range was armed; the recitation plays on meanwhile.
    QList<int> heard;
    QList<int> lapsLeft;
    const QMetaObject::Connection armWatch = QObject::connect(&state.rangeRounds, &mushafcore::ReaderValueBase::changed, [&] {
        // The range then moves the recitation to its first ayah, unless it is there.
        if (state.rangeRounds.get() != 0)
            heard = inSurah() == 2 ? QList<int>{2} : QList<int>{};
    });
    const QMetaObject::Connection ayahWatch = QObject::connect(&state.currentAyahUQ, &mushafcore::ReaderValueBase::changed,
                                                              [&] { heard.append(inSurah()); });
    const QMetaObject::Connection lapWatch = QObject::connect(&state.rangeRoundsLeft, &mushafcore::ReaderValueBase::changed,
                                                             [&] { lapsLeft.append(state.rangeRoundsLeft.get()); });
    pressOn(rangeSheet, u"saveAndPlay"_qs, u"Save & play"_qs);
    check(flow::waitFor([&] {
              return state.rangeSurah.get() == 1 && state.rangeStartAyah.get() == 2 && state.rangeEndAyah.get() == 3
                     && state.rangeRounds.get() == 2;
          }),
          u"the range 1:2 to 1:3 is armed for two plays"_qs);
    // The range took the place of the surah's repeat; after it the surah repeats again.
    state.surahRepeatCount.set(-1);
    check(flow::waitFor([&] { return state.rangeRounds.get() == 0 && heard.contains(4); }, 40000),
          u"after its plays the range ends and the recitation goes on at 1:4"_qs);
    QObject::disconnect(armWatch);
    QObject::disconnect(ayahWatch);
    QObject::disconnect(lapWatch);
    QList<int> order;
    for (const int ayah : heard)
        if (order.isEmpty() || order.back() != ayah)
            order.append(ayah);
    check(order.mid(0, 5) == QList<int>({2, 3, 2, 3, 4}),
          u"two laps of 2 and 3 were recited, then 4: "_qs + joinedNumbers(order));
    check(lapsLeft.contains(1) && !lapsLeft.isEmpty() && lapsLeft.back() == 0,
          u"the rounds left went down to the last lap and to none: "_qs + joinedNumbers(lapsLeft));

    // Space in the reader pauses the recitation and plays it on.
    flow::closeTopDialog();
    MushafScreen* screen = qobject_cast<MushafScreen*>(flow::homeNavigator()->top());
    check(screen != nullptr, u"the mushaf is on top"_qs);
    if (screen) {
        check(flow::waitFor([] { return flow::topDialog() == nullptr; }), u"the settings sheet is closed"_qs);
        // Space waits while the next ayahs are being made ready, as the play button does.
        check(flow::waitFor([&] { return !state.preparingAyahs.get() && silentPlayer->playing(); }),
              u"the recitation goes on after the range"_qs);
        screen->activateWindow();
        screen->setFocus();
        QTest::keyClick(screen, Qt::Key_Space);
        check(flow::waitFor([&] { return !state.playing.get() && !silentPlayer->playing(); }), u"Space pauses"_qs);
        const int pausedAt = state.currentAyahUQ.get();
        flow::settle(600);
        int resumedAt = 0;
        const QMetaObject::Connection resumeWatch = QObject::connect(&state.playing, &mushafcore::ReaderValueBase::changed, [&] {
            if (state.playing.get() && resumedAt == 0)
                resumedAt = state.currentAyahUQ.get();
        });
        QTest::keyClick(screen, Qt::Key_Space);
        check(flow::waitFor([&] { return state.playing.get() && silentPlayer->playing(); }), u"Space plays on"_qs);
        QObject::disconnect(resumeWatch);
        check(resumedAt == pausedAt, QStringLiteral("from the ayah where it paused (1:%1, paused at 1:%2)")
                                         .arg(resumedAt - uqOf(1, 1) + 1)
                                         .arg(pausedAt - uqOf(1, 1) + 1));
    }

    // A section of one ayah, twice, from the sheet's section loop.
    if ((pill = shownPill()))
        pressOn(pill, u"pillRepeat"_qs, u"the pill's repeat and settings button"_qs);
    sheet = awaitNamedDialog(u"audioSettingsDialog"_qs);
    check(sheet != nullptr, u"the audio settings sheet opens again"_qs);
    if (!sheet)
        return flow::quitFromTheMenu();
    pressOn(sheet, u"sectionRepeatControl"_qs, u"the section loop control"_qs);
    ZorvaDialog* section = awaitNamedDialog(u"sectionRepeatDialog"_qs);
    QWidget* sectionSheet = section ? section->findChild<QWidget*>(u"sectionRepeatSheet"_qs) : nullptr;
    check(sectionSheet && flow::waitFor([&] { return sectionSheet->findChild<QWidget*>(u"rangeLoopBar"_qs) != nullptr; }),
          u"the section sheet shows the loop bar over the ayah's clip"_qs);
    if (!sectionSheet)
        return flow::quitFromTheMenu();
    flow::settle(500);
    flow::picture(u"section-"_qs + look());
    // From three plays, the sheet's first count, down to two.
    pressOn(sectionSheet, u"countMinus"_qs, u"fewer repeats"_qs);
    check(flow::waitFor([&] {
              for (QLabel* count : sectionSheet->findChildren<QLabel*>(u"countValue"_qs))
                  if (count->isVisible())
                      return count->text() == (flow::lang() == u"ar" ? indicDigits(2) : u"2"_qs);
              return false;
          }),
          u"the section is to play twice"_qs);
    mushafcore::AyahSectionRepeatService& loop = mushafcore::AyahSectionRepeatService::instance();
    pressOn(sectionSheet, u"sectionPlay"_qs, u"Play repeat"_qs);
    check(flow::waitFor([&] { return loop.isLooping.get(); }), u"the section loops"_qs);
    check(!silentPlayer->playing(), u"the recitation's player waits while the section loops"_qs);
    check(flow::waitFor([&] { return !loop.isLooping.get(); }, 30000) && loop.lapsDone() == 2,
          QStringLiteral("the section played twice and stopped (%1 laps)").arg(loop.lapsDone()));
    flow::closeTopDialog();
    flow::settle(400);
    flow::closeTopDialog();
    flow::settle(400);

    // All the pictures in this look, then dark, then English dark and light.
    audio52Pictures();
    switchReaderLight();
    audio52Pictures();
    fireAndForget(AppSettings::instance().setLocale(QLocale(u"en"_qs)), u"flow english"_qs);
    check(flow::waitFor([] { return AppSettings::instance().languageCode() == u"en"; }), u"the interface is English"_qs);
    flow::settle(1200);
    audio52Pictures();
    switchReaderLight();
    audio52Pictures();
    fireAndForget(audio52Ctrl()->stopAndRewind(), u"flow stop"_qs);
    audio52State().surahRepeatCount.set(0);
    flow::settle(400);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("audio52", audio52);

} // namespace audio52_flow
