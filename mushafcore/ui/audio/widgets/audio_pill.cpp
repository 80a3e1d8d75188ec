/*
 * Builds a small audio control that swaps between an idle form and a playing form, and the
 * settings dialog it opens. Changes in the shared AudioCtrl state queue a rebuild, which discards
 * the current form and makes a new one from that state, so the forms hold no state of their own to
 * keep in step. Starting and stopping run as coroutines that can outlive the click or the widget,
 * so they hold QPointers and test them again after waiting. The settings sheet is instead built
 * once: it reads the controller at click time and follows the player's position and duration
 * signals. The playback speed lives in storage, which the pill and the sheet both read and write.
 */
#include "mushafcore/ui/audio_pill.h"

#include "base/detail_joiner.h"

#include "audio/audio_log.h"
#include "audio/widgets/audio_controls_rules.h"
#include "audio/widgets/audio_widgets.h"
#include "audio/widgets/advanced_repeat.h"
#include "audio/widgets/section_repeat.h"
#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "core/l10n/reader_l10n.h"
#include "core/utils/colour_mix.h"
#include "core/widgets/desktop_tappable.h"
#include "core/widgets/reader_dialog.h"
#include "core/widgets/reader_text.h"
#include "mushafcore/app_colors.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_icons.h"
#include "mushafcore/reader_motion.h"
#include "mushafcore/reader_texts.h"
#include "mushafcore/recitation_reader.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mushafcore {

namespace {

const QString kPillLog = QStringLiteral("AudioPill");

// Finds an ayah by its number across the whole text, and on request the surah that holds it.
// Returns null for a number in no surah and then leaves surahOut untouched, so callers start it at
// null. The pointers lead into the reader's own surah data and are not the caller's to delete.
const AyahModel* ayahByUq(AudioCtrl& ctrl, int uq, const SurahModel** surahOut = nullptr)
{
    for (const SurahModel& surah : ctrl.reader().surahs()) {
        // Skips a whole surah by its first and last ayah numbers, which relies on the ayahs being
        // in ascending order. With a surah holding 8 to 20, a search for 25 moves on without
        // looking at its ayahs. The empty test must come first, because front() and back() on an
        // empty list are undefined.
        if (surah.ayahs.empty() || uq < surah.ayahs.front().number || uq > surah.ayahs.back().number)
            continue;
        for (const AyahModel& ayah : surah.ayahs)
            if (ayah.number == uq) {
                if (surahOut)
                    *surahOut = &surah;
                return &ayah;
            }
    }
    return nullptr;
}

// Takes a page counted from 1, while the list is indexed from 0, so page 1 reads pages[0]. A page
// out of range or without ayahs gives nullopt, and callers then leave the current ayah as it was.
std::optional<int> firstAyahOfPage(AudioCtrl& ctrl, int page)
{
    const auto& pages = ctrl.reader().pages();
    if (page < 1 || page > int(pages.size()) || pages[page - 1].empty())
        return std::nullopt;
    return pages[page - 1].front().number;
}

// A player that throws here is logged and otherwise ignored, since the speed is already stored by
// then and pillPlay tries it again at the next start.
void applySpeed(AudioCtrl& ctrl, double speed)
{
    try {
        ctrl.player().setSpeed(speed);
    } catch (const std::exception& error) {
        audioLog(kPillLog, QStringLiteral("Could not set the playback speed: ") + QString::fromUtf8(error.what()));
    }
}

// Starts one ayah and reports through the callback whether playback took hold. The parameters are
// taken by value because the coroutine's frame must keep its own copies while it is suspended;
// references to the caller's locals would dangle after the click handler returns.
QCoro::Task<> pillPlay(QPointer<AudioPill> pill, QPointer<AudioCtrl> ctrl, int uq,
                       std::optional<Micros> startPosition, std::function<void(bool started)> after)
{
    if (!ctrl)
        co_return;
    // Surah mode and its two helpers are switched off before the ayah starts, so that the state
    // already describes ayah playback when playAyah runs.
    ctrl->state().surahMode = false;
    ctrl->disableSurahAutoNextListener();
    ctrl->disableSurahPositionSaving();
    co_await ctrl->playAyah(uq, false, startPosition);
    // The controller may have been destroyed during the wait, so the pointer is tested again
    // before its state is read.
    if (!ctrl)
        co_return;
    // Preparation still under way counts as started. If it did not, the callback would fold the
    // pill while the ayahs were being made ready.
    const bool started = ctrl->player().playing() || ctrl->state().preparingAyahs.get();
    if (started) {
        // A stored speed goes with every start; a player that refuses it plays on at its own.
        if (ReaderBox::current().get(StorageConstants::kAudioSpeed)) {
            try {
                ctrl->player().setSpeed(storedAudioSpeed());
            } catch (...) {
            }
        }
    }
    if (pill && after)
        after(started);
}

// Stops playback, clears the ayah and surah repeats and sets the current ayah back to the first
// one on the page now shown. The sheet's stop button uses stopAndReset instead, which goes back to
// the start of the surah.
QCoro::Task<> pillStop(QPointer<AudioCtrl> ctrl, std::function<void()> after)
{
    if (!ctrl)
        co_return;
    co_await ctrl->stopAndRewind();
    if (!ctrl)
        co_return;
    SurahState& state = ctrl->state();
    state.clearAyahAndSurahRepeat();
    // The shown page is read after the wait, so a page turned while playback was stopping is the
    // one that counts. If it has no ayahs, the current ayah and the selection stay as they are.
    if (const std::optional<int> first = firstAyahOfPage(*ctrl, ctrl->reader().shownPage())) {
        state.currentAyahUQ.set(*first);
        ctrl->reader().selectAyah(*first, false);
    }
    state.ayahRecitationEnded = false;
    // The callback comes last, so whatever it triggers finds the repeats cleared and the current
    // ayah already moved.
    if (after)
        after();
}

} // namespace

// Sets up the layout, the size animation and the connections to the controller, then builds the
// first form. The connections are made here and not repeated later, so a pill created while
// AudioCtrl::instance() is null does not follow a controller that appears afterwards.
AudioPill::AudioPill(bool isDark, QString languageCode, QWidget* parent)
    : QWidget(parent), m_dark(isDark), m_language(std::move(languageCode))
{
    setObjectName(QStringLiteral("audioPill"));
    setLayoutDirection(qlIsRtl(m_language) ? Qt::RightToLeft : Qt::LeftToRight);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(8, 4, 8, 4);
    m_root->setSpacing(0);
    // Between its two forms the pill grows or shrinks rather than jumping.
    m_resize = new QVariantAnimation(this);
    m_resize->setObjectName(QStringLiteral("pillSizeAnimation"));
    m_resize->setDuration(kFormChangeMs);
    m_resize->setEasingCurve(QEasingCurve::OutCubic);
    // Setting new start and end values can emit valueChanged on a stopped animation too. Without
    // the state test, animateFormChange would resize the pill while it is still preparing the next
    // run.
    connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_resize->state() == QAbstractAnimation::Running)
            setFixedSize(value.toSize());
    });
    // The steps of the animation pin the pill with setFixedSize, which sets both its minimum and
    // maximum. Those limits are lifted at the end so that the layout can size the pill again.
    connect(m_resize, &QVariantAnimation::finished, this, [this] {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(m_resize->endValue().toSize());
        updateGeometry();
    });
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        SurahState& s = ctrl->state();
        // A pill created during playback, or while a paused ayah can be resumed, opens in its
        // expanded form at once.
        m_expanded = s.playing.get() || ctrl->pausedAyahResumePoint().has_value();
        // Playback started from elsewhere also expands the pill. The flag is set when playing
        // turns true and not cleared when it turns false, so a pause leaves the transport buttons
        // in view until the pill is dismissed.
        connect(&s.playing, &ReaderValueBase::changed, this, [this] {
            AudioCtrl* c = AudioCtrl::instance();
            if (c && c->state().playing.get() && !m_expanded)
                m_expanded = true;
            scheduleRebuild();
        });
        // These are the values the forms read while being built: the label, the reciter, the
        // repeat colour and the ayah number held by the skip buttons. A new value shown in a form
        // needs its signal added here, or the form will go stale.
        for (ReaderValueBase* value : std::initializer_list<ReaderValueBase*>{
                 &s.preparingAyahs, &s.currentAyahUQ, &s.ayahReaderIndex, &s.ayahRepeatCount, &s.surahRepeatCount,
                 &s.pageRounds, &s.repeatPage})
            connect(value, &ReaderValueBase::changed, this, &AudioPill::scheduleRebuild);
        connect(ctrl, &AudioCtrl::rebuildRequested, this, [this](const QStringList& ids) {
            if (ids.contains(QStringLiteral("reciter_packs")) || ids.contains(QStringLiteral("change_ayah_reader")))
                scheduleRebuild();
        });
    }
    rebuild();
}

// Decides which form is shown. Playback or preparation forces the expanded form even with
// m_expanded false, so setExpanded(false) folds the pill only once the controller is neither
// playing nor preparing.
bool AudioPill::showsExpanded() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (m_expanded)
        return true;
    return ctrl && (ctrl->state().playing.get() || ctrl->state().preparingAyahs.get());
}

void AudioPill::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    scheduleRebuild();
}

void AudioPill::scheduleRebuild()
{
    // Rebuilt after the event at hand, so a button is never deleted inside its own click.
    if (m_rebuildQueued)
        return;
    // Several changes within one event lead to a single rebuild. The flag is cleared before
    // rebuild() runs, so a change raised during the rebuild queues another one instead of being
    // lost. The timer has the pill as its context and does not fire once the pill is gone.
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildQueued = false;
        rebuild();
    });
}

// Gathers what the idle form displays, so that rebuild() can compare it with the look last drawn.
// Returns nullopt while the pill is expanded. Anything new that the collapsed form shows must be
// added to IdleLook, or its changes will be skipped as no change.
std::optional<AudioPill::IdleLook> AudioPill::idleLook() const
{
    if (showsExpanded())
        return std::nullopt;
    const std::optional<ReaderInfo> reader = selectedAyahReciter();
    return IdleLook{.reciter = reader ? selectedAyahReciterName(m_language) : QString(),
                    .playable = reader && ayahReciterPlayable(*reader)};
}

// Replaces the current form with a new one, unless the idle form would come out the same. The old
// form's name and the pill's size are noted first, because they decide whether to animate and from
// which size.
void AudioPill::rebuild()
{
    // The idle form shows only the reciter: a page turned to (a new current ayah)
    // leaves it as it was, and making it again would repaint the footer after
    // every turn.
    std::optional<IdleLook> idle = idleLook();
    if (m_body && idle && m_idleLook == idle)
        return;
    // An expanded form stores nullopt here, so the next idle look differs from it and folding the
    // pill is not mistaken for an unchanged idle form.
    m_idleLook = std::move(idle);
    const QString before = m_body ? m_body->objectName() : QString();
    const QSize from = size();
    if (m_body) {
        // deleteLater leaves the old form in the layout until control returns to the event loop.
        // Hiding it first keeps it out of the size hint, which would otherwise count both forms
        // and give the animation too large a target.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = showsExpanded() ? expandedForm() : collapsed();
    m_root->addWidget(m_body);
    // Shown now rather than by the layout's queued show, so that no moment (a
    // picture, a paint) finds the pill empty between two forms.
    m_body->show();
    updateGeometry();
    // The size is animated when the kind of form changes, not on each rebuild. Going from
    // pillExpanded to pillExpanded, as after a move to the next ayah, swaps the contents without
    // an animation, and the first form ever built has no earlier name to compare.
    if (!before.isEmpty() && before != m_body->objectName())
        animateFormChange(from);
}

// Moves the pill from its old size to the size hint of the form just added. It expects that form
// to be in the layout and shown already, because the target is measured from it.
void AudioPill::animateFormChange(const QSize& from)
{
    // Read before stop(), after which the state is no longer Running. Stopping an animation early
    // does not emit finished, so the size limits of a run cut short have to be lifted in this
    // method.
    const bool wasRunning = m_resize->state() == QAbstractAnimation::Running;
    m_resize->stop();
    if (!isVisible() || ReaderMotion::animationsDisabled()) {
        // Without an animation to finish the job, a pill caught halfway would stay pinned at that
        // in-between size.
        if (wasRunning) {
            setMinimumSize(0, 0);
            setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        return;
    }
    // The new form's own size, whatever the size the last change left fixed.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Makes the layout take in the new form now, so that sizeHint() below does not return a size
    // cached from the old one.
    m_root->activate();
    const QSize to = sizeHint();
    if (to == from)
        return;
    m_resize->setStartValue(from);
    m_resize->setEndValue(to);
    // Pins the pill at its old size before the first step, so the parent layout cannot make it
    // jump to the new form's size for a moment.
    setFixedSize(from);
    m_resize->start();
}

void AudioPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fg = ZorvaGlass::foreground(m_dark);
    QPainterPath path;
    // The half-pixel inset centres the 1 px outline on whole pixels, which keeps it sharp and
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is at most half the height. A pill 40 px high has a box of 39 and a radius of
    // 19.5, which gives fully round ends; one 80 px high has a box of 79 and stops at 24.
    path.addRoundedRect(box, std::min<qreal>(24, box.height() / 2), std::min<qreal>(24, box.height() / 2));
    painter.fillPath(path, withOpacity(fg, 0.06));
    painter.strokePath(path, QPen(withOpacity(fg, 0.16), 1));
}

// Both forms use this button, compact in the idle one. With no reciter selected it gets an empty
// name and counts as not playable, and a click still opens the picker.
QWidget* AudioPill::reciterButton(bool compact)
{
    const std::optional<ReaderInfo> reader = selectedAyahReciter();
    auto* button = new ReciterNameButton(reader ? selectedAyahReciterName(m_language) : QString(),
                                         ZorvaGlass::foreground(m_dark), compact,
                                         reader && ayahReciterPlayable(*reader), m_language);
    button->setObjectName(QStringLiteral("pillReciter"));
    QPointer<AudioPill> self(this);
    connect(button, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->openReciters();
    });
    return button;
}

// The idle form: a play button and the reciter's name. Its object name matters beyond lookup,
// because rebuild() compares it with the other form's name to decide on the animation.
QWidget* AudioPill::collapsed()
{
    const QColor fg = ZorvaGlass::foreground(m_dark);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("pillCollapsed"));
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(8);
    auto* play = new AudioIconButton(QStringLiteral("play_arrow"), fg, 26, ql::audioListen(m_language), form);
    play->setObjectName(QStringLiteral("pillPlay"));
    play->setCircle(withOpacity(fg, 0.12));
    play->setFixedSize(40, 40);
    QPointer<AudioPill> self(this);
    connect(play, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->startFromCurrentPage();
    });
    row->addWidget(play);
    row->addWidget(reciterButton(true), 1);
    return form;
}

// Text for the line under the reciter: a preparing notice, or the surah's name with the ayah's
// number within it. Preparation is tested first, so the notice wins over an ayah that is already
// known. An empty result makes expandedForm() leave the line out.
QString AudioPill::recitationLabel() const
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return {};
    if (ctrl->state().preparingAyahs.get())
        return ql::audioPreparing(m_language);
    const SurahModel* surah = nullptr;
    const AyahModel* ayah = ayahByUq(*ctrl, ctrl->state().currentAyahUQ.get(), &surah);
    if (!ayah || !surah)
        return {};
    return surah->name + zorva::detailJoiner(true) + convertEnglishNumbersToArabic(QString::number(ayah->numberInSurah));
}

// The playing form: a row with the close button, the texts and the transport, and the progress
// line beneath it. It is thrown away on rebuild, so no pointer into it should be kept by the pill.
QWidget* AudioPill::expandedForm()
{
    const QColor fg = ZorvaGlass::foreground(m_dark);
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("pillExpanded"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(3);
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    auto* close = new AudioIconButton(QStringLiteral("close"), fg, 20, ql::audioClosePlayer(m_language), form);
    close->setObjectName(QStringLiteral("pillClose"));
    close->setFixedSize(30, 30);
    QPointer<AudioPill> self(this);
    connect(close, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->dismiss();
    });
    row->addWidget(close);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(reciterButton(false));
    const QString label = recitationLabel();
    if (!label.isEmpty()) {
        AudioCtrl* ctrl = AudioCtrl::instance();
        const bool preparing = ctrl && ctrl->state().preparingAyahs.get();
        QFont font = readerUiFont(m_language, 13.5, QFont::DemiBold);
        // The notice is interface text in the user's language and keeps the UI font. The surah
        // name with its Arabic digits is drawn in the hafs family instead.
        if (!preparing) {
            font = QFont(qlFontFamily(QStringLiteral("hafs")));
            font.setPixelSize(14);
        }
        auto* line = readerTextLabel(label, font, withOpacity(fg, 0.72), form);
        line->setObjectName(QStringLiteral("pillLabel"));
        line->setAccessibleName(label);
        // An explicit minimum replaces the one a label derives from its text, so a long surah name
        // does not by itself hold the row wide.
        line->setMinimumWidth(40);
        texts->addWidget(line);
    }
    row->addLayout(texts, 1);
    row->addWidget(transport());
    column->addLayout(row);
    auto* progress = new AudioProgressLine(fg, form);
    progress->setObjectName(QStringLiteral("pillProgress"));
    column->addWidget(progress);
    return form;
}

// Builds the repeat, previous, play, next and speed controls from the controller's state at this
// moment. Without a controller the row is still built, with ayah number 0, and the skip buttons
// then do nothing because their guard is null.
QWidget* AudioPill::transport()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    const QColor fg = ZorvaGlass::foreground(m_dark);
    const QColor accent = AppColors::getAccent(m_dark);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("pillTransport"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    const bool playing = ctrl && ctrl->state().playing.get();
    const bool preparing = ctrl && ctrl->state().preparingAyahs.get();
    // The skip buttons capture this number by value. That stays correct because a change of
    // currentAyahUQ queues a rebuild, which makes new buttons with the new number.
    const int uq = ctrl ? ctrl->state().currentAyahUQ.get() : 0;
    QPointer<AudioPill> self(this);
    QPointer<AudioCtrl> guard(ctrl);

    // One repeat of whatever kind is enough to colour the icon: a nonzero ayah or surah count, or
    // an active page repeat.
    const bool repeatOn = ctrl && (ctrl->state().ayahRepeatCount.get() != 0 || ctrl->state().surahRepeatCount.get() != 0 ||
                                   ctrl->state().isPageRepeatActive());
    auto* repeat = new AudioIconButton(QStringLiteral("repeat"), repeatOn ? accent : withOpacity(fg, 0.8), 21,
                                       ql::audioRepeatSettings(m_language), box);
    repeat->setObjectName(QStringLiteral("pillRepeat"));
    connect(repeat, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->openSettings();
    });
    row->addWidget(repeat);

    // The row itself is mirrored by the layout direction, but the icons are not. Right to left,
    // previous stands on the right and must point right, so it takes the fast_forward icon and
    // next takes fast_rewind.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    auto* previous = new AudioIconButton(rtl ? QStringLiteral("fast_forward") : QStringLiteral("fast_rewind"), fg, 24,
                                         ql::audioPreviousAyah(m_language), box);
    previous->setObjectName(QStringLiteral("pillPrevious"));
    connect(previous, &QAbstractButton::clicked, this, [guard, uq] {
        if (guard)
            zorva::fireAndForget(guard->skipPreviousAyah(uq), QStringLiteral("AudioPill: previous"));
    });
    row->addWidget(previous);

    auto* play = new AudioIconButton(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"), fg, 26,
                                     playing ? ql::audioPause(m_language) : ql::audioListen(m_language), box);
    play->setObjectName(QStringLiteral("pillPlay"));
    play->setCircle(withOpacity(fg, 0.12));
    play->setFixedSize(38, 38);
    // Disabled while ayahs are being prepared; togglePlayPause() also returns early in that state,
    // for calls that do not come from this button.
    play->setEnabled(!preparing);
    connect(play, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->togglePlayPause();
    });
    row->addWidget(play);

    auto* next = new AudioIconButton(rtl ? QStringLiteral("fast_rewind") : QStringLiteral("fast_forward"), fg, 24,
                                     ql::audioNextAyah(m_language), box);
    next->setObjectName(QStringLiteral("pillNext"));
    connect(next, &QAbstractButton::clicked, this, [guard, uq] {
        if (guard)
            zorva::fireAndForget(guard->skipNextAyah(uq), QStringLiteral("AudioPill: next"));
    });
    row->addWidget(next);

    // The speed comes from storage, not from the player, so the button shows the chosen speed even
    // before playback starts. Any value other than 1.0 is drawn in the accent colour.
    const double speed = storedAudioSpeed();
    auto* speedButton = new QLabel(audioSpeedText(speed, m_language), box);
    speedButton->setObjectName(QStringLiteral("pillSpeed"));
    speedButton->setFont(readerUiFont(m_language, 14, QFont::ExtraBold));
    QPalette palette = speedButton->palette();
    palette.setColor(QPalette::WindowText, speed != 1.0 ? accent : withOpacity(fg, 0.8));
    speedButton->setPalette(palette);
    speedButton->setToolTip(ql::audioPlaybackSpeed(m_language));
    speedButton->setAccessibleName(ql::audioPlaybackSpeed(m_language));
    speedButton->setAccessibleDescription(audioSpeedText(speed, m_language));
    speedButton->setCursor(Qt::PointingHandCursor);
    speedButton->setContentsMargins(6, 0, 6, 0);
    auto* speedTap = new DesktopTappable(speedButton, [self] { if (self) self->cycleSpeed(); },
                                         {ql::audioPlaybackSpeed(m_language), 0.06, 10, true}, box);
    speedTap->setObjectName(QStringLiteral("pillSpeedButton"));
    row->addWidget(speedTap);
    return box;
}

// Starts from the idle form: a paused ayah is resumed if it lies on the leaf being shown,
// otherwise playback begins at the first ayah of the shown page.
void AudioPill::startFromCurrentPage()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl || ctrl->state().preparingAyahs.get())
        return;
    RecitationReader& reader = ctrl->reader();
    const int page = reader.shownPage();
    if (const std::optional<AyahResumePoint> resume = ctrl->pausedAyahResumePoint()) {
        // Leaves are compared, not pages, so a paused ayah on another page of the same leaf still
        // resumes. Both page numbers count from 1 and leafIndexOf takes an index from 0, hence the
        // subtraction on both sides.
        if (reader.leafIndexOf(ctrl->pageOfAyah(resume->uq) - 1) == reader.leafIndexOf(page - 1)) {
            ctrl->state().currentAyahUQ.set(resume->uq);
            ctrl->state().ayahRecitationEnded = false;
            setExpanded(true);
            playFromCurrentAyah(resume->offset);
            return;
        }
    }
    // On a page without ayahs the current ayah stays, and playback starts from there.
    if (const std::optional<int> first = firstAyahOfPage(*ctrl, page))
        ctrl->state().currentAyahUQ.set(*first);
    ctrl->state().ayahRecitationEnded = false;
    setExpanded(true);
    playFromCurrentAyah();
}

// Plays the current ayah, optionally from an offset into it. Callers set currentAyahUQ first,
// since this method reads the ayah from the state.
void AudioPill::playFromCurrentAyah(std::optional<Micros> startPosition)
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    const std::optional<ReaderInfo> reader = selectedAyahReciter();
    // With no reciter that can play, the picker opens instead. A caller may have expanded the pill
    // a moment before; as rebuilds are queued, the two changes meet in one rebuild and the idle
    // form stays without flicker.
    if (!reader || !ayahReciterPlayable(*reader)) {
        setExpanded(false);
        openReciters();
        return;
    }
    QPointer<AudioPill> self(this);
    // The coroutine is not waited for. If playback neither runs nor prepares afterwards, the
    // callback folds the pill again, provided it still exists.
    zorva::fireAndForget(pillPlay(self, ctrl, ctrl->state().currentAyahUQ.get(), startPosition,
                                  [self](bool started) {
                                      if (self && !started)
                                          self->setExpanded(false);
                                  }),
                         QStringLiteral("AudioPill: play"));
}

// Chooses among pausing, starting over and resuming. The order of the tests matters: preparation
// blocks everything, an idle pill starts from its page, and only then does the playing state
// decide.
void AudioPill::togglePlayPause()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    SurahState& state = ctrl->state();
    if (state.preparingAyahs.get())
        return;
    if (!showsExpanded()) {
        startFromCurrentPage();
        return;
    }
    if (state.playing.get()) {
        zorva::fireAndForget(ctrl->pausePlayer(), QStringLiteral("AudioPill: pause"));
        return;
    }
    // After the recitation has run to its end, play begins again at the first ayah of the current
    // surah. In single-ayah mode this is skipped, and the code below replays or resumes the
    // current ayah instead.
    if (state.ayahRecitationEnded && !state.singleAyahMode) {
        if (const SurahModel* surah = ctrl->currentAyahsSurah(); surah && !surah->ayahs.empty())
            state.currentAyahUQ.set(surah->ayahs.front().number);
        state.ayahRecitationEnded = false;
        playFromCurrentAyah();
        return;
    }
    state.ayahRecitationEnded = false;
    // With a resume point, both its ayah and its offset are used, so playback goes on inside the
    // ayah where it was paused. Without one, the current ayah starts from its beginning.
    const std::optional<AyahResumePoint> resume = ctrl->pausedAyahResumePoint();
    if (resume)
        state.currentAyahUQ.set(resume->uq);
    playFromCurrentAyah(resume ? std::optional<Micros>(resume->offset) : std::nullopt);
}

// Stores the next speed first and then hands it to the player, so the choice survives a missing
// controller or a player that refuses it. The rebuild is asked for here because the speed is not
// among the values the pill listens to.
void AudioPill::cycleSpeed()
{
    const double next = nextAudioSpeed(storedAudioSpeed());
    storeAudioSpeed(next);
    if (AudioCtrl* ctrl = AudioCtrl::instance())
        applySpeed(*ctrl, next);
    scheduleRebuild();
}

// Folding waits for the stop to complete. Done earlier, showsExpanded() would still answer true
// because the controller would still be playing.
void AudioPill::dismiss()
{
    QPointer<AudioPill> self(this);
    zorva::fireAndForget(pillStop(AudioCtrl::instance(),
                                  [self] {
                                      if (self)
                                          self->setExpanded(false);
                                  }),
                         QStringLiteral("AudioPill: close"));
}

void AudioPill::openSettings() { showQuranAudioSettings(this, m_dark, m_language); }

void AudioPill::openReciters() { showAyahReciterPicker(this, m_dark, std::nullopt, m_language); }

// --- the audio settings sheet

namespace {

// The sheet's stop: ends playback, clears the repeats and goes back to the first ayah of the surah
// that was current.
QCoro::Task<> stopAndReset(QPointer<AudioCtrl> ctrl)
{
    if (!ctrl)
        co_return;
    // Read before the wait, so the reset works from the ayah that was current at the click,
    // whatever stopping does to the state.
    const int remembered = ctrl->state().currentAyahUQ.get();
    co_await ctrl->stopAndRewind();
    if (!ctrl)
        co_return;
    SurahState& state = ctrl->state();
    state.clearAyahAndSurahRepeat();
    if (const AyahModel* ayah = ayahByUq(*ctrl, remembered); ayah && ayah->numberInSurah > 0) {
        // Counts back to the surah's start, which relies on ayah numbers running without gaps
        // inside a surah. Ayah 10 with numberInSurah 3 gives 10 - 3 + 1 = 8.
        const int first = remembered - ayah->numberInSurah + 1;
        state.currentAyahUQ.set(first);
        ctrl->reader().selectAyah(first, false);
    }
    state.ayahRecitationEnded = false;
}

// The control with its word centred under it.
QWidget* repeatTile(const QString& label, const QColor& text, QWidget* control, const QString& language, QWidget* parent)
{
    auto* tile = new QWidget(parent);
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    column->addWidget(control, 0, Qt::AlignHCenter);
    auto* caption = readerTextLabel(label, readerUiFont(language, 11.5, QFont::Bold), withOpacity(text, 0.8), tile);
    caption->setAlignment(Qt::AlignCenter);
    caption->setWordWrap(true);
    column->addWidget(caption);
    return tile;
}

QWidget* verticalDivider(const QColor& colour, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setFixedSize(1, 38);
    // A plain QWidget does not fill its background by itself; without this flag the palette colour
    // set below would not be painted.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    return line;
}

// A rounded card of the sheet.
class SheetCard : public QWidget {
public:
    SheetCard(QColor border, QWidget* parent) : QWidget(parent), m_border(border) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(path, withOpacity(m_border, 0.05));
        painter.strokePath(path, QPen(withOpacity(m_border, 0.2), 1));
    }

private:
    QColor m_border;
};

// A full-width rounded button with an icon and a word.
class AyahSkipButton : public QAbstractButton {
public:
    AyahSkipButton(QString icon, QString label, QColor fg, QColor text, QString language, QWidget* parent)
        : QAbstractButton(parent), m_svg(ReaderIcons::svg(QString(), icon)), m_fg(fg), m_text(text),
          m_language(std::move(language))
    {
        setText(label);
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
        // The class supplies no size hint of its own, so this minimum is what sets the height,
        // while the expanding policy lets two such buttons share the row.
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(path, withOpacity(m_fg, underMouse() ? 0.14 : 0.08));
        painter.strokePath(path, QPen(withOpacity(m_fg, 0.18), 1));
        const QFont font = readerUiFont(m_language, 13.5, QFont::Bold);
        const QFontMetrics metrics(font);
        // The 50 px held back are the 22 px icon, the 8 px gap and 10 px of margin on either side.
        const QString shown = metrics.elidedText(text(), Qt::ElideRight, width() - 50);
        // Icon, gap and text are centred as one group. In a 200 px button with 80 px of text the
        // total is 110 and start is 45. Left to right, the icon is at 45 and the text runs from 75
        // to 155; right to left, the text runs from 45 to 125 and the icon is at 133.
        const int total = 22 + 8 + metrics.horizontalAdvance(shown);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal start = (width() - total) / 2.0;
        const qreal iconX = rtl ? width() - start - 22 : start;
        ReaderIcons::paintTinted(painter, QRectF(iconX, (height() - 22) / 2.0, 22, 22), m_svg, m_fg);
        painter.setFont(font);
        painter.setPen(m_text);
        const QRectF textBox = rtl ? QRectF(start, 0, total - 30, height()) : QRectF(start + 30, 0, total - 30, height());
        painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading, shown);
    }

private:
    QByteArray m_svg;
    QColor m_fg;
    QColor m_text;
    QString m_language;
};

// A 50 px ring with the stop icon.
class TransportButton : public QAbstractButton {
public:
    TransportButton(QString icon, QColor colour, QString label, QWidget* parent)
        : QAbstractButton(parent), m_svg(ReaderIcons::svg(QString(), icon)), m_colour(colour)
    {
        setFixedSize(50, 50);
        setAccessibleName(label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(m_colour, 0.4), 1.5));
        painter.setBrush(underMouse() ? withOpacity(m_colour, 0.08) : QColor(Qt::transparent));
        // The inset of 1 px leaves room for half of the 1.5 px pen, so the ring is not clipped at
        // the edges.
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        ReaderIcons::paintTinted(painter, QRectF(12.5, 12.5, 25, 25), m_svg, m_colour);
    }

private:
    QByteArray m_svg;
    QColor m_colour;
};

// The contents of the settings dialog. It is built once in the constructor and not rebuilt, so its
// handlers ask the controller for the current ayah when clicked instead of capturing it. With
// pageless set, the page repeat is left out.
class AudioSettingsSheet : public QWidget {
public:
    AudioSettingsSheet(bool dark, QString language, bool pageless, QWidget* parent = nullptr)
        : QWidget(parent), m_dark(dark), m_language(std::move(language)), m_pageless(pageless),
          m_speed(storedAudioSpeed())
    {
        // build() runs last, after the member initialisers. It needs m_column in place, and
        // m_speed already read from storage so that the right chip is marked.
        setObjectName(QStringLiteral("audioSettingsSheet"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(18, 12, 18, 16);
        m_column->setSpacing(14);
        build();
    }

private:
    void build()
    {
        const QColor fg = ZorvaGlass::foreground(m_dark);
        const QColor text = AppColors::getTextColor(m_dark);
        const AyahAudioStyle style = AyahAudioStyle::defaults(this, m_dark);
        QPointer<AudioCtrl> ctrl = AudioCtrl::instance();

        // Position.
        auto* position = new QWidget(this);
        auto* pc = new QVBoxLayout(position);
        pc->setContentsMargins(0, 0, 0, 0);
        pc->setSpacing(4);
        pc->addWidget(readerTextLabel(ql::audioPosition(m_language), readerUiFont(m_language, 15, QFont::Bold), text,
                                      position));
        m_slider = new QSlider(Qt::Horizontal, position);
        m_slider->setObjectName(QStringLiteral("positionSlider"));
        // The style sheet's pages are the visual left and right of the handle: in a
        // right-to-left sheet the played part is the right one.
        const QString played = fg.name();
        // The played colour is written opaque, but this one needs the HexArgb form, since the
        // plain name would drop the 0.18 opacity.
        const QString ahead = withOpacity(fg, 0.18).name(QColor::HexArgb);
        const bool rtl = qlIsRtl(m_language);
        m_slider->setStyleSheet(QStringLiteral(
            "QSlider::groove:horizontal{height:4px;border-radius:2px;background:%1;}"
            "QSlider::sub-page:horizontal{height:4px;border-radius:2px;background:%2;}"
            "QSlider::add-page:horizontal{height:4px;border-radius:2px;background:%3;}"
            "QSlider::handle:horizontal{width:16px;height:16px;margin:-6px 0;border-radius:8px;background:%4;}")
                                    .arg(ahead, rtl ? ahead : played, rtl ? played : ahead, played));
        pc->addWidget(m_slider);
        auto* times = new QHBoxLayout();
        m_elapsed = readerTextLabel(QString(), readerUiFont(QStringLiteral("en"), 12), withOpacity(text, 0.6), position);
        m_elapsed->setObjectName(QStringLiteral("elapsedTime"));
        m_total = readerTextLabel(QString(), readerUiFont(QStringLiteral("en"), 12), withOpacity(text, 0.6), position);
        m_total->setObjectName(QStringLiteral("totalTime"));
        times->addWidget(m_elapsed);
        times->addStretch(1);
        times->addWidget(m_total);
        pc->addLayout(times);
        m_column->addWidget(position);
        // sliderMoved comes from dragging and not from setValue, so the updates made by
        // refreshPosition() do not turn into seeks. The slider counts in milliseconds, and the
        // value is passed on as such.
        connect(m_slider, &QSlider::sliderMoved, this, [ctrl](int ms) {
            if (ctrl)
                ctrl->player().seek(std::chrono::milliseconds(ms));
        });
        if (ctrl) {
            // The sheet is the context of both connections, so they end with it even though the
            // player lives on.
            connect(&ctrl->player(), &MediaBackend::positionChanged, this, [this] { refreshPosition(); });
            connect(&ctrl->player(), &MediaBackend::durationChanged, this, [this] { refreshPosition(); });
        }
        // Fills the slider and both times at once, so a sheet opened while paused does not wait
        // for a signal. The three widgets must exist by now, as refreshPosition() uses them
        // without a test.
        refreshPosition();

        // Stop and play.
        auto* transport = new QHBoxLayout();
        transport->addStretch(1);
        auto* stop = new TransportButton(QStringLiteral("stop"), fg, ql::audioStop(m_language), this);
        stop->setObjectName(QStringLiteral("sheetStop"));
        connect(stop, &QAbstractButton::clicked, this, [ctrl] {
            zorva::fireAndForget(stopAndReset(ctrl), QStringLiteral("AudioPill: stop"));
        });
        transport->addWidget(stop, 0, Qt::AlignVCenter);
        transport->addSpacing(22);
        auto* play = new PlayAyahWidget(style, m_dark, this);
        play->setObjectName(QStringLiteral("sheetPlay"));
        transport->addWidget(play, 0, Qt::AlignVCenter);
        transport->addStretch(1);
        m_column->addLayout(transport);

        // Previous and next: their icons point along the reading direction.
        const bool arabic = m_language == QStringLiteral("ar");
        auto* skips = new QHBoxLayout();
        skips->setSpacing(10);
        auto* previous = new AyahSkipButton(arabic ? QStringLiteral("fast_forward") : QStringLiteral("fast_rewind"),
                                            ql::audioPreviousAyah(m_language), fg, text, m_language, this);
        previous->setObjectName(QStringLiteral("sheetPrevious"));
        auto* next = new AyahSkipButton(arabic ? QStringLiteral("fast_rewind") : QStringLiteral("fast_forward"),
                                        ql::audioNextAyah(m_language), fg, text, m_language, this);
        next->setObjectName(QStringLiteral("sheetNext"));
        // The ayah number is read at the click. The sheet stays open across ayahs, and a number
        // captured while building would go on skipping from the same place.
        connect(previous, &QAbstractButton::clicked, this, [ctrl] {
            if (ctrl)
                zorva::fireAndForget(ctrl->skipPreviousAyah(ctrl->state().currentAyahUQ.get()),
                                     QStringLiteral("AudioPill: previous"));
        });
        connect(next, &QAbstractButton::clicked, this, [ctrl] {
            if (ctrl)
                zorva::fireAndForget(ctrl->skipNextAyah(ctrl->state().currentAyahUQ.get()),
                                     QStringLiteral("AudioPill: next"));
        });
        skips->addWidget(previous, 1);
        skips->addWidget(next, 1);
        m_column->addLayout(skips);

        // Speed.
        m_column->addWidget(readerTextLabel(ql::audioSpeed(m_language), readerUiFont(m_language, 15, QFont::Bold), text,
                                            this));
        auto* chips = new QHBoxLayout();
        chips->setSpacing(6);
        // The slowest first along the reading direction, like the rest of the sheet.
        auto* chipRow = new QWidget(this);
        chipRow->setLayout(chips);
        chips->setContentsMargins(0, 0, 0, 0);
        for (const double speed : kAudioSpeeds) {
            auto* chip = new QLabel(audioSpeedChipText(speed), chipRow);
            chip->setObjectName(QStringLiteral("speedChip"));
            // "0.75×" reads as a number with its sign after it, as in the pill, in every language.
            chip->setLayoutDirection(Qt::LeftToRight);
            chip->setAlignment(Qt::AlignCenter);
            chip->setMinimumHeight(34);
            chip->setFont(readerUiFont(QStringLiteral("en"), 12.5, QFont::ExtraBold));
            auto* tap = new DesktopTappable(chip, [this, speed] { setSpeed(speed); }, {audioSpeedChipText(speed), 0.06, 12, true},
                                            chipRow);
            tap->setAccessibleName(audioSpeedChipText(speed));
            chips->addWidget(tap, 1);
            // The list keeps each label with its speed for repainting and does not own the labels;
            // they belong to the widget tree. It has to be filled before paintChips() is called
            // below.
            m_chips.push_back({speed, chip});
        }
        m_column->addWidget(chipRow);
        paintChips();

        // Repeats.
        auto* repeats = new SheetCard(fg, this);
        auto* rc = new QVBoxLayout(repeats);
        rc->setContentsMargins(8, 6, 8, 6);
        rc->setSpacing(4);
        auto* first = new QHBoxLayout();
        first->addWidget(repeatTile(ql::audioRepeatAyahTile(m_language), text,
                                    new RepeatControl(RepeatControl::Kind::ayah, style, m_language, m_dark, repeats),
                                    m_language, repeats), 1);
        first->addWidget(verticalDivider(withOpacity(fg, 0.15), repeats));
        first->addWidget(repeatTile(ql::audioRepeatSurahTile(m_language), text,
                                    new RepeatControl(RepeatControl::Kind::surah, style, m_language, m_dark, repeats),
                                    m_language, repeats), 1);
        rc->addLayout(first);
        auto* line = new QWidget(repeats);
        line->setFixedHeight(1);
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, withOpacity(fg, 0.15));
        line->setPalette(linePalette);
        rc->addWidget(line);
        auto* second = new QHBoxLayout();
        // The divider is left out together with the page tile, so the range tile fills the row
        // alone without a stray line beside it.
        if (!m_pageless) {
            second->addWidget(repeatTile(ql::audioRepeatPageTile(m_language), text,
                                         new RepeatControl(RepeatControl::Kind::page, style, m_language, m_dark, repeats),
                                         m_language, repeats), 1);
            second->addWidget(verticalDivider(withOpacity(fg, 0.15), repeats));
        }
        second->addWidget(repeatTile(ql::audioRange(m_language), text,
                                     new AyahAdvancedRepeatWidget(style, m_language, m_dark, repeats), m_language,
                                     repeats), 1);
        rc->addLayout(second);
        m_column->addWidget(repeats);

        // Section loop.
        auto* section = new SheetCard(fg, this);
        auto* sl = new QHBoxLayout(section);
        sl->setContentsMargins(12, 8, 12, 8);
        auto* sectionTexts = new QVBoxLayout();
        sectionTexts->setSpacing(2);
        sectionTexts->addWidget(readerTextLabel(ql::audioSectionLoopTitle(m_language),
                                                readerUiFont(m_language, 14, QFont::ExtraBold), text, section));
        auto* hint = readerTextLabel(ql::audioSectionLoopHint(m_language), readerUiFont(m_language, 11.5),
                                     withOpacity(text, 0.6), section);
        hint->setWordWrap(true);
        sectionTexts->addWidget(hint);
        sl->addLayout(sectionTexts, 1);
        sl->addWidget(new AyahSectionRepeatWidget(style, m_language, m_dark, section));
        m_column->addWidget(section);

        // Reciter.
        auto* reciter = new SheetCard(fg, this);
        auto* rr = new QHBoxLayout(reciter);
        rr->setContentsMargins(12, 8, 12, 8);
        rr->setSpacing(8);
        auto* voice = new AudioIconButton(QStringLiteral("record_voice_over"), fg, 19, QString(), reciter);
        // This icon is decoration. It is disabled and lets mouse events through, so it does not
        // act as a button.
        voice->setEnabled(false);
        voice->setAttribute(Qt::WA_TransparentForMouseEvents);
        rr->addWidget(voice);
        rr->addWidget(readerTextLabel(ql::audioReciter(m_language), readerUiFont(m_language, 15, QFont::Bold), text,
                                      reciter));
        rr->addStretch(1);
        auto* change = new AyahChangeReader(style, m_dark, m_language, reciter);
        change->setObjectName(QStringLiteral("sheetReciter"));
        rr->addWidget(change);
        m_column->addWidget(reciter);
    }

    // Copies the player's position and duration into the slider and the two time labels. A missing
    // controller or unknown duration counts as zero, which disables the slider and shows zero
    // times.
    void refreshPosition()
    {
        AudioCtrl* ctrl = AudioCtrl::instance();
        const Micros duration = ctrl ? ctrl->player().duration().value_or(Micros::zero()) : Micros::zero();
        const Micros position = ctrl ? ctrl->player().position() : Micros::zero();
        const qint64 total = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
        // The position is held between 0 and the duration, as the two can briefly disagree. At
        // 60500 ms of a 60000 ms recording the result is 60000, so the elapsed time does not pass
        // the total.
        const qint64 at = std::clamp<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(position).count(), 0,
                                             std::max<qint64>(total, 0));
        m_slider->setEnabled(total > 0);
        // The upper end is at least 1, so the range is not empty when the duration is unknown.
        m_slider->setRange(0, int(std::max<qint64>(total, 1)));
        // While the user holds the handle its value is left alone; otherwise each position signal
        // would pull it back from under the pointer.
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(total > 0 ? at : 0));
        m_elapsed->setText(audioClockText(total > 0 ? std::chrono::milliseconds(at) : Micros::zero()));
        m_total->setText(audioClockText(duration));
    }

    // Marks the chosen chip and stores the speed before trying the player. If the player refuses
    // it, the choice still stands and is applied again by pillPlay at a later start.
    void setSpeed(double speed)
    {
        m_speed = speed;
        paintChips();
        storeAudioSpeed(speed);
        if (AudioCtrl* ctrl = AudioCtrl::instance()) {
            try {
                ctrl->player().setSpeed(speed);
            } catch (...) {
            }
        }
    }

    void paintChips()
    {
        const QColor fg = ZorvaGlass::foreground(m_dark);
        const QColor text = AppColors::getTextColor(m_dark);
        for (const auto& [speed, chip] : m_chips) {
            // An exact comparison of doubles works here because a click hands back the very value
            // the chip was made from. A stored speed that equals none of the chips leaves them all
            // unmarked.
            const bool selected = speed == m_speed;
            chip->setProperty("selected", selected);
            chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border:1px solid %3;border-radius:12px;}")
                                    .arg(selected ? fg.name(QColor::HexArgb) : withOpacity(fg, 0.08).name(QColor::HexArgb),
                                         selected ? QStringLiteral("#ffffff") : text.name(QColor::HexArgb),
                                         withOpacity(fg, 0.18).name(QColor::HexArgb)));
        }
    }

    bool m_dark;
    QString m_language;
    bool m_pageless;
    double m_speed;
    QVBoxLayout* m_column = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_total = nullptr;
    std::vector<std::pair<double, QLabel*>> m_chips;
};

} // namespace

zorva::ZorvaDialog* showAyahReciters(QWidget* context, bool isDark, const QString& languageCode)
{
    return showAyahReciterPicker(context, isDark, std::nullopt, languageCode);
}

// Opens the sheet inside a scroll area, a titled window and a dialog, and returns the dialog. The
// result is null without a context widget, or when showReaderDialog gives none, so callers must
// test it.
zorva::ZorvaDialog* showQuranAudioSettings(QWidget* context, bool isDark, const QString& languageCode, bool pageless)
{
    if (!context)
        return nullptr;
    // The builder captures this function's parameters by reference, so it may run only while this
    // call is in progress and must not be stored for later.
    zorva::ZorvaDialog* dialog = showReaderDialog(
        [&](zorva::ZorvaDialog*) -> QWidget* {
            // As tall as the sheet where the window has the room; it scrolls in a lower window.
            auto* sheet = new AudioSettingsSheet(isDark, languageCode, pageless);
            auto* scroll = new zorva::ZorvaScrollArea(sheet);
            scroll->setMinimumWidth(440);
            ZorvaWindow::Options options;
            options.isDark = isDark;
            options.accent = ZorvaGlass::foreground(isDark);
            options.languageCode = languageCode;
            options.title = ql::audioSettingsTitle(languageCode);
            options.leadingIcon = QStringLiteral("headphones");
            auto* window = new ZorvaWindow(scroll, options);
            window->setObjectName(QStringLiteral("audioSettingsWindow"));
            return window;
        },
        context, ReaderDialogOptions{QColor::fromRgba(0x00000000u), std::nullopt, std::nullopt,
                                     ql::audioSettingsTitle(languageCode)});
    if (dialog)
        dialog->setObjectName(QStringLiteral("audioSettingsDialog"));
    return dialog;
}

} // namespace mushafcore
