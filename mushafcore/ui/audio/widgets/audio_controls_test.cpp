// The reader's recitation controls over a recitation controller on the fake
// player: the speed cycle and how speeds and times are written, what the pill
// shows in each state of the controller, the reciter picker's rows, and the
// settings sheet.

#include "audio/widgets/audio_controls_rules.h"
#include "audio/widgets/advanced_repeat.h"
#include "audio/widgets/audio_widgets.h"
#include "audio/widgets/section_repeat.h"
#include "base_ui/two_handle_slider.h"
#include "mushafcore/ayah_section_repeat_service.h"
#include "mushafcore/ui/audio_pill.h"

#include "mushafcore/app_colors.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/ayah_timeline.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/reciter_names.h"
#include "mushafcore/stitched_clip_cache.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/recitation_fixture.h"
#include "mushafcore/testing/reciter_state.h"
#include "core/widgets/reader_dialog.h"
#include "tests/fake_reader_core.h"
#include "ui/tests/reader_widget_fixture.h"

#include "support/pictures.h"
#include "support/print_qt.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QVariantAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace mushafcore {
namespace {

// --- speeds, times and the progress line

TEST(AudioSpeedTest, CycleStepsThroughTheSixSpeedsAndRestartsOffTheList)
{
    // 1.005 lies half a hundredth from 1.0, so it counts as 1.0 and steps to 1.25. 1.3 is 0.05
    // away from 1.25, its nearest listed speed, so the cycle restarts at 0.75.
    const struct {
        double stored;
        double next;
    } cases[] = {
        {0.75, 1.0}, {1.0, 1.25}, {1.25, 1.5}, {1.5, 1.75}, {1.75, 2.0}, {2.0, 0.75},
        // Within a hundredth counts as the listed speed; a hundredth or more does not.
        {1.005, 1.25}, {0.995, 1.25}, {1.3, 0.75}, {1.01, 0.75}, {0.5, 0.75}, {3.0, 0.75},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nextAudioSpeed(c.stored), c.next) << c.stored;
}

// One box passes through the missing, wrongly typed, fractional and whole cases in turn; each
// assignment replaces what the next read sees.
TEST(AudioSpeedTest, StoredSpeedReadsOneWhenMissingOrNotANumber)
{
    test::ReciterStateGuard guard;
    // The key is ignored and the one held value handed back, so the test steers storedAudioSpeed
    // without repeating the key it asks for.
    struct Box final : ReaderBox {
        std::optional<nlohmann::ordered_json> value;
        std::optional<nlohmann::ordered_json> get(const QString&) const override { return value; }
        void put(const QString&, nlohmann::ordered_json v) override { value = std::move(v); }
    } box;
    ReaderBox::setCurrent(&box);
    EXPECT_DOUBLE_EQ(storedAudioSpeed(), 1.0);
    // Digits inside a JSON string are still a string: is_number is false and the default 1.0 comes
    // back, with no attempt to parse the text.
    box.value = "1.5";
    EXPECT_DOUBLE_EQ(storedAudioSpeed(), 1.0);
    box.value = 1.5;
    EXPECT_DOUBLE_EQ(storedAudioSpeed(), 1.5);
    // A JSON integer passes is_number too, and get<double> widens it, so a speed stored without a
    // decimal point is still accepted.
    box.value = 2;
    EXPECT_DOUBLE_EQ(storedAudioSpeed(), 2.0);
}

TEST(AudioSpeedTest, SpeedTextsInEachLanguage)
{
    // QString::number writes 1.0 as "1", so whole speeds have no separator to replace. For 1.25 in
    // Arabic the dot becomes U+066B first and the digits are converted after it. The French row
    // shows that a code other than "ar" keeps the Western form.
    const struct {
        double speed;
        const char* language;
        const char16_t* pill;
    } cases[] = {
        {1.0, "en", u"1×"},      {1.25, "en", u"1.25×"},  {0.75, "en", u"0.75×"}, {2.0, "en", u"2×"},
        {1.0, "ar", u"١×"},      {1.25, "ar", u"١٫٢٥×"},  {0.75, "ar", u"٠٫٧٥×"}, {1.5, "ar", u"١٫٥×"},
        {1.25, "fr", u"1.25×"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audioSpeedText(c.speed, QString::fromLatin1(c.language)), QString::fromUtf16(c.pill))
            << c.speed << " " << c.language;
    // The sheet's chips keep Western digits.
    EXPECT_EQ(audioSpeedChipText(0.75), QStringLiteral("0.75×"));
    // A whole speed loses its decimals here as well, because both texts start from the same
    // QString::number call.
    EXPECT_EQ(audioSpeedChipText(1.0), QStringLiteral("1×"));
}

TEST(AudioSpeedTest, ClockTextDropsHours)
{
    EXPECT_EQ(audioClockText(0s), QStringLiteral("00:00"));
    // duration_cast cuts off the fraction, so 59.9 s is 59 whole seconds and does not round up to
    // a minute.
    EXPECT_EQ(audioClockText(59900ms), QStringLiteral("00:59"));
    // Minutes are taken modulo 60, so 62 minutes show as 02. The negative time below is raised to
    // zero before it is split, which keeps minus signs out of the text.
    EXPECT_EQ(audioClockText(1h + 2min + 5s), QStringLiteral("02:05"));
    EXPECT_EQ(audioClockText(-3s), QStringLiteral("00:00"));
}

TEST(AudioSpeedTest, ProgressThroughTheAyahOrTheItem)
{
    const AyahSpan span{10s, 14s};
    // The span rows carry a duration of 100 s as well, which proves that the span wins: 12 s
    // through the item would be 0.12, not 0.5. The empty span has a total of 0 ms and returns 0
    // before any division.
    const struct {
        const char* name;
        Micros position;
        std::optional<AyahSpan> span;
        std::optional<Micros> duration;
        double value;
    } cases[] = {
        {"half an ayah", 12s, span, 100s, 0.5},
        {"before the ayah", 5s, span, 100s, 0.0},
        {"past the ayah", 20s, span, 100s, 1.0},
        {"through the item", 25s, std::nullopt, 100s, 0.25},
        {"no duration", 25s, std::nullopt, std::nullopt, 0.0},
        {"empty span", 10s, AyahSpan{10s, 10s}, 100s, 0.0},
        {"past the item", 120s, std::nullopt, 100s, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(audioProgress(c.position, c.span, c.duration), c.value) << c.name;
}

// --- widgets over a controller

class TestReader final : public RecitationReader {
public:
    // The model is held by a shared pointer for as long as the reader lives, so the references
    // returned by surahs() and pages() stay valid while the reader does.
    TestReader() : m_quran(test::generatedQuranModel()) {}
    const std::vector<SurahModel>& surahs() const override { return m_quran->surahs(); }
    const std::vector<std::vector<AyahModel>>& pages() const override { return m_quran->pages(); }
    ReaderValue<int>& currentPage() override { return m_page; }
    void setReciting(bool) override {}
    // Keeps the selections in the order they came, so a test can look at the last one. The flag
    // that comes with a selection is dropped.
    void selectAyah(int uq, bool) override { selected.push_back(uq); }
    // A turn is a plain write to the value that currentPage() returns, so it takes effect at once
    // and there is no page animation to wait for.
    void turnTo(int page) override { m_page.set(page); }
    void showControls() override {}
    // With spread set, two neighbouring pages share one leaf named by the even index: 4 and 5 both
    // give 4. Without it each page is its own leaf.
    int leafIndexOf(int pageIndex) const override { return spread ? pageIndex - pageIndex % 2 : pageIndex; }
    const QuranGetters& quran() const { return *m_quran; }

    bool spread = false;
    std::vector<int> selected;

private:
    std::shared_ptr<const QuranGetters> m_quran;
    // Page numbers count from 1 while pages() is indexed from 0, so page 3 is found at
    // pages().at(2).
    ReaderValue<int> m_page{1};
};

// Installed content as files found by id.
using TestContent = testing::InstalledFilesContent;

// Streams ayahs of the reciters named in `shelf`.
class TestStream final : public RecitationStreamSource {
public:
    QSet<QString> shelf;
    // Only ayah recitation can be on the shelf. Asked about a surah reciter, the source says no
    // even when the path name is listed.
    bool hasShelfEntry(ReciterKind kind, const ReaderInfo& reader) const override
    {
        return kind == ReciterKind::ayah && shelf.contains(reader.readerNamePath);
    }
    // The source can claim a reciter without delivering any audio: it has no surah address, no
    // cached clip, and a fetch ends empty. That is enough for the picker tests, which look at rows
    // and never play from the stream.
    std::optional<QUrl> surahUrl(const ReaderInfo&, int) const override { return std::nullopt; }
    std::optional<QString> cachedAyahClip(const ReaderInfo&, int, int) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchAyahClip(ReaderInfo, int, int) override { co_return std::nullopt; }
    QCoro::Task<bool> reachable(ReciterKind, ReaderInfo) override { co_return true; }
    void cancelPending() override {}
};

// Settings kept in memory. The map is public so that a test can plant a value before a widget
// reads it, and can look at what was stored without going through get and put.
class MapBox final : public ReaderBox {
public:
    QHash<QString, nlohmann::ordered_json> values;
    std::optional<nlohmann::ordered_json> get(const QString& key) const override
    {
        // constFind looks the key up without adding it. The found value is spelled out as an
        // optional so that nullopt, the other arm of the conditional, can convert to the same
        // type.
        const auto found = values.constFind(key);
        return found == values.constEnd() ? std::nullopt : std::optional<nlohmann::ordered_json>(*found);
    }
    void put(const QString& key, nlohmann::ordered_json value) override { values.insert(key, std::move(value)); }
};

// Common ground for the widget tests: a controller installed as the shared instance over a fake
// player and a test reader, with its settings box, content source and host window. The widgets
// find the controller through that shared instance, so a test changes state() and then looks at
// what the widget shows.
class AudioControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The icon folder is a global setting, pointed here at the SVG files in the build tree.
        // That is why TearDown sets it once more.
        ReaderIcons::setMaterialFolder(::test::buildDir()
                                       + QStringLiteral("/npm/node_modules/@material-design-icons/svg/round"));
        // Content and box go in before the controller is made, so whatever it reads while being
        // built comes from this test's own data.
        QuranContent::setSource(&content);
        ReaderBox::setCurrent(&box);
        // The controller works with members of this fixture, which are destroyed after TearDown.
        // The reset there must therefore stay, or the shared instance would outlive what it was
        // given.
        auto ctrl = std::make_unique<AudioCtrl>(player, reader, ctrlClock, &cache);
        AudioCtrl::install(std::move(ctrl));
        zorva::test::settle();
        host.resize(720, 480);
        // An opaque fill in the light background colour lies behind the widgets. Tests for the
        // dark look replace the palette themselves.
        host.setPalette(QPalette(AppColors::getBackgroundColor(false)));
        host.setAutoFillBackground(true);
    }
    void TearDown() override
    {
        // Dialogs left open by a test go first and get time to close, since they may still be
        // following the controller's state when it is reset below.
        for (zorva::ZorvaDialog* dialog : test::openDialogs())
            dialog->dismiss();
        zorva::test::settle();
        // The section service goes before the controller. Its player factory is cleared as well,
        // because the one set by SectionRepeatTest captures that fixture and must not be called
        // after it is gone.
        AyahSectionRepeatService::resetInstance();
        AyahSectionRepeatService::setPlayerFactory(nullptr);
        AudioCtrl::resetInstance();
        zorva::test::settle();
        ReaderIcons::setMaterialFolder(QString());
    }

    // Usable only between the install in SetUp and the reset in TearDown, as it dereferences the
    // shared instance.
    AudioCtrl& ctrl() { return *AudioCtrl::instance(); }
    SurahState& state() { return ctrl().state(); }
    // The index is read from the state on each call, so the answer follows a reciter picked during
    // the test.
    ReaderInfo selectedReciter() { return ReadersConstants::activeAyah().at(state().ayahReaderIndex.get()); }
    // Marks the chosen reciter's ayah pack as present by its prefix. Without this, and without a
    // stream, the reciter cannot be played and a press on play opens the picker instead.
    void installSelected() { content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::ayah, selectedReciter())); }

    // Each call adds another pill to the same host, with the earlier ones still there. A test may
    // delete a pill itself; the rest go with the host.
    AudioPill* showPill(bool dark, const QString& language)
    {
        auto* pill = new AudioPill(dark, language, &host);
        pill->setGeometry(10, 10, 440, 64);
        host.show();
        // A pill made after the host was shown shows as the footer shows it.
        pill->show();
        zorva::test::settle();
        return pill;
    }
    // Tells which of the two forms the pill is in, or null when both are hidden. It settles first
    // so that a state change has reached the pill, and some tests call it for that alone. isHidden
    // looks at the form's own flag, where isVisible would also depend on the host.
    static QWidget* form(AudioPill* pill)
    {
        zorva::test::settle();
        for (const char* name : {"pillExpanded", "pillCollapsed"})
            if (auto* w = pill->findChild<QWidget*>(QString::fromLatin1(name)); w && !w->isHidden())
                return w;
        return nullptr;
    }
    // Several descendants can carry the same object name, so the first one that is not itself
    // hidden is taken. Only the widget's own flag counts, not that of its parents. The window
    // check leaves out matches inside a dialog opened from `root`, which is a window of its own
    // but still a descendant.
    template <typename T>
    static T* shown(QWidget* root, const QString& name)
    {
        for (T* w : root->findChildren<T*>(name))
            if (!w->isHidden() && w->window() == root->window())
                return w;
        return nullptr;
    }

    // Members are destroyed in reverse order: the host with the pills it still owns goes first,
    // the clip cache before its folder, the player before its clock, and the guard last. Keep that
    // in mind when adding or moving a member.
    test::ReciterStateGuard guard;
    TestContent content;
    TestStream stream;
    MapBox box;
    // The player and the controller run on separate clocks that stand still until moved. A test
    // that lets time pass has to move both, as SectionRepeatTest::advance does.
    testing::ManualPlaybackClock playerClock;
    testing::ManualReaderClock ctrlClock;
    testing::FakeMediaBackend player{playerClock};
    TestReader reader;
    zorva::test::TempDir temp;
    StitchedClipCache cache{temp.path()};
    QWidget host;
};

TEST_F(AudioControlsTest, PillFormFollowsTheControllerState)
{
    installSelected();
    const int uq = reader.quran().getAyahUnqNumberBySurahAndAyahNumber(2, 5);
    // Surah 2 sits at index 1. In the labels below its ayah number is an Arabic-Indic digit even
    // though the pill's language is English.
    const QString surahName = reader.quran().surahs().at(1).name;
    // The rows run in this order on one pill and build on each other. "stopped" changes only the
    // playing flag, so the ayah set by "playing" is still current and the label stays the same.
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* form;
        QString label; // empty: no label line
        const char* playIcon;
        bool playEnabled;
    } cases[] = {
        {"idle", [] {}, "pillCollapsed", {}, "play_arrow", true},
        {"preparing", [&] { state().preparingAyahs.set(true); }, "pillExpanded", ql::audioPreparing(QStringLiteral("en")),
         "play_arrow", false},
        {"playing", [&] { state().currentAyahUQ.set(uq); state().playing.set(true); }, "pillExpanded",
         surahName + QStringLiteral("، ٥"), "pause", true},
        // A pill already expanded stays so when playing stops.
        {"stopped", [&] { state().playing.set(false); }, "pillExpanded", surahName + QStringLiteral("، ٥"),
         "play_arrow", true},
    };
    AudioPill* pill = showPill(false, QStringLiteral("en"));
    for (const auto& c : cases) {
        // Preparing is switched off before this row, because the flag set by the row before would
        // otherwise still hold while playing begins.
        if (std::string(c.name) == "playing")
            state().preparingAyahs.set(false);
        c.arrange();
        QWidget* shownForm = form(pill);
        ASSERT_TRUE(shownForm) << c.name;
        EXPECT_EQ(shownForm->objectName(), QString::fromLatin1(c.form)) << c.name;
        auto* label = shown<QLabel>(pill, QStringLiteral("pillLabel"));
        // A missing label counts as an empty text, so one comparison covers both the collapsed
        // pill, which has no label line, and the expanded one. The text is read from the
        // accessible name.
        EXPECT_EQ(label ? label->accessibleName() : QString(), c.label) << c.name;
        auto* play = shown<AudioIconButton>(pill, QStringLiteral("pillPlay"));
        ASSERT_TRUE(play) << c.name;
        EXPECT_EQ(play->iconName(), QString::fromLatin1(c.playIcon)) << c.name;
        EXPECT_EQ(play->isEnabled(), c.playEnabled) << c.name;
    }
    // A pill made afresh while nothing plays and nothing is paused starts collapsed.
    AudioPill* fresh = showPill(false, QStringLiteral("en"));
    // The first pill was last seen expanded under this very same state. The form therefore depends
    // on what a pill has been through and not on the controller alone.
    EXPECT_EQ(form(fresh)->objectName(), QStringLiteral("pillCollapsed"));
}

// As recitation gets ready the pill grows into its expanded form; when it is
// called off before playing, the pill shrinks back.
TEST_F(AudioControlsTest, PillChangesFormThroughASizeAnimation)
{
    installSelected();
    AudioPill* pill = showPill(false, QStringLiteral("en"));
    ASSERT_EQ(form(pill)->objectName(), QStringLiteral("pillCollapsed"));
    // The size checks below only mean something while motion is on, so the test stops here if
    // animations have been turned off.
    ASSERT_FALSE(ReaderMotion::animationsDisabled());
    auto* animation = pill->findChild<QVariantAnimation*>(QStringLiteral("pillSizeAnimation"));
    ASSERT_TRUE(animation);
    const struct {
        bool preparing;
        const char* form;
    } steps[] = {{true, "pillExpanded"}, {false, "pillCollapsed"}};
    for (const auto& step : steps) {
        // Taken before the state changes, because the animation must start from the size on
        // screen. In the second round that is the size at which the first one ended.
        const QSize before = pill->size();
        state().preparingAyahs.set(step.preparing);
        ASSERT_EQ(form(pill)->objectName(), QString::fromLatin1(step.form));
        EXPECT_EQ(animation->duration(), 220) << step.form;
        EXPECT_EQ(animation->easingCurve().type(), QEasingCurve::OutCubic) << step.form;
        EXPECT_EQ(animation->startValue().toSize(), before) << step.form;
        EXPECT_NE(animation->endValue().toSize(), before) << step.form;
        // This waits in real time, unlike the playback clocks: 220 ms of animation with up to two
        // seconds allowed. Going on before it has stopped would compare a size halfway through and
        // give the next step a moving start.
        EXPECT_TRUE(QTest::qWaitFor([&] { return animation->state() == QAbstractAnimation::Stopped; }, 2000)) << step.form;
        EXPECT_EQ(pill->size(), animation->endValue().toSize()) << step.form;
    }
}

// No pack is installed and no stream is set, so the chosen reciter has nothing to play from.
// Pressing play must then lead to the picker, start nothing, and leave the pill collapsed.
TEST_F(AudioControlsTest, PillWithAnUnplayableReciterCollapsesAndOpensThePicker)
{
    AudioPill* pill = showPill(false, QStringLiteral("en"));
    auto* name = shown<ReciterNameButton>(pill, QStringLiteral("pillReciter"));
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->playable());
    QTest::mouseClick(shown<AudioIconButton>(pill, QStringLiteral("pillPlay")), Qt::LeftButton);
    zorva::test::settle();
    EXPECT_TRUE(test::shownDialog(QStringLiteral("reciterPickerDialog")));
    EXPECT_EQ(form(pill)->objectName(), QStringLiteral("pillCollapsed"));
    EXPECT_FALSE(state().playing.get());
    // The picker's header and its list are parted by a divider.
    zorva::ZorvaDialog* picker = test::shownDialog(QStringLiteral("reciterPickerDialog"));
    ASSERT_TRUE(picker);
    auto* header = picker->findChild<HeaderDialogWidget*>();
    auto* divider = picker->findChild<QWidget*>(QStringLiteral("reciterPickerDivider"));
    auto* list = picker->findChild<QWidget*>(QStringLiteral("reciterList"));
    ASSERT_TRUE(header && divider && list);
    EXPECT_TRUE(divider->isVisible());
    EXPECT_EQ(divider->height(), 1);
    QWidget* card = divider->parentWidget();
    // geometry() is relative to each widget's own parent. Header and list are mapped into the
    // divider's parent first, so that the three vertical positions can be compared.
    const QRect headerBox(header->mapTo(card, QPoint()), header->size());
    const QRect listBox(list->mapTo(card, QPoint()), list->size());
    EXPECT_GE(divider->y(), headerBox.bottom()) << "under the header";
    // For a divider one pixel high, geometry().bottom() equals its y, so the line may lie no lower
    // than the first row of the list.
    EXPECT_LE(divider->geometry().bottom(), listBox.top()) << "above the list";
    EXPECT_GE(divider->width(), listBox.width() / 2) << "across the picker";
}

TEST_F(AudioControlsTest, PillRepeatAndSpeedColoursAndIconsFollowTheDirection)
{
    installSelected();
    // Set before any pill is made: a pill created while nothing plays starts collapsed.
    state().playing.set(true);
    for (const bool rtl : {false, true}) {
        AudioPill* pill = showPill(false, rtl ? QStringLiteral("ar") : QStringLiteral("en"));
        form(pill);
        const QColor accent = AppColors::getAccent(false);
        auto* repeat = shown<AudioIconButton>(pill, QStringLiteral("pillRepeat"));
        ASSERT_TRUE(repeat);
        EXPECT_NE(repeat->colour(), accent);
        // -1 is the count for an endless repeat, the one that RepeatControl shows as ∞.
        state().ayahRepeatCount.set(-1);
        form(pill);
        // Looked up again after the change rather than reusing the earlier pointer, so the check
        // holds even if the pill has replaced its button.
        repeat = shown<AudioIconButton>(pill, QStringLiteral("pillRepeat"));
        EXPECT_EQ(repeat->colour(), accent) << "endless ayah repeat";
        // Back to off, so that the round for the other language again starts with a repeat that is
        // not in the accent colour.
        state().ayahRepeatCount.set(0);
        const auto* previous = shown<AudioIconButton>(pill, QStringLiteral("pillPrevious"));
        const auto* next = shown<AudioIconButton>(pill, QStringLiteral("pillNext"));
        ASSERT_TRUE(previous && next);
        // The icons swap while the buttons keep their roles. In Arabic what came before lies to
        // the right, so "previous" carries fast_forward, whose arrows point right.
        EXPECT_EQ(previous->iconName(), rtl ? QStringLiteral("fast_forward") : QStringLiteral("fast_rewind"));
        EXPECT_EQ(next->iconName(), rtl ? QStringLiteral("fast_rewind") : QStringLiteral("fast_forward"));
        // Deleted before the next language, so only the pill under test responds to the state
        // changes that follow.
        delete pill;
    }

    // 1× in the foreground; the cycle stores the next speed, gives it to the player and shows it in the accent.
    AudioPill* pill = showPill(false, QStringLiteral("ar"));
    form(pill);
    auto* speed = shown<QLabel>(pill, QStringLiteral("pillSpeed"));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->text(), QStringLiteral("١×"));
    EXPECT_NE(speed->palette().color(QPalette::WindowText), AppColors::getAccent(false));
    // Planted directly in the box, which tells nobody, so the pill still shows 1×. The step must
    // start from the stored speed: from 2.0 it wraps to 0.75, whereas from the shown 1× it would
    // give 1.25.
    box.values.insert(QStringLiteral("AUDIO_SPEED"), 2.0);
    pill->cycleSpeed();
    form(pill);
    EXPECT_EQ(box.values.value(QStringLiteral("AUDIO_SPEED")).get<double>(), 0.75);
    // The new speed has to reach the player at the same press and not only the box, where it would
    // wait for a later read.
    EXPECT_DOUBLE_EQ(player.speed(), 0.75);
    speed = shown<QLabel>(pill, QStringLiteral("pillSpeed"));
    EXPECT_EQ(speed->text(), QStringLiteral("٠٫٧٥×"));
    EXPECT_EQ(speed->palette().color(QPalette::WindowText), AppColors::getAccent(false));
}

TEST_F(AudioControlsTest, ClosingThePillStopsAndClearsAyahAndSurahRepeatOnly)
{
    installSelected();
    reader.currentPage().set(3);
    state().playing.set(true);
    state().ayahRepeatCount.set(3);
    state().ayahRepeatsLeft.set(2);
    state().surahRepeatCount.set(-1);
    // The page repeat is set next to the other two to show that closing spares it: its rounds are
    // still 2 at the end, while the ayah and surah counts are back at 0.
    state().pageRounds.set(2);
    state().repeatPage.set(3);
    AudioPill* pill = showPill(false, QStringLiteral("en"));
    form(pill);
    pill->dismiss();
    zorva::test::settle();
    // Closing moves the current ayah to the first one on the open page, page 3 at index 2. The
    // check below looks at the last selection, so earlier ones may be in the list too.
    const int firstOnPage = reader.pages().at(2).front().number;
    EXPECT_EQ(state().currentAyahUQ.get(), firstOnPage);
    ASSERT_FALSE(reader.selected.empty());
    EXPECT_EQ(reader.selected.back(), firstOnPage);
    EXPECT_EQ(state().ayahRepeatCount.get(), 0);
    EXPECT_EQ(state().ayahRepeatsLeft.get(), 0);
    EXPECT_EQ(state().surahRepeatCount.get(), 0);
    EXPECT_EQ(state().pageRounds.get(), 2);
    EXPECT_FALSE(state().playing.get());
    // An ordinary stop leaves an expanded pill expanded, as the form test shows. Closing is what
    // folds it.
    EXPECT_EQ(form(pill)->objectName(), QStringLiteral("pillCollapsed"));
}

// Three stages over one catalogue, each adding to the one before: an installed pack, then a
// stream, then a download hook. The rows are built anew at each stage, and nothing is undone in
// between.
TEST_F(AudioControlsTest, PickerRowsByWhatIsInstalledStreamedAndDownloadable)
{
    const QList<ReadersConstants::ListedAyahReader> listed = ReadersConstants::listedAyahReaders();
    ASSERT_GE(listed.size(), 4);
    const ReaderInfo installed = listed.at(0).info;
    const ReaderInfo streamed = listed.at(1).info;
    content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::ayah, installed));
    stream.shelf.insert(streamed.readerNamePath);
    int firstTranslation = -1;
    for (int i = 0; i < listed.size(); ++i)
        if (listed.at(i).info.translation) {
            firstTranslation = i;
            break;
        }
    // This also fails when the catalogue has no translation, since the index then stays -1.
    // Entries 0 and 1 are taken by the installed and the streamed reciter, so the heading has to
    // fall on a later row.
    ASSERT_GE(firstTranslation, 2) << "the catalogue lists translations after the others";

    using Kind = ReciterPickerRow::Kind;
    // Without downloads and without a stream: the installed reciter alone, no online label.
    std::vector<ReciterPickerRow> rows = reciterPickerRows(int(installed.index));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].reader, installed);
    EXPECT_EQ(rows[0].kind, Kind::installed);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_FALSE(rows[0].online);

    // A stream: the streamed reciter joins, online.
    ReciterStreams::instance().setSource(&stream);
    // Passing the streamed reciter's index moves the selected mark: row 0 loses it and row 1 gets
    // it. The mark follows the argument, not the controller's state, which has not changed.
    rows = reciterPickerRows(int(streamed.index));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ(rows[1].reader, streamed);
    EXPECT_TRUE(rows[1].online);
    EXPECT_TRUE(rows[1].selected);

    // Downloads offered: every listed reciter, the rest as download rows, the heading once above the first translation.
    ReciterPacks::instance().downloadControl = [](QWidget*, ReciterKind, const ReaderInfo&) { return nullptr; };
    // Having the hook set is what brings in the rest of the catalogue. It counts as offering
    // downloads even though it returns no widget here.
    rows = reciterPickerRows(int(installed.index));
    ASSERT_EQ(int(rows.size()), listed.size());
    int headings = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        EXPECT_EQ(rows[i].reader, listed.at(i).info);
        // The streamed reciter in row 1 has Kind::installed as well, so that kind means the
        // reciter can be played now and not that its files are present. The separate online flag
        // tells the two apart.
        EXPECT_EQ(rows[i].kind, i < 2 ? Kind::installed : Kind::download) << i;
        EXPECT_EQ(rows[i].headingAbove, i == firstTranslation) << i;
        // Adds the flag as 0 or 1, so the total below would reveal a second heading.
        headings += rows[i].headingAbove;
    }
    EXPECT_EQ(headings, 1);
}

TEST_F(AudioControlsTest, PickerRowsKeepTheirHeightAndTheLongListScrolls)
{
    const QList<ReadersConstants::ListedAyahReader> listed = ReadersConstants::listedAyahReaders();
    content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::ayah, listed.at(0).info));
    // With every reciter on the shelf each one gets a playable row, so the list is as long as the
    // catalogue and overflows a window 480 px high.
    for (const auto& l : listed)
        stream.shelf.insert(l.info.readerNamePath);
    ReciterStreams::instance().setSource(&stream);
    // Every streamed row carries a download control under its online label.
    ReciterPacks::instance().downloadControl = [](QWidget* context, ReciterKind, const ReaderInfo&) -> QWidget* {
        // The control takes the given context as its parent, which owns it from then on. Its
        // minimum height of 32 px makes the rows claim more room, the case in which a tight layout
        // would squeeze them.
        auto* control = new QPushButton(QStringLiteral("Download"), context);
        control->setMinimumHeight(32);
        return control;
    };
    host.resize(720, 480);
    host.show();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        zorva::ZorvaDialog* dialog = showAyahReciterPicker(&host, false, std::nullopt, language);
        ASSERT_TRUE(dialog);
        zorva::test::settle();
        QWidget* list = dialog->findChild<QWidget*>(QStringLiteral("reciterList"));
        ASSERT_TRUE(list);
        // In a Qt scroll area the content lies in the viewport and the viewport in the area, hence
        // two parents up. A further widget put in between would turn the cast into null and fail
        // the next check.
        auto* scroll = qobject_cast<QAbstractScrollArea*>(list->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        int rows = 0;
        for (QWidget* row : list->findChildren<QWidget*>()) {
            // findChildren goes through all levels, so the labels and buttons inside the rows turn
            // up too and are skipped by the name prefix.
            if (!row->objectName().startsWith(QStringLiteral("reciterRow_")))
                continue;
            ++rows;
            // A layout short of room presses its rows below their size hint. Here the rows must
            // keep their height and let the scroll bar take up the shortage.
            EXPECT_GE(row->height(), row->sizeHint().height()) << row->objectName().toStdString();
        }
        EXPECT_EQ(rows, listed.size());
        EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the list scrolls in a low window";
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "and never sideways";
        dialog->dismiss();
        zorva::test::settle();
    }
}

TEST_F(AudioControlsTest, PickingAReciterStoresItAndPlaysTheNotedAyahAgain)
{
    const QList<ReadersConstants::ListedAyahReader> listed = ReadersConstants::listedAyahReaders();
    // With all packs installed, whichever reciter gets picked can be played and needs no download
    // first.
    for (const auto& l : listed)
        content.prefixes.insert(ReciterPacks::prefixOf(ReciterKind::ayah, l.info));
    host.show();
    zorva::test::settle();
    const int before = state().ayahReaderIndex.get();
    // Takes the first listed reciter unless it is already the chosen one, so the click is sure to
    // be a change.
    const ReaderInfo other = listed.at(0).info.index == before ? listed.at(1).info : listed.at(0).info;
    zorva::ZorvaDialog* dialog = showAyahReciterPicker(&host, false);
    ASSERT_TRUE(dialog);
    zorva::test::settle();
    // Row names end in the reciter's path name, which ties the click to a reciter wherever its row
    // stands in the list.
    QWidget* row = dialog->findChild<QWidget*>(QStringLiteral("reciterRow_") + other.readerNamePath);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    zorva::test::settle();
    EXPECT_EQ(state().ayahReaderIndex.get(), int(other.index));
    // The choice is stored twice, as an index and as a path name. Both must name the same reciter,
    // so they are checked together.
    EXPECT_EQ(box.values.value(QStringLiteral("AYAH_READER_INDEX")).get<int>(), int(other.index));
    EXPECT_EQ(QString::fromStdString(box.values.value(QStringLiteral("AYAH_AUDIO_PLAYER_SOUND")).get<std::string>()),
              other.readerNamePath);
    EXPECT_FALSE(test::shownDialog(QStringLiteral("reciterPickerDialog")));
}

TEST_F(AudioControlsTest, SettingsSheetSpeedChipsSliderAndPagelessCard)
{
    installSelected();
    host.show();
    // A number is accepted as a stored speed even when it is off the list. The sheet has to open
    // with it and mark no chip, rather than pick the nearest.
    box.values.insert(QStringLiteral("AUDIO_SPEED"), 1.3);
    zorva::ZorvaDialog* dialog = showQuranAudioSettings(&host, false, QStringLiteral("en"));
    ASSERT_TRUE(dialog);
    zorva::test::settle();
    // Reads the dynamic property "selected" of the chips. The chips are looked up on each call, so
    // the answer is right even after the sheet has rebuilt them.
    const auto selectedChips = [&] {
        QStringList selected;
        for (QLabel* chip : dialog->findChildren<QLabel*>(QStringLiteral("speedChip")))
            if (chip->property("selected").toBool())
                selected << chip->text();
        return selected;
    };
    EXPECT_EQ(dialog->findChildren<QLabel*>(QStringLiteral("speedChip")).size(), 6);
    EXPECT_TRUE(selectedChips().isEmpty()) << "1.3 is none of the chips";
    // The label only carries the text; the click is sent to the widget around it.
    for (QLabel* chip : dialog->findChildren<QLabel*>(QStringLiteral("speedChip")))
        if (chip->text() == QStringLiteral("1.25×"))
            QTest::mouseClick(chip->parentWidget(), Qt::LeftButton);
    zorva::test::settle();
    EXPECT_EQ(selectedChips(), QStringList{QStringLiteral("1.25×")});
    EXPECT_DOUBLE_EQ(box.values.value(QStringLiteral("AUDIO_SPEED")).get<double>(), 1.25);

    // Nothing loaded: the slider is off and both times read 00:00.
    auto* slider = dialog->findChild<QSlider*>(QStringLiteral("positionSlider"));
    ASSERT_TRUE(slider);
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("elapsedTime"))->text(), QStringLiteral("00:00"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("totalTime"))->text(), QStringLiteral("00:00"));
    // Counts the RepeatControl widgets alone. The range control is an AyahAdvancedRepeatWidget, a
    // class of its own, and is not among the three.
    EXPECT_EQ(dialog->findChildren<RepeatControl*>().size(), 3);
    dialog->dismiss();
    zorva::test::settle();

    zorva::ZorvaDialog* pageless = showQuranAudioSettings(&host, false, QStringLiteral("ar"), true);
    ASSERT_TRUE(pageless);
    zorva::test::settle();
    EXPECT_EQ(pageless->findChildren<RepeatControl*>().size(), 2) << "no page repeat without pages";
    // Arabic reading direction: previous points forward.
    EXPECT_TRUE(pageless->findChild<QWidget*>(QStringLiteral("sheetPrevious")));
}

// Columns of `image` along the row `y` whose colour is within `tolerance` of `colour`.
QList<int> columnsNear(const QImage& image, int y, QColor colour, int tolerance = 40)
{
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // The distance is the sum of the differences in red, green and blue. With the default of
        // 40, a pixel 10 off in each channel (30) still counts, while one 15 off in each (45) does
        // not.
        if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue())
            < tolerance)
            columns.append(x);
    }
    return columns;
}

// Columns where `image` differs from its own first pixel (the fill) anywhere down the column.
QList<int> inkColumns(const QImage& image)
{
    // The top left pixel has to be bare background. If something were drawn there, ink and fill
    // would change places in the result.
    const QColor fill = image.pixelColor(0, 0);
    QList<int> columns;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // Differences up to 60 over the three channels pass as fill, which leaves out faint
            // shading. One stronger pixel is enough for a column, and the break then keeps it from
            // being listed twice. The columns come out in rising order, which the callers rely on.
            if (std::abs(c.red() - fill.red()) + std::abs(c.green() - fill.green()) + std::abs(c.blue() - fill.blue()) > 60) {
                columns.append(x);
                break;
            }
        }
    return columns;
}

TEST_F(AudioControlsTest, SettingsSheetFollowsTheReadingDirection)
{
    installSelected();
    host.show();
    const struct {
        const char* language;
        bool rtl;
    } cases[] = {{"en", false}, {"ar", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        zorva::ZorvaDialog* dialog = showQuranAudioSettings(&host, false, language);
        ASSERT_TRUE(dialog);
        zorva::test::settle();
        QWidget* sheet = dialog->findChild<QWidget*>(QStringLiteral("audioSettingsSheet"));
        ASSERT_TRUE(sheet);

        // The chips from the slowest, along the reading direction.
        QList<QPair<int, QString>> chips;
        for (QLabel* chip : sheet->findChildren<QLabel*>(QStringLiteral("speedChip"))) {
            // The middle of each chip is mapped into the sheet, because a label's own x is
            // relative to its parent and says nothing about its place in the row.
            chips.append({chip->mapTo(sheet, QPoint(chip->width() / 2, 0)).x(), chip->text()});
            EXPECT_EQ(chip->layoutDirection(), Qt::LeftToRight) << "the sign stays after the number";
        }
        // Sorted from the right for Arabic and from the left otherwise, so that one expected list
        // from slow to fast serves both languages.
        std::sort(chips.begin(), chips.end(), [&](const auto& a, const auto& b) { return c.rtl ? a.first > b.first : a.first < b.first; });
        QStringList order;
        for (const auto& chip : chips)
            order << chip.second;
        EXPECT_EQ(order, QStringList({QStringLiteral("0.75×"), QStringLiteral("1×"), QStringLiteral("1.25×"),
                                      QStringLiteral("1.5×"), QStringLiteral("1.75×"), QStringLiteral("2×")}));

        // A quarter played: the played part of the track starts at the start edge.
        auto* slider = sheet->findChild<QSlider*>(QStringLiteral("positionSlider"));
        ASSERT_TRUE(slider);
        // Nothing is loaded, so the sheet leaves the slider off. It is enabled and set by hand to
        // 250 of 1000 to give it a played part to draw.
        slider->setEnabled(true);
        slider->setRange(0, 1000);
        slider->setValue(250);
        zorva::test::settle();
        const QImage track = slider->grab().toImage();
        const QColor played = ZorvaGlass::foreground(false);
        // Only the middle row of the picture is read, since the track runs along it.
        const QList<int> dark = columnsNear(track, track.height() / 2, played);
        ASSERT_FALSE(dark.isEmpty());
        // Where the handle should stand: at a quarter of the width from the left, or in right to
        // left at three quarters, which is a quarter from the right.
        const double handle = track.width() * (c.rtl ? 0.75 : 0.25);
        // The played run touches the start edge; the far quarter of the track is not played.
        if (c.rtl) {
            EXPECT_GT(dark.back(), track.width() - 12);
            // The 20 px leave room for the handle itself, and up to two stray columns beyond them
            // are let through. The same margins hold for the other direction below.
            EXPECT_LT(std::count_if(dark.begin(), dark.end(), [&](int x) { return x < handle - 20; }), 3);
        } else {
            EXPECT_LT(dark.front(), 12);
            EXPECT_LT(std::count_if(dark.begin(), dark.end(), [&](int x) { return x > handle + 20; }), 3);
        }

        // The stop button and the play disc on one line.
        QWidget* stop = sheet->findChild<QWidget*>(QStringLiteral("sheetStop"));
        QWidget* play = sheet->findChild<QWidget*>(QStringLiteral("sheetPlay"));
        ASSERT_TRUE(stop && play);
        const QImage disc = play->grab().toImage();
        const QColor accent = AyahAudioStyle::defaults(&host, false).accentColor;
        // Follows one column 18 px left of the centre, so as to stay clear of the icon in the
        // middle, and notes the first and last row in the accent colour. By symmetry, halfway
        // between them lies the centre of the disc.
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < disc.height(); ++y)
            if (!columnsNear(disc.copy(disc.width() / 2 - 18, y, 1, 1), 0, accent, 24).isEmpty()) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        ASSERT_GE(top, 0);
        // The painted disc is measured rather than its widget, because the widget may be larger
        // than the disc or hold it off centre. The stop button is compared by its widget's centre.
        const double discCentre = play->mapTo(sheet, QPoint(0, 0)).y() + (top + bottom) / 2.0;
        const double stopCentre = stop->mapTo(sheet, QPoint(0, 0)).y() + stop->height() / 2.0;
        EXPECT_NEAR(discCentre, stopCentre, 1.5);
        dialog->dismiss();
        zorva::test::settle();
    }
}

TEST_F(AudioControlsTest, SettingsSheetFitsItsWindowAndScrollsInALowOne)
{
    installSelected();
    // The same sheet is opened in a window too low for it and in one with room to spare, so
    // scrolling must appear in the first and be absent in the second.
    for (const int height : {480, 1100}) {
        SCOPED_TRACE(height);
        host.resize(720, height);
        host.show();
        zorva::test::settle();
        zorva::ZorvaDialog* dialog = showQuranAudioSettings(&host, false, QStringLiteral("en"));
        ASSERT_TRUE(dialog);
        zorva::test::settle();
        QWidget* window = dialog->findChild<QWidget*>(QStringLiteral("audioSettingsWindow"));
        QWidget* sheet = dialog->findChild<QWidget*>(QStringLiteral("audioSettingsSheet"));
        ASSERT_TRUE(window && sheet);
        auto* scroll = qobject_cast<QAbstractScrollArea*>(sheet->parentWidget()->parentWidget());
        ASSERT_TRUE(scroll);
        // The window with its rounded bottom lies inside the host's window.
        const QRect shown(window->mapTo(&host, QPoint(0, 0)), window->size());
        EXPECT_TRUE(host.rect().contains(shown)) << shown.y() << " + " << shown.height();
        if (height < 600) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rest of the sheet is a scroll away";
        } else {
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "room for all of it";
        }
        dialog->dismiss();
        zorva::test::settle();
    }
    host.resize(720, 480);
}

TEST_F(AudioControlsTest, IdlePillNameAndArrowStayTogetherAtTheStartEdge)
{
    installSelected();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        AudioPill* pill = showPill(false, language);
        // Wider than the 440 px that showPill gives, so there is plenty of spare room in which the
        // name and its arrow could drift apart.
        pill->setGeometry(10, 10, 520, 64);
        zorva::test::settle();
        auto* name = shown<ReciterNameButton>(pill, QStringLiteral("pillReciter"));
        ASSERT_TRUE(name);
        // A precondition for the rest: in a narrow button the two would be close together anyway,
        // and the checks on the gap and on half the width would prove nothing.
        ASSERT_GT(name->width(), 300) << "the name's button fills the pill";
        const QList<int> ink = inkColumns(name->grab().toImage());
        ASSERT_FALSE(ink.isEmpty());
        // One run of ink (name and arrow) from the start edge: no wide gap inside it.
        int widestGap = 0;
        // The columns rise, so the difference of two neighbours shows the gap: 20 and 21 give 1,
        // while 21 and 30 give 9. Spaces between words stay under the limit of 16; an arrow pushed
        // to the far edge would not.
        for (int i = 1; i < ink.size(); ++i)
            widestGap = std::max(widestGap, ink[i] - ink[i - 1]);
        EXPECT_LT(widestGap, 16);
        // The start edge is the right one in Arabic, so there the last ink column must lie within
        // 8 px of it. In English it is the first column that must be near the left edge.
        if (language == u"ar")
            EXPECT_GT(ink.back(), name->width() - 8);
        else
            EXPECT_LT(ink.front(), 8);
        EXPECT_LT(ink.back() - ink.front(), name->width() / 2);
        delete pill;
    }
}

TEST_F(AudioControlsTest, RepeatControlsCycleAndShowRoundsLeft)
{
    const AyahAudioStyle style = AyahAudioStyle::defaults(&host, false);
    // These live on the stack with the host as parent. They are destroyed at the end of the test,
    // before the host, and leave its list of children as they go, so the host does not delete them
    // again.
    RepeatControl ayah(RepeatControl::Kind::ayah, style, QStringLiteral("en"), false, &host);
    RepeatControl surah(RepeatControl::Kind::surah, style, QStringLiteral("en"), false, &host);
    // One click is one step, starting from off: 2, 3, endless, then off again. -1 is the endless
    // count and 0 is off, which shows no badge.
    const struct {
        int count;
        bool on;
        const char* badge;
    } cycle[] = {{2, true, "2"}, {3, true, "3"}, {-1, true, "∞"}, {0, false, ""}};
    // A repeat of the ayah or the surah takes over from a page repeat.
    state().pageRounds.set(2);
    state().repeatPage.set(1);
    for (const auto& step : cycle) {
        ayah.click();
        surah.click();
        zorva::test::settle();
        EXPECT_EQ(state().ayahRepeatCount.get(), step.count);
        EXPECT_EQ(state().surahRepeatCount.get(), step.count);
        EXPECT_EQ(ayah.isOn(), step.on) << step.count;
        EXPECT_EQ(ayah.badge(), QString::fromUtf8(step.badge)) << step.count;
        EXPECT_EQ(surah.badge(), QString::fromUtf8(step.badge)) << step.count;
        // The page repeat must be gone from the first click on and stay off through the rest, even
        // after the last click has switched the other two off.
        EXPECT_FALSE(state().isPageRepeatActive());
    }
    state().ayahRepeatCount.set(3);
    state().ayahRepeatsLeft.set(2);
    // While a counted repeat runs the badge shows the rounds still to come and not the count
    // chosen, so 2 left of 3 reads "2".
    EXPECT_EQ(ayah.badge(), QStringLiteral("2"));
}

// --- the range repeat

class RepeatNumberFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.resize(300, 120);
        // A second widget that can take the focus. The wheel test moves the focus here to get it
        // off the number field.
        other = new QLineEdit(&host);
        other->move(0, 80);
        host.show();
        // A widget only has the focus while its window is the active one, so the host is activated
        // before any field asks for it.
        QApplication::setActiveWindow(&host);
        zorva::test::settle();
    }
    RepeatNumberField* field(int value, int minimum, int maximum)
    {
        // Both callbacks write into the fixture: reported values are kept in order and submits are
        // counted. The tests clear `reported` between phases, so each check sees only its own
        // part.
        auto* made = new RepeatNumberField(QStringLiteral("Count"), value, minimum, maximum, Qt::darkGreen, Qt::black,
                                           QStringLiteral("en"), [this](int v) { reported.push_back(v); },
                                           [this] { ++submitted; }, &host);
        made->show();
        made->edit()->setFocus();
        zorva::test::settle();
        return made;
    }
    // The event is sent straight to the edit instead of moving the focus, so the blur handling
    // runs without depending on the window system.
    static void focusOut(QLineEdit* edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    QWidget host;
    QLineEdit* other = nullptr;
    std::vector<int> reported;
    int submitted = 0;
};

TEST_F(RepeatNumberFieldTest, TypingReportsNumbersWithinBoundsAndBlurPutsTheRestRight)
{
    // Typing and blur are checked apart. With bounds 1..286, "300" passes through 3 and 30, both
    // reported, then 300, which is not; the blur brings it to 286 and reports that. With 2..99,
    // "150" reports nothing for the 1 and then 15, and its third digit is not taken. The blur
    // reports only when it changes the value.
    const struct {
        const char* name;
        int value, minimum, maximum;
        const char* typed;
        std::vector<int> whileTyping;
        const char* shownAfterBlur;
        std::vector<int> afterBlur;
    } cases[] = {
        {"zero below the minimum", 3, 2, 99, "0", {}, "2", {2}},
        {"the minimum already held", 2, 2, 99, "0", {}, "2", {}},
        {"two digits at most for 99", 3, 2, 99, "150", {15}, "15", {}},
        {"past a three-digit maximum", 1, 1, 286, "300", {3, 30}, "286", {286}},
        {"empty text keeps the value", 7, 1, 20, "", {}, "7", {}},
        {"letters are not taken", 7, 1, 20, "a5", {5}, "5", {}},
    };
    for (const auto& c : cases) {
        reported.clear();
        RepeatNumberField* f = field(c.value, c.minimum, c.maximum);
        // Selecting all and deleting empties the field before the typing. That alone must report
        // nothing, as the row with empty text shows.
        f->edit()->selectAll();
        QTest::keyClick(f->edit(), Qt::Key_Backspace);
        QTest::keyClicks(f->edit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(reported, c.whileTyping) << c.name;
        reported.clear();
        focusOut(f->edit());
        EXPECT_EQ(f->edit()->text(), QString::fromLatin1(c.shownAfterBlur)) << c.name;
        EXPECT_EQ(reported, c.afterBlur) << c.name;
        delete f;
    }
}

TEST_F(RepeatNumberFieldTest, ArrowsWheelButtonsAndEnterStepWithinBounds)
{
    // Starts one step below the maximum, so the second press of the up key runs into the bound.
    RepeatNumberField* f = field(5, 2, 6);
    QTest::keyClick(f->edit(), Qt::Key_Up);
    QTest::keyClick(f->edit(), Qt::Key_Up); // already at the maximum: nothing new
    QTest::keyClick(f->edit(), Qt::Key_Down);
    EXPECT_EQ(reported, (std::vector<int>{6, 5}));
    EXPECT_EQ(f->edit()->text(), QStringLiteral("5"));
    reported.clear();
    ASSERT_TRUE(f->edit()->hasFocus());
    // An angle delta of 120 is one notch of an ordinary wheel in Qt. The event goes to the edit
    // itself, so it arrives whether or not the edit has the focus, which the second half of the
    // test needs.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), f->edit()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(f->edit(), &event);
    };
    wheel(120);
    wheel(-120);
    wheel(-120);
    // One notch up from 5 gives 6, and two down give 5 and then 4.
    EXPECT_EQ(reported, (std::vector<int>{6, 5, 4}));
    reported.clear();
    other->setFocus();
    zorva::test::settle();
    wheel(120);
    EXPECT_TRUE(reported.empty()) << "the wheel steps only a focused field";
    // From 4 the three clicks ask for 3, 2 and 1. The last is held at the minimum of 2, and since
    // the value does not change, nothing is reported for it.
    f->findChild<AudioIconButton*>(QStringLiteral("numberMinus"))->click();
    f->findChild<AudioIconButton*>(QStringLiteral("numberMinus"))->click();
    f->findChild<AudioIconButton*>(QStringLiteral("numberMinus"))->click();
    EXPECT_EQ(reported, (std::vector<int>{3, 2})) << "the minimum holds";
    reported.clear();
    f->edit()->setFocus();
    f->edit()->selectAll();
    // 9 is above the maximum of 6, so the typing reports nothing. Enter then puts it right to 6,
    // reports that once and submits once.
    QTest::keyClicks(f->edit(), QStringLiteral("9"));
    QTest::keyClick(f->edit(), Qt::Key_Return);
    EXPECT_EQ(f->edit()->text(), QStringLiteral("6"));
    EXPECT_EQ(reported, std::vector<int>{6});
    EXPECT_EQ(submitted, 1);

    // The owner's rebuild keeps a focused field's text while its value stays, and shows a new value.
    f->edit()->setText(QStringLiteral("0"));
    // The 0 stands for half-typed text while the value is still 6. Being given 6 again must leave
    // it alone, or an owner that rebuilds on each change would overwrite what the user is typing.
    // Being given 4 replaces it, focus or not.
    f->setValueAndBounds(6, 2, 6);
    EXPECT_EQ(f->edit()->text(), QStringLiteral("0"));
    f->setValueAndBounds(4, 2, 6);
    EXPECT_EQ(f->edit()->text(), QStringLiteral("4"));
}

TEST_F(AudioControlsTest, AdvancedRepeatSheetDrawsTheEndlessSignInEachLanguage)
{
    installSelected();
    // The application styles every push button with a padding of its own.
    host.setStyleSheet(QStringLiteral("QPushButton { padding: 10px 24px; font-size: 9px; }"));
    host.show();
    // The sheet takes its surahs from the current page and comes back null for a page without any,
    // so a page is set before it is opened.
    reader.currentPage().set(2);
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        zorva::ZorvaDialog* dialog = showAdvancedRepeatSheet(&host, AyahAudioStyle::defaults(&host, false), language, false);
        ASSERT_TRUE(dialog);
        zorva::test::settle();
        auto* chip = dialog->findChild<QPushButton*>(QStringLiteral("infinityChip"));
        ASSERT_TRUE(chip);
        // A border of 4 px is cut off on each side so that the chip's outline does not count as
        // ink. More than six columns in what is left mean that the sign itself is drawn and has
        // not been squeezed out by the padding.
        EXPECT_GT(inkColumns(chip->grab().toImage().copy(4, 4, chip->width() - 8, chip->height() - 8)).size(), 6)
            << "the chip shows its sign";
        // "Save & play" shows its "&" rather than underlining the next letter.
        auto* save = dialog->findChild<QPushButton*>(QStringLiteral("saveAndPlay"));
        ASSERT_TRUE(save);
        // A single "&" in a button's text makes a mnemonic of the character after it, while a
        // doubled one is drawn as itself. The doubling is undone in the next check to compare with
        // the plain words.
        EXPECT_TRUE(QKeySequence::mnemonic(save->text()).isEmpty());
        EXPECT_EQ(save->text().replace(QStringLiteral("&&"), QStringLiteral("&")), ql::audioSaveAndPlay(language));
        EXPECT_EQ(save->font().pixelSize(), 14) << "its own size, not the application's button font";
        dialog->dismiss();
        zorva::test::settle();
    }
    host.setStyleSheet(QString());
}

TEST_F(AudioControlsTest, AdvancedRepeatSheetArmsTheRangeItShows)
{
    installSelected();
    host.show();
    // A page holding the end of one surah and the start of the next.
    int page = 0;
    // Takes the first page whose first and last ayahs belong to different surahs, the last of them
    // after surah 2. Pages count from 1, so 0 can mean that none was found.
    for (int i = 0; i < int(reader.pages().size()) && !page; ++i) {
        const auto& ayahs = reader.pages()[i];
        if (!ayahs.empty() && ayahs.front().surahNumber != ayahs.back().surahNumber && ayahs.back().surahNumber > 2)
            page = i + 1;
    }
    ASSERT_GT(page, 0);
    reader.currentPage().set(page);
    const int secondSurah = reader.pages()[page - 1].back().surahNumber;
    AyahAdvancedRepeatWidget control(AyahAudioStyle::defaults(&host, false), QStringLiteral("en"), false, &host);
    // A click always leads to the sheet and does not switch the repeat itself. The same holds
    // further down while the range is on, where stopping goes through the sheet's own button.
    control.click();
    zorva::test::settle();
    zorva::ZorvaDialog* dialog = test::shownDialog(QStringLiteral("advancedRepeatDialog"));
    ASSERT_TRUE(dialog);
    auto* selector = dialog->findChild<QComboBox*>(QStringLiteral("surahSelector"));
    ASSERT_TRUE(selector) << "two surahs on the page";
    EXPECT_EQ(selector->currentData().toInt(), secondSurah) << "recitation is in neither: the last";
    auto* from = dialog->findChild<RepeatNumberField*>(QStringLiteral("fromField"));
    auto* to = dialog->findChild<RepeatNumberField*>(QStringLiteral("toField"));
    ASSERT_TRUE(from && to);
    from->edit()->selectAll();
    // A number within bounds is reported while it is being typed, so To follows at once and From
    // still has the focus.
    QTest::keyClicks(from->edit(), QStringLiteral("3"));
    EXPECT_EQ(to->value(), 3) << "From above To moves To up";
    dialog->findChild<QPushButton*>(QStringLiteral("infinityChip"))->click();
    dialog->findChild<QPushButton*>(QStringLiteral("saveAndPlay"))->click();
    zorva::test::settle();
    EXPECT_FALSE(test::shownDialog(QStringLiteral("advancedRepeatDialog")));
    EXPECT_EQ(state().rangeSurah.get(), secondSurah);
    EXPECT_EQ(state().rangeStartAyah.get(), 3);
    EXPECT_EQ(state().rangeEndAyah.get(), 3);
    // The count for endless is -1, as with the other repeats. Start and end are both 3, so a range
    // of a single ayah is allowed.
    EXPECT_EQ(state().rangeRounds.get(), -1);
    EXPECT_TRUE(control.isOn());
    EXPECT_EQ(control.badge(), QStringLiteral("∞"));

    // Reopened, the sheet shows the armed range with the chip on, and offers to stop it.
    control.click();
    zorva::test::settle();
    dialog = test::shownDialog(QStringLiteral("advancedRepeatDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("infinityChip"))->isChecked());
    // An endless repeat has no number of rounds to put in the field, so it stands at 3 beside the
    // checked chip.
    EXPECT_EQ(dialog->findChild<RepeatNumberField*>(QStringLiteral("countField"))->value(), 3);
    dialog->findChild<QPushButton*>(QStringLiteral("stopRepeat"))->click();
    zorva::test::settle();
    EXPECT_FALSE(state().isRangeRepeatActive());
}

TEST_F(AudioControlsTest, AdvancedRepeatSheetSliderAndFieldsFollowEachOther)
{
    installSelected();
    host.show();
    reader.currentPage().set(2);
    // With nothing being recited the sheet picks the last surah on the page, so the test works out
    // the same one. Surah numbers count from 1, hence the index one lower in the next line.
    const int surah = reader.pages().at(1).back().surahNumber;
    const int ayat = int(reader.quran().surahs().at(size_t(surah - 1)).ayahs.size());
    // The steps below go up to ayah 6, so a surah with fewer ayahs would have its numbers clamped
    // and the checks would fail for the wrong reason.
    ASSERT_GT(ayat, 5);
    zorva::ZorvaDialog* dialog = showAdvancedRepeatSheet(&host, AyahAudioStyle::defaults(&host, false),
                                                         QStringLiteral("ar"), false);
    ASSERT_TRUE(dialog);
    zorva::test::settle();
    auto* slider = dialog->findChild<zorva::TwoHandleSlider*>(QStringLiteral("ayahRangeSlider"));
    ASSERT_TRUE(slider) << "a surah of many ayahs gets the range slider";
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), ayat);
    EXPECT_EQ(slider->layoutDirection(), Qt::RightToLeft);
    auto* from = dialog->findChild<RepeatNumberField*>(QStringLiteral("fromField"));
    auto* to = dialog->findChild<RepeatNumberField*>(QStringLiteral("toField"));
    ASSERT_TRUE(from && to);
    // Values set on the slider from code have to reach both fields. The text of To is checked as
    // well as its value, and it keeps Western digits although the sheet is in Arabic.
    slider->setValues(2, 4);
    EXPECT_EQ(from->value(), 2);
    EXPECT_EQ(to->value(), 4);
    EXPECT_EQ(to->edit()->text(), QStringLiteral("4"));
    // From typed above To moves both handles there.
    from->edit()->selectAll();
    QTest::keyClicks(from->edit(), QStringLiteral("5"));
    EXPECT_EQ(slider->low(), 5);
    EXPECT_EQ(slider->high(), 5);
    to->edit()->selectAll();
    // 6 is above From, so only the upper handle moves. The saved range of 5 to 6 confirms that the
    // lower one stayed.
    QTest::keyClicks(to->edit(), QStringLiteral("6"));
    EXPECT_EQ(slider->high(), 6);
    dialog->findChild<QPushButton*>(QStringLiteral("saveAndPlay"))->click();
    zorva::test::settle();
    EXPECT_EQ(state().rangeStartAyah.get(), 5);
    EXPECT_EQ(state().rangeEndAyah.get(), 6);
}

// --- the section loop

TEST(RangeLoopBarTest, ViewWindowAroundTheSegment)
{
    // The margin on each side is the larger of 0.8 s and 40 % of the segment, and the result is
    // cut to the clip. For 10..30 of 40 s, 40 % of 20 s is 8 s, giving 2..38. For 0..4 of a clip
    // of 4 s, both margins fall outside and the view is the clip.
    const struct {
        double total, start, end;
        LoopView view;
    } cases[] = {
        {4, 0, 4, {0, 4}},         // never past the clip
        {10, 2, 3, {1.2, 3.8}},    // a short segment gets the 0.8 s margin
        {40, 10, 30, {2, 38}},     // 40 % of a long one
        {10, 3, 4, {2.2, 4.8}},    // the end handle dragged to a second past the start
        {0.6, 0, 0.6, {0, 0.6}},   // a clip shorter than the margin: the margin is the clip
        {0.3, 0, 0.3, {0, 0.3}},   // narrower than half a second: the whole clip
        {0, 0, 0, {0, 1}},         // no clip yet
    };
    for (const auto& c : cases) {
        const LoopView view = recomputeLoopView(c.total, c.start, c.end);
        EXPECT_NEAR(view.start, c.view.start, 1e-9) << c.total << " " << c.start << " " << c.end;
        EXPECT_NEAR(view.end, c.view.end, 1e-9) << c.total << " " << c.start << " " << c.end;
    }
}

TEST(RangeLoopBarTest, MappingInBothDirections)
{
    // 244 wide: a 200 px track from x 22; the view shows seconds 0..10 of a 20 s clip.
    const RangeLoopMap ltr{244, 20, {0, 10}, false};
    // The same map mirrored. The track is inset by 22 px on both sides, so the left to right and
    // right to left positions of a time add up to 244 in each row below, for example 72 and 172.
    const RangeLoopMap rtl{244, 20, {0, 10}, true};
    // The view puts 10 s on 200 px, 20 px a second, so 2.5 s is at 22 + 50 = 72. The full track
    // puts 20 s on the same width, 10 px a second, so 2.5 s is at 22 + 25 = 47.
    const struct {
        double seconds;
        double ltrView, rtlView, ltrFull, rtlFull;
    } cases[] = {
        {0, 22, 222, 22, 222},
        {2.5, 72, 172, 47, 197},
        {10, 222, 22, 122, 122},
        {15, 222, 22, 172, 72}, // past the view: pinned to its end
        {30, 222, 22, 222, 22}, // past the clip
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ltr.mapView(c.seconds), c.ltrView) << c.seconds;
        EXPECT_DOUBLE_EQ(rtl.mapView(c.seconds), c.rtlView) << c.seconds;
        EXPECT_DOUBLE_EQ(ltr.mapFull(c.seconds), c.ltrFull) << c.seconds;
        EXPECT_DOUBLE_EQ(rtl.mapFull(c.seconds), c.rtlFull) << c.seconds;
    }
    // The way back from x to time. 72 is 50 px into the track and gives 2.5 s, or 7.5 s mirrored.
    // 0 and 400 lie off the track and are held at the ends of the view.
    const struct {
        double x, ltrSeconds, rtlSeconds;
    } back[] = {{72, 2.5, 7.5}, {0, 0, 10}, {400, 10, 0}, {122, 5, 5}};
    for (const auto& b : back) {
        EXPECT_DOUBLE_EQ(ltr.secOf(b.x), b.ltrSeconds) << b.x;
        EXPECT_DOUBLE_EQ(rtl.secOf(b.x), b.rtlSeconds) << b.x;
    }
    // A clip of no length maps everything to the start edge of the track.
    EXPECT_DOUBLE_EQ((RangeLoopMap{244, 0, {0, 1}, false}).mapFull(3), 22);
}

TEST(RangeLoopBarTest, PressTakesTheNearerHandle)
{
    EXPECT_EQ(pickLoopHandle(100, 100, 100), LoopHandle::start) << "a tie takes the start";
    // The arguments are the pressed x, then the start and end handles: 20 px to the start and 10
    // px to the end, so the end is taken.
    EXPECT_EQ(pickLoopHandle(100, 80, 110), LoopHandle::end);
    // 10 px to either side. The start wins a tie here too, with the handles apart and not only
    // when they lie on one another.
    EXPECT_EQ(pickLoopHandle(100, 90, 110), LoopHandle::start);
    EXPECT_EQ(pickLoopHandle(100, 150, 50), LoopHandle::none) << "50 px from both";
    // 44 px is still within reach while 50 px above was not, so the limit lies between the two.
    EXPECT_EQ(pickLoopHandle(100, 144, 300), LoopHandle::start);
}

TEST(RangeLoopBarTest, DraggingTheEndHandleInBothDirections)
{
    for (const bool rtl : {false, true}) {
        // Declared before the bar, which is given its address, so that it outlives the bar in each
        // round.
        ReaderValue<double> position{0.0};
        RangeLoopBar bar(10, 2, 6, QColor(Qt::yellow), &position);
        bar.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // 244 px wide gives a track of 200 px starting at x 22, the layout that the numbers below
        // are worked out for.
        bar.resize(244, RangeLoopBar::kHeight);
        std::vector<double> starts, ends;
        std::vector<bool> released;
        bar.onStartChanged = [&](double s) { starts.push_back(s); };
        bar.onEndChanged = [&](double s) { ends.push_back(s); };
        bar.onDragEnded = [&](bool isEnd) { released.push_back(isEnd); };
        // The view is 0.4 .. 7.6 s (the 4 s segment with 40 % each side): the end
        // handle at 6 s stands 5.6 / 7.2 of the 200 px track from its start edge.
        const double endX = rtl ? 222 - 5.6 / 7.2 * 200 : 22 + 5.6 / 7.2 * 200;
        // Later in time lies to the right in left to right, to the left in right to left.
        const double towardsLater = rtl ? endX - 22.4 : endX + 22.4;
        const int y = int(RangeLoopBar::kZoomY);
        // The press lands on a whole pixel, up to half a pixel from the handle: 177.56 becomes 178
        // in left to right. The exact check on the new end shows that this offset is not carried
        // into the drag.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(int(std::lround(endX)), y));
        EXPECT_EQ(bar.dragging(), LoopHandle::end);
        // Built by hand because QTest's mouse functions take whole pixels and this position has a
        // fraction. 22.4 px of 200 are 0.8064 s of the 7.2 s in view, so the end goes from 6 to
        // 6.8064.
        QMouseEvent move(QEvent::MouseMove, QPointF(towardsLater, y), bar.mapToGlobal(QPointF(towardsLater, y)),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&bar, &move);
        // The release is at a rounded pixel, slightly off the last move. It must not report one
        // more end, only that the end handle was let go.
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(int(std::lround(towardsLater)), y));
        ASSERT_EQ(ends.size(), 1u) << rtl;
        EXPECT_NEAR(ends[0], 6 + 22.4 / 200 * 7.2, 1e-6) << rtl;
        EXPECT_TRUE(starts.empty());
        EXPECT_EQ(released, std::vector<bool>{true});
        EXPECT_EQ(bar.dragging(), LoopHandle::none);

        // A press far from both handles drags nothing.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(rtl ? 12 : 232, y));
        EXPECT_EQ(bar.dragging(), LoopHandle::none);
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(rtl ? 12 : 232, y));
        // Still the one release from the real drag: letting go of the button after a press that
        // took no handle is not reported.
        EXPECT_EQ(released.size(), 1u);
    }
}

TEST(SectionRepeatServiceTest, PreviewWindowIsEightPercentWithinLimits)
{
    // 8 % of 2 s would be 160 ms, which is raised to the lower limit of 400 ms. 40 s would give
    // 3.2 s and is cut to 2.5 s. 10 s and 20 s lie between the limits and get their plain 8 %.
    EXPECT_EQ(AyahSectionRepeatService::previewWindow(2s), Micros(400ms));
    EXPECT_EQ(AyahSectionRepeatService::previewWindow(10s), Micros(800ms));
    EXPECT_EQ(AyahSectionRepeatService::previewWindow(40s), Micros(2500ms));
    EXPECT_EQ(AyahSectionRepeatService::previewWindow(20s), Micros(1600ms));
}

// Adds to the shared fixture an installed clip for ayah 2:5, made the current ayah, and a player
// factory for the section service. The loop thus runs on a fake player of its own, apart from the
// recitation player.
class SectionRepeatTest : public AudioControlsTest {
protected:
    void SetUp() override
    {
        AudioControlsTest::SetUp();
        installSelected();
        state().currentAyahUQ.set(reader.quran().getAyahUnqNumberBySurahAndAyahNumber(2, 5));
        // The file name holds surah and ayah with three digits each, 002005 for 2:5. It has to
        // match both the current ayah and the chosen reciter, or the service will not find a clip
        // to prepare.
        const QString id = QStringLiteral("audio/reciter/%1/002005.mp3").arg(selectedReciter().readerNamePath);
        content.files.insert(id, clipPath);
        // The service owns the player it is given; the fixture only keeps a plain pointer to look
        // at it. That pointer is null until the service has asked for a player.
        AyahSectionRepeatService::setPlayerFactory([this]() -> std::unique_ptr<MediaBackend> {
            auto made = std::make_unique<testing::FakeMediaBackend>(playerClock);
            // The clip is scripted to last 4 s, which is the length prepareCurrentAyah must
            // report.
            made->script(QUrl::fromLocalFile(clipPath), testing::FakeMedia{4s});
            loopPlayer = made.get();
            return made;
        });
    }
    AyahSectionRepeatService& service() { return AyahSectionRepeatService::instance(); }
    void advance(Micros span)
    {
        // Moves both clocks in steps of 10 ms and runs the event loop after each, so that position
        // updates and the seeks they cause happen in turn. One big jump could run past several lap
        // ends at once. A span that is no multiple of 10 ms is rounded up.
        for (Micros done{}; done < span; done += 10ms) {
            playerClock.advance(10ms);
            ctrlClock.advance(10ms);
            QCoreApplication::processEvents();
        }
        zorva::test::settle();
    }

    const QString clipPath = QStringLiteral("/clips/002005.mp3");
    testing::FakeMediaBackend* loopPlayer = nullptr;
};

TEST_F(SectionRepeatTest, CountedLoopPlaysThreeLapsThenStopsNearTheEnd)
{
    // The arguments are the laps, the end and then the start, so this asks for 1 s to 2.5 s.
    // Without a prepared clip the call finishes and no loop begins.
    zorva::test::wait(service().start(3, 2500ms, 1s));
    EXPECT_FALSE(service().isLooping.get()) << "nothing prepared yet";

    const std::optional<Micros> duration = zorva::test::wait(service().prepareCurrentAyah());
    ASSERT_TRUE(duration);
    EXPECT_EQ(*duration, Micros(4s));
    ASSERT_TRUE(loopPlayer);
    zorva::test::wait(service().start(3, 2500ms, 1s));
    EXPECT_TRUE(service().isLooping.get());
    // Three laps of 1.5 s: still looping after two, stopped after three.
    advance(3100ms);
    EXPECT_TRUE(service().isLooping.get());
    EXPECT_EQ(service().lapsDone(), 2);
    // 4.6 s in all, just over the 4.5 s that three laps take. The spare tenth of a second covers
    // the step size and the delay at each turn.
    advance(1500ms);
    EXPECT_FALSE(service().isLooping.get());
    EXPECT_EQ(service().lapsDone(), 3);
    EXPECT_FALSE(loopPlayer->playing());
    // The player is left just past the end of the segment and is not sent back to the start after
    // the last lap.
    EXPECT_GE(loopPlayer->position(), Micros(2500ms));
    EXPECT_LT(loopPlayer->position(), Micros(2600ms));
}

TEST_F(SectionRepeatTest, EditsPreviewTheNewEndAndRecitationEndsTheLoop)
{
    ASSERT_TRUE(zorva::test::wait(service().prepareCurrentAyah()));
    // Not looping: the bounds are only kept.
    service().applyEdit(3s, true, 2s);
    // A position of zero shows that the edit neither moved the player nor set it going.
    EXPECT_EQ(loopPlayer->position(), Micros::zero());
    // No lap count means an endless loop.
    zorva::test::wait(service().start(std::nullopt, 2s, 1s));
    advance(200ms);
    // The order is end, a flag that the end is the side being edited, then start. The bounds stay
    // as they are, so any jump seen below comes from the preview.
    service().applyEdit(2s, true, 1s);
    zorva::test::settle();
    // A 1 s segment previews its last 0.4 s.
    EXPECT_NEAR(double(loopPlayer->position().count()), double(Micros(1600ms).count()), 20000);
    // Endless: still looping after many laps.
    advance(3s);
    EXPECT_TRUE(service().isLooping.get());
    // The recitation player starting ends the loop at once.
    player.script(QUrl::fromLocalFile(QStringLiteral("/clips/other.mp3")), testing::FakeMedia{10s});
    // This is the recitation player with another clip, not the player of the loop. Nothing is
    // called on the service, so it must notice the start by itself.
    zorva::test::wait(player.open({QUrl::fromLocalFile(QStringLiteral("/clips/other.mp3"))}));
    player.play();
    zorva::test::settle();
    EXPECT_FALSE(service().isLooping.get());
}

TEST_F(SectionRepeatTest, SheetWithoutAnInstalledClipShowsTheFailureText)
{
    // With no file for 2:5 the clip cannot be prepared. The sheet must still open, name the ayah
    // in its title and say that loading failed.
    content.files.clear();
    host.show();
    zorva::ZorvaDialog* dialog = showSectionRepeatSheet(&host, QColor(0xC9A24B), QStringLiteral("en"), false);
    ASSERT_TRUE(dialog);
    zorva::test::settle();
    QLabel* failed = dialog->findChild<QLabel*>(QStringLiteral("sectionFailed"));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->text(), ql::audioSegmentFailed(QStringLiteral("en")));
    EXPECT_TRUE(dialog->findChild<QLabel*>(QStringLiteral("sectionTitle"))->text().endsWith(QStringLiteral("2:5")));
}

TEST_F(SectionRepeatTest, ARebuiltSheetKeepsOneOfEachControl)
{
    host.show();
    zorva::ZorvaDialog* dialog = showSectionRepeatSheet(&host, QColor(0xC9A24B), QStringLiteral("en"), false);
    ASSERT_TRUE(dialog);
    zorva::test::settle();
    QWidget* sheet = dialog->findChild<QWidget*>(QStringLiteral("sectionRepeatSheet"));
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->findChild<RangeLoopBar*>()) << "the clip was prepared";
    EXPECT_FALSE(sheet->findChild<QPushButton*>(QStringLiteral("sectionPlay"))->icon().isNull()) << "play shows its sign";
    // The text is copied before the sheet is drawn again, since the label it comes from may not
    // survive that.
    const QString startShown = sheet->findChild<QLabel*>(QStringLiteral("fromTime"))->text();

    // A repeat count step draws the sheet again.
    sheet->findChild<QAbstractButton*>(QStringLiteral("countPlus"))->click();
    // Widgets given to deleteLater are still children until their deferred delete is handled, and
    // running the event loop from within a test does not always do so. Sending these events
    // explicitly keeps old controls on their way out from being counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    zorva::test::settle();
    // Searched for as plain widgets, so labels and buttons are counted by the same line.
    for (const QString& name : {QStringLiteral("fromTime"), QStringLiteral("toTime"), QStringLiteral("startPlus"),
                                QStringLiteral("countPlus"), QStringLiteral("countValue")})
        EXPECT_EQ(sheet->findChildren<QWidget*>(name).size(), 1) << name.toStdString();

    // The start nudged afterwards shows in the one start label there is.
    sheet->findChild<QAbstractButton*>(QStringLiteral("startPlus"))->click();
    zorva::test::settle();
    const QList<QLabel*> starts = sheet->findChildren<QLabel*>(QStringLiteral("fromTime"));
    ASSERT_EQ(starts.size(), 1);
    // Both the text and the visibility matter: a new time written into a label that is hidden or
    // left over would pass one check and still not be seen.
    EXPECT_NE(starts.front()->text(), startShown);
    EXPECT_TRUE(starts.front()->isVisible());
}

TEST_F(SectionRepeatTest, PlayButtonCentresItsSignAndWordWithTheSignFirst)
{
    // The application styles every push button with a padding and a font of its own.
    qApp->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 12px; padding: 10px 24px; "
                                       "font-size: 9px; font-weight: 500; }"));
    host.show();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
        SCOPED_TRACE(language.toStdString());
        // The interface's direction follows its language, as the application sets it.
        QGuiApplication::setLayoutDirection(language == u"ar" ? Qt::RightToLeft : Qt::LeftToRight);
        zorva::ZorvaDialog* dialog = showSectionRepeatSheet(&host, QColor(0xC9A24B), language, false);
        ASSERT_TRUE(dialog);
        zorva::test::settle();
        auto* play = dialog->findChild<QPushButton*>(QStringLiteral("sectionPlay"));
        ASSERT_TRUE(play);
        EXPECT_EQ(play->font().pixelSize(), 14) << "its own size, not the application's button font";
        // Black ink on the gold button: the sign and the word.
        const QImage face = play->grab().toImage();
        // Collects the columns with at least one dark pixel. The top and bottom 8 rows are left
        // out, so that the button's edge and rounded corners do not count.
        QList<int> ink;
        for (int x = 0; x < face.width(); ++x)
            for (int y = 8; y < face.height() - 8; ++y)
                if (qGray(face.pixel(x, y)) < 60) {
                    ink.append(x);
                    break;
                }
        ASSERT_GT(ink.size(), 20);
        // The blank columns left of the first ink, and in the next line those right of the last.
        // With sign and word centred as one group, the two are nearly equal.
        const int before = ink.front();
        const int after = face.width() - 1 - ink.back();
        EXPECT_NEAR(before, after, 12) << "centred as one group";
        // Runs of ink split at gaps wider than a space: the sign's run leads in the reading direction.
        QList<QPair<int, int>> runs{{ink.front(), ink.front()}};
        for (const int x : ink.mid(1)) {
            // With a run ending at column 20, ink at 27 still joins it (a difference of 7), while
            // ink at 28 begins a new one. The first column already seeds the first run, which is
            // why the loop starts from the second.
            if (x - runs.back().second > 7)
                runs.append({x, x});
            else
                runs.back().second = x;
        }
        ASSERT_GE(runs.size(), 2);
        // The runs go from left to right on the picture, so in Arabic the first in reading order
        // is the last in the list. A width of at most 20 px tells the sign from a word.
        const QPair<int, int> sign = language == u"ar" ? runs.back() : runs.front();
        EXPECT_LE(sign.second - sign.first, 20) << "the sign comes first, before the word";
        dialog->dismiss();
        zorva::test::settle();
    }
    // The style sheet and the direction belong to the whole application and TearDown does not
    // touch them, so they are put back here for the tests that follow.
    qApp->setStyleSheet(QString());
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

// Pictures of the pill, the sheet and the picker for looking at (in ZORVA_SHOTS or the build's screenshots).
TEST_F(SectionRepeatTest, Shots)
{
    const QString folder = ::test::shotsFolder(QStringLiteral("audio-controls"));
    // Much taller than the usual 480 px, at which the settings sheet has to scroll, so that more
    // of it gets into the picture.
    host.resize(760, 1000);
    installSelected();
    state().currentAyahUQ.set(reader.quran().getAyahUnqNumberBySurahAndAyahNumber(2, 5));
    for (const bool dark : {false, true}) {
        for (const QString& language : {QStringLiteral("ar"), QStringLiteral("en")}) {
            // Theme and language go into each file name, so the four looks do not overwrite one
            // another: an idle pill becomes pill_idle_light_ar.png.
            const QString look = (dark ? QStringLiteral("dark_") : QStringLiteral("light_")) + language;
            host.setPalette(QPalette(AppColors::getBackgroundColor(dark)));
            for (const bool playing : {false, true}) {
                // Set before the pill is made, because its form at creation depends on whether
                // something is playing.
                state().playing.set(playing);
                AudioPill* pill = showPill(dark, language);
                form(pill);
                const QImage shot = pill->grab().toImage();
                EXPECT_TRUE(::test::showsContent(shot));
                EXPECT_TRUE(shot.save(folder + QStringLiteral("/pill_%1_%2.png").arg(playing ? u"playing" : u"idle", look)));
                delete pill;
            }
            // Off again before the sheets are opened, so that they are all pictured in the idle
            // state.
            state().playing.set(false);
            zorva::ZorvaDialog* sheet = showQuranAudioSettings(&host, dark, language);
            ASSERT_TRUE(sheet);
            zorva::test::settle();
            QWidget* window = sheet->findChild<QWidget*>(QStringLiteral("audioSettingsWindow"));
            ASSERT_TRUE(window);
            EXPECT_TRUE(window->grab().toImage().save(folder + QStringLiteral("/sheet_") + look + QStringLiteral(".png")));
            sheet->dismiss();
            zorva::test::settle();
            zorva::ZorvaDialog* picker = showAyahReciterPicker(&host, dark, std::nullopt, language);
            ASSERT_TRUE(picker);
            zorva::test::settle();
            QWidget* card = picker->findChild<QWidget*>(QStringLiteral("reciterPicker"));
            ASSERT_TRUE(card);
            EXPECT_TRUE(card->grab().toImage().save(folder + QStringLiteral("/picker_") + look + QStringLiteral(".png")));
            picker->dismiss();
            zorva::test::settle();
            zorva::ZorvaDialog* section = showSectionRepeatSheet(&host, QColor(0xC9A24B), language, dark);
            ASSERT_TRUE(section);
            zorva::test::settle();
            // Without a prepared clip the sheet would show its failure text, and a picture of that
            // would be saved as if it were the loop bar.
            EXPECT_TRUE(section->findChild<RangeLoopBar*>()) << "the clip was prepared";
            QWidget* sectionSheet = section->findChild<QWidget*>(QStringLiteral("sectionRepeatSheet"));
            ASSERT_TRUE(sectionSheet);
            EXPECT_TRUE(sectionSheet->grab().toImage().save(folder + QStringLiteral("/section_") + look + QStringLiteral(".png")));
            section->dismiss();
            zorva::test::settle();
        }
    }
}

} // namespace
} // namespace mushafcore
