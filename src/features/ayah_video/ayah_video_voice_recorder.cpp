/*
 * Records one continuous microphone take while the user marks where each following part of the
 * text begins. start() checks access, picks a path and starts the recorder, moving the phase from
 * ready through starting to recording. A click or key then goes to next(), which appends a mark
 * or, on the last part, hands over to finish(). That stops the recorder, probes the file and
 * closes the dialog with the take, or returns to ready with an error. refresh() draws the phase,
 * marks and error, so a change to these needs a call to it. The widget owns the file through
 * m_path until a take is handed out.
 */
#include "features/ayah_video/ayah_video_voice_recorder.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_dialog.h"
#include "features/ayah_video/ayah_video_work_area.h"
#include "features/ayah_video/zorva_video_library.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/microphone_privacy.h"
#include "platform/microphone_recorder.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include "mushafcore/ui/tool_widgets.h"

#include <QCoroFuture>
#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace zorva {

namespace {

constexpr int kRecorderClockMs = 250;
const M4aSettings kAyahVideoTakeFormat{44'100, 1, 128'000};

bool recorderArabic() { return !AppLocalizations::of().isEnglish(); }

} // namespace

AyahVideoRecorderDevices AyahVideoRecorderDevices::desktop()
{
    AyahVideoRecorderDevices devices;
    devices.microphoneAllowed = [] { return MicrophonePrivacy::instance().check() == MicrophoneAccess::Allowed; };
    devices.takePath = [](qint64 micros) { return AyahVideoWorkArea::instance().takePath(micros); };
    return devices;
}

QString AyahVideoVoiceRecorder::lengthText(qint64 ms, bool arabic)
{
    // Adding 500 before the division rounds to the nearest second: 65,400 gives 65,900 / 1000 =
    // 65, shown as 1:05, while 499 gives 999 / 1000 = 0. Minutes are not split into hours, so
    // 3,600,000 reads 60:00.
    const qint64 s = (ms + 500) / 1000;
    const QString text = QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return arabicDigits(text, arabic);
}

AyahVideoVoiceRecorder::AyahVideoVoiceRecorder(QList<AyahVideoText> texts, std::optional<SpeechMicrophone> microphone,
                                               AyahVideoRecorderDevices devices, QWidget* parent)
    : QWidget(parent), m_texts(std::move(texts)), m_microphone(std::move(microphone)), m_devices(std::move(devices))
{
    setObjectName(u"ayahVideoVoiceRecorder"_qs);
    // The widget itself takes the keyboard, and the close and action buttons refuse focus below,
    // so Space and Enter reach keyPressEvent() instead of pressing a button.
    setFocusPolicy(Qt::StrongFocus);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    m_icon = new ZorvaIconView(u"mic"_qs, 24);
    m_icon->setObjectName(u"ayahVideoRecorderIcon"_qs);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addWidget(new ZorvaText(t.ayahVideoMyVoice(), scheme.text(ZorvaTextRole::TitleLarge)));
    m_time = new ZorvaText(QString(), scheme.text(ZorvaTextRole::TitleMedium));
    header->addWidget(m_time);
    header->addStretch(1);
    // The way out whatever happens (no microphone, a refused one), but while the
    // take is being finished.
    m_close = new ZorvaCloseButton;
    m_close->setObjectName(u"ayahVideoRecorderClose"_qs);
    m_close->setFocusPolicy(Qt::NoFocus);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new ZorvaText(t.ayahVideoRecorderHint(), scheme.text(ZorvaTextRole::BodyMedium)));
    m_partLabel = new ZorvaText(QString(), scheme.text(ZorvaTextRole::LabelLarge));
    column->addWidget(m_partLabel);
    // The ayah in the reader's Quran face, which has every mark the text uses.
    auto* box = new ZorvaCard(ZorvaCard::Look{
        .radius = 12,
        .fill = [](const QPalette& p) { return withOpacity(ZorvaScheme(p).primary, 0.06); },
        .border = [](const QPalette& p) { return ZorvaScheme(p).divider; }});
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(16, 12, 16, 12);
    ZorvaTextStyle quran = scheme.text(ZorvaTextRole::BodyLarge);
    quran.family = mushafcore::tools::quranFont(kPartTextSize).family();
    quran.size = kPartTextSize;
    quran.height = kPartTextLineHeight;
    m_partText = new ZorvaText(QString(), quran);
    m_partText->setObjectName(u"ayahVideoRecorderPart"_qs);
    m_partText->setAlignment(Qt::AlignHCenter);
    m_partText->setTextDirection(Qt::RightToLeft);
    boxColumn->addWidget(m_partText);
    column->addWidget(box);
    ZorvaTextStyle error = scheme.text(ZorvaTextRole::BodyMedium);
    error.color = scheme.error;
    m_errorLine = new ZorvaText(QString(), error);
    m_errorLine->setObjectName(u"ayahVideoRecorderError"_qs);
    column->addWidget(m_errorLine);
    m_action = new ZorvaButton(ZorvaButton::Kind::Filled, t.ayahVideoStartRecording(), u"mic"_qs);
    m_action->setObjectName(u"ayahVideoRecorderAction"_qs);
    m_action->setFocusPolicy(Qt::NoFocus);
    connect(m_action, &QAbstractButton::clicked, this, [this] {
        if (m_phase == Phase::ready)
            fireAndForget(start(), u"ayah video recording"_qs);
        else
            next();
    });
    column->addWidget(m_action, 0, Qt::AlignHCenter);
    connect(&m_clock, &QTimer::timeout, this, &AyahVideoVoiceRecorder::refresh);
    refresh();
}

// The recorder and path are moved into the coroutine's parameters, which live in its frame, so the
// stopping can outlast the widget. The lambda captures nothing, because its own object is gone
// after the statement. After a successful finish() both members are empty and nothing is removed.
AyahVideoVoiceRecorder::~AyahVideoVoiceRecorder()
{
    m_clock.stop();
    // An unfinished take goes once the recorder has stopped writing it.
    fireAndForget(
        [](std::unique_ptr<MicrophoneRecorder> recorder, std::optional<QString> path) -> QCoro::Task<> {
            if (recorder && recorder->recording()) {
                try {
                    QCoro::Task<bool> stopping = recorder->stop();
                    co_await std::move(stopping);
                } catch (const std::exception& error) {
                    qDebug().noquote() << QStringLiteral("[ayah_video] the recorder did not stop: ")
                                              + QString::fromUtf8(error.what());
                }
            }
            if (path && QFile::exists(*path) && !QFile::remove(*path))
                qDebug().noquote() << QStringLiteral("[ayah_video] an unfinished take was not removed: ") + *path;
        }(std::move(m_recorder), m_path),
        u"ayah video recorder"_qs);
}

qint64 AyahVideoVoiceRecorder::recordedMs() const { return m_recorder ? m_recorder->recordedMs() : 0; }

qint64 AyahVideoVoiceRecorder::elapsedMs() const
{
    return m_devices.elapsed ? m_devices.elapsed() : (m_stopwatch.isValid() ? m_stopwatch.elapsed() : 0);
}

int AyahVideoVoiceRecorder::currentPart() const
{
    // The number of marks is the index of the part being read: none gives 0, one gives 1. The
    // upper bound keeps it on the last text. With no texts that bound is -1 and the outer max
    // returns 0, so callers test for an empty list before indexing.
    return std::max<int>(0, std::min<int>(int(m_marks.size()), int(m_texts.size()) - 1));
}

QString AyahVideoVoiceRecorder::partLabel() const
{
    if (m_texts.isEmpty())
        return {};
    const AppLocalizations& t = AppLocalizations::of();
    const AyahVideoText& part = m_texts[currentPart()];
    const QString count = QString::number(m_texts.size());
    const QString shown = QString::number(m_marks.size() + 1);
    const QString label = part.number
                              ? fillIn(t.ayahVideoPartAyah(),
                                       {{u"number", QString::number(*part.number)}, {u"part", shown}, {u"count", count}})
                              : fillIn(t.ayahVideoPartBasmala(), {{u"part", shown}, {u"count", count}});
    return arabicDigits(label, recorderArabic());
}

// Derives the display from m_phase, m_marks and m_error and changes none of them, so it can run on
// a timer tick as well as after a change of state.
void AyahVideoVoiceRecorder::refresh()
{
    const AppLocalizations& t = AppLocalizations::of();
    m_partLabel->setText(partLabel());
    m_partText->setText(m_texts.isEmpty() ? QString() : m_texts[currentPart()].text);
    m_time->setText(m_phase == Phase::recording ? lengthText(elapsedMs(), recorderArabic()) : QString());
    m_errorLine->setText(m_error);
    m_errorLine->setVisible(!m_error.isEmpty());
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_icon->setName(m_phase == Phase::recording ? u"fiber_manual_record"_qs : u"mic"_qs);
    m_icon->setColor(m_phase == Phase::recording ? scheme.error : scheme.primary);
    m_close->setEnabled(m_phase != Phase::finishing);
    m_action->setEnabled(m_phase == Phase::ready || m_phase == Phase::recording);
    if (m_phase == Phase::recording) {
        m_action->setText(onLastPart() ? t.ayahVideoFinish() : t.ayahVideoNext());
        m_action->setIconName(onLastPart() ? u"stop"_qs : u"skip_next"_qs);
    } else {
        m_action->setText(t.ayahVideoStartRecording());
        m_action->setIconName(u"mic"_qs);
    }
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->setBarrierDismissible(false);
}

// Takes the phase from ready to recording, or back to ready with an error line. The phase leaves
// ready before the first suspension, so a second call made while the microphone opens returns at
// the guard.
QCoro::Task<> AyahVideoVoiceRecorder::start()
{
    if (m_phase != Phase::ready)
        co_return;
    QPointer<AyahVideoVoiceRecorder> self(this);
    m_phase = Phase::starting;
    m_error.clear();
    refresh();
    QString failure;
    try {
        if (m_devices.microphoneAllowed && !m_devices.microphoneAllowed())
            throw RecordingError(QStringLiteral("the microphone may not be used"));
        // ensure() is called in either case; its failure counts only when no takePath was
        // supplied, because a supplied one chooses its own location.
        if (!AyahVideoWorkArea::instance().ensure(u"voice"_qs) && !m_devices.takePath)
            throw RecordingError(QStringLiteral("no voice folder"));
        const qint64 micros = Clock::system().nowMs() * 1000;
        const QString path = m_devices.takePath ? m_devices.takePath(micros) : AyahVideoWorkArea::instance().takePath(micros);
        m_recorder = std::make_unique<MicrophoneRecorder>();
        const QByteArray device = m_microphone ? m_microphone->id.toUtf8() : QByteArray();
        QCoro::Task<> starting = m_recorder->start(path, kAyahVideoTakeFormat, device);
        co_await std::move(starting);
        // The stopwatch starts after the recorder has, so the marks do not include the time the
        // microphone took to open.
        if (self) {
            m_path = path;
            m_stopwatch.start();
        }
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The widget may have been destroyed during the wait. The handler above only stores the text
    // of the failure, and members are touched again once this check has passed.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        qDebug().noquote() << QStringLiteral("[ayah_video] recording did not start: ") + failure;
        m_recorder.reset();
        m_phase = Phase::ready;
        m_error = AppLocalizations::of().ayahVideoNoMicrophone();
        refresh();
        co_return;
    }
    m_phase = Phase::recording;
    m_clock.start(kRecorderClockMs);
    refresh();
}

// With the last mark at 450 and kLeastPartMs at 400, a press at 849 is dropped and one at 850
// marks the next part. The first part is measured from 0. A press on the last part goes to
// finish() and adds no mark, so the marks end up one fewer than the texts.
void AyahVideoVoiceRecorder::next()
{
    if (m_phase != Phase::recording)
        return;
    if (onLastPart()) {
        fireAndForget(finish(), u"ayah video take"_qs);
        return;
    }
    const qint64 now = elapsedMs();
    // A press within 400 ms of the last boundary is a bounce or a held key's repeat.
    if (now - (m_marks.isEmpty() ? 0 : m_marks.last()) >= kLeastPartMs) {
        m_marks.append(now);
        refresh();
    }
}

// Applies the same least length to the last part, so a bounce of the key that set the last mark
// does not end the take. Success leaves the phase at finishing, which blocks another start, mark
// or finish.
QCoro::Task<> AyahVideoVoiceRecorder::finish()
{
    const qint64 now = elapsedMs();
    if (m_phase != Phase::recording || now - (m_marks.isEmpty() ? 0 : m_marks.last()) < kLeastPartMs)
        co_return;
    QPointer<AyahVideoVoiceRecorder> self(this);
    m_phase = Phase::finishing;
    m_clock.stop();
    refresh();
    bool kept = false;
    try {
        QCoro::Task<bool> stopping = m_recorder->stop();
        kept = co_await std::move(stopping);
    } catch (const std::exception& error) {
        qDebug().noquote() << QStringLiteral("[ayah_video] the recorder did not stop: ") + QString::fromUtf8(error.what());
    }
    const std::optional<QString> path = m_path;
    std::optional<VideoProbe> probe;
    if (kept && path) {
        // The worker gets its own copy of the path and no pointer to the widget, since the probe
        // may still be running when the widget is destroyed. Probing on a worker keeps the dialog
        // responsive.
        const QString probed = *path;
        QFuture<std::optional<VideoProbe>> probing
            = QtConcurrent::run([probed] { return ZorvaVideoLibrary::shared().probe(probed); });
        probe = co_await probing;
    }
    if (!self)
        co_return;
    m_recorder.reset();
    // The probed length goes into the take. The stopwatch value fills in only as far as the check
    // below, which refuses a take without a probe.
    const int64_t duration = probe ? probe->durationMs : now;
    // A take needs a kept file with sound that reaches past the last mark. With a mark at 1,200
    // and a file of 1,150 ms the last part would have no sound, so the take is refused. The marks
    // go too, because the next recording counts from 0 again.
    if (!kept || !probe || !probe->hasSound || (!m_marks.isEmpty() && m_marks.last() >= duration)) {
        m_phase = Phase::ready;
        m_marks.clear();
        m_error = AppLocalizations::of().ayahVideoNotKept();
        refresh();
        co_return;
    }
    m_take = AyahVideoTake{*path, m_marks, duration};
    m_path.reset(); // the caller's file now
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(QVariant::fromValue(*m_take));
}

// Space and Enter are accepted in each phase, though next() acts only while recording, so Space in
// ready does not start a take. A held key repeats, and the least-part rule in next() thins the
// repeats out.
void AyahVideoVoiceRecorder::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        next();
        event->accept();
        return;
    }
    // A click beside it does not close it (a take is easily lost so), but Escape
    // does, as the close button, except while the take is being finished.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (m_phase != Phase::finishing)
            if (ZorvaDialog* dialog = ZorvaDialog::of(this))
                dialog->dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Waits until the recorder's dialog closes. A dialog closed without a value, or with one that is
// not a take, gives none. The file of a returned take belongs to the caller, who has to remove it
// when it is no longer needed.
QCoro::Task<std::optional<AyahVideoTake>> recordAyahVideoVoice(QWidget* context,
                                                               std::optional<SpeechMicrophone> microphone,
                                                               QList<AyahVideoText> texts,
                                                               AyahVideoRecorderDevices devices)
{
    ZorvaDialogOptions options;
    options.barrierDismissible = false;
    options.maxWidth = 720;
    ZorvaDialog::Builder builder = [texts, microphone, devices](ZorvaDialog& dialog) {
        auto* made = new AyahVideoVoiceRecorder(texts, microphone, devices);
        dialog.setInitialFocus(made);
        return made;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    const std::optional<QVariant> result = co_await std::move(shown);
    if (!result || !result->canConvert<AyahVideoTake>())
        co_return std::nullopt;
    co_return result->value<AyahVideoTake>();
}

} // namespace zorva
