#include "features/ayah_video/ayah_video_result.h"

#include "base/async.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base_ui/zorva_dialog.h"
#include "features/audio/local_clip_player.h"
#include "features/listening/audio_seek_bar.h"
#include "l10n/app_localizations.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QDebug>
#include <QFile>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QSaveFile>
#include <QVBoxLayout>

#include <memory>

#include <sys/stat.h>

namespace zorva {

namespace {

constexpr double kResultAspect = 0.5625;
constexpr double kResultPreviewShare = 0.6;
constexpr double kResultRadius = 16;

// One file under two names (or the same name twice).
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Written beside the target and renamed over it once whole: a copy that fails leaves
// whatever was there as it was. The clip is read only from the plain file the render
// left in the work area; anything else at its place (a pipe that would hold the save,
// a link to some other file) is refused before the target is touched. Empty when
// copied, else why not.
QString copyBeside(const QString& from, const QString& to)
{
    std::unique_ptr<QFile> source;
    try {
        source = openStoredFile(from);
    } catch (const FileSystemError& error) {
        return QString::fromUtf8(error.what());
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return to + QStringLiteral(": ") + target.errorString();
    while (!source->atEnd()) {
        const QByteArray chunk = source->read(1 << 20);
        if (chunk.isEmpty() || target.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? from + QStringLiteral(": ") + source->errorString()
                                                   : to + QStringLiteral(": ") + target.errorString();
            target.cancelWriting();
            return reason;
        }
    }
    if (!target.commit())
        return to + QStringLiteral(": ") + target.errorString();
    return QString();
}

} // namespace

QString AyahVideoResult::withMp4Extension(const QString& path)
{
    return path.toLower().endsWith(QLatin1String(".mp4")) ? path : path + QStringLiteral(".mp4");
}

AyahVideoResult::AyahVideoResult(QString clip, QString fileName, AyahVideoSavePicker pick, int previewHeight,
                                 QWidget* parent)
    : QWidget(parent), m_clip(std::move(clip)), m_fileName(std::move(fileName)), m_pick(std::move(pick))
{
    setObjectName(u"ayahVideoResult"_qs);
    const AppLocalizations& t = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(new ZorvaText(t.ayahVideoReady(), scheme.text(ZorvaTextRole::TitleLarge)));
    column->addSpacing(16);
    m_player = new LocalClipPlayer(m_clip, this);
    QWidget* view = m_player->video();
    view->setObjectName(u"ayahVideoPreview"_qs);
    const QSize frame(int(previewHeight * kResultAspect), previewHeight);
    view->setFixedSize(frame);
    // libmpv's picture fills the view: the frame's rounded corners cut it.
    QPainterPath corners;
    corners.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(frame)), kResultRadius, kResultRadius);
    view->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    column->addWidget(view, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    auto* controls = new QWidget;
    controls->setObjectName(u"ayahVideoControls"_qs);
    controls->setFixedWidth(frame.width());
    auto* bar = new QHBoxLayout(controls);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(4);
    m_playPause = new ZorvaButton(ZorvaButton::Kind::Text, QString(), u"pause"_qs);
    m_playPause->setObjectName(u"ayahVideoPlayPause"_qs);
    connect(m_playPause, &QAbstractButton::clicked, this, [this] { m_player->isPlaying() ? m_player->pause() : m_player->play(); });
    connect(m_player, &LocalClipPlayer::playingChanged, this, &AyahVideoResult::followPlaying);
    m_seek = new AudioSeekBar(t.ayahVideoPosition(), *m_player);
    m_seek->setObjectName(u"ayahVideoSeek"_qs);
    bar->addWidget(m_playPause);
    bar->addWidget(m_seek, 1);
    column->addWidget(controls, 0, Qt::AlignHCenter);
    followPlaying();
    m_message = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodyMedium));
    m_message->setObjectName(u"ayahVideoResultMessage"_qs);
    m_message->setAlignment(Qt::AlignHCenter);
    m_message->setContentsMargins(0, 8, 0, 0);
    m_message->hide();
    column->addWidget(m_message);
    column->addSpacing(16);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    m_close = new ZorvaButton(ZorvaButton::Kind::Text, t.ayahVideoClose());
    m_close->setObjectName(u"ayahVideoResultClose"_qs);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    m_save = new ZorvaButton(ZorvaButton::Kind::Filled, t.ayahVideoSave(), u"save"_qs);
    m_save->setObjectName(u"ayahVideoResultSave"_qs);
    connect(m_save, &QAbstractButton::clicked, this, [this] { fireAndForget(save(), QStringLiteral("ayah video save")); });
    row->addWidget(m_close);
    row->addWidget(m_save);
    column->addLayout(row);
    m_player->open();
}

AyahVideoResult::~AyahVideoResult() = default;

void AyahVideoResult::followPlaying()
{
    const AppLocalizations& t = AppLocalizations::of();
    const bool playing = m_player->isPlaying();
    m_playPause->setIconName(playing ? u"pause"_qs : u"play_arrow"_qs);
    const QString label = playing ? t.ayahVideoPause() : t.ayahVideoPlay();
    m_playPause->setToolTip(label);
    m_playPause->setAccessibleName(label);
}

QString AyahVideoResult::message() const { return m_message->text(); }

QCoro::Task<> AyahVideoResult::save()
{
    if (m_saving)
        co_return;
    QPointer<AyahVideoResult> self(this);
    if (!m_pick)
        co_return;
    // A copy: the picker's own frame must not depend on this dialog staying open.
    const AyahVideoSavePicker pick = m_pick;
    const QString suggested = m_fileName;
    const std::optional<QString> chosen = co_await pick(this, suggested);
    if (!chosen || !self)
        co_return;
    const QString target = withMp4Extension(*chosen);
    m_saving = true;
    m_save->setEnabled(false);
    const AppLocalizations& t = AppLocalizations::of();
    QString text;
    if (sameFile(m_clip, target)) {
        // Chosen where it already is: it stays, and is no longer the work area's to delete.
        *m_keptInPlace = true;
        text = t.ayahVideoSaved();
    } else if (const QString failure = copyBeside(m_clip, target); failure.isEmpty()) {
        text = t.ayahVideoSaved();
    } else {
        qDebug().noquote() << QStringLiteral("[ayah_video] the clip was not saved: ") + failure;
        text = t.ayahVideoNotSaved();
    }
    m_saving = false;
    m_save->setEnabled(true);
    m_message->setText(text);
    m_message->show();
}

QCoro::Task<> showAyahVideoResult(QWidget* context, QString clip, QString fileName, AyahVideoSavePicker pick)
{
    ZorvaDialogOptions options;
    // A stray click beside the preview must not throw the clip away; Escape, asked for,
    // leaves as the close button does.
    options.barrierDismissible = false;
    options.escapeDismissible = true;
    const int windowHeight = context && context->window() ? context->window()->height() : 800;
    const int previewHeight = int(windowHeight * kResultPreviewShare);
    // Made before it is awaited: GCC mishandles a capturing lambda inside a co_await.
    auto keptInPlace = std::make_shared<bool>(false);
    ZorvaDialog::Builder builder = [clip, fileName, pick, previewHeight, keptInPlace](ZorvaDialog&) {
        auto* result = new AyahVideoResult(clip, fileName, pick, previewHeight);
        result->setKeptInPlaceFlag(keptInPlace);
        return result;
    };
    QCoro::Task<std::optional<QVariant>> shown = showZorvaDialog(context, std::move(builder), options);
    co_await std::move(shown);
    if (*keptInPlace)
        co_return;
    if (QFile::exists(clip) && !QFile::remove(clip))
        qDebug().noquote() << QStringLiteral("[ayah_video] the clip was not removed: ") + clip;
}

} // namespace zorva
