/*
 * Makes one ayah video from a request. run() sets up a private job folder; body() gathers texts,
 * recordings, timings and backdrop, paints the layers and writes a job file; render() hands that
 * file to the renderer and polls it to the end. Progress moves through setStage(), which maps each
 * stage to its slice of the whole and notifies. Cancelling is cooperative: a flag is checked
 * between steps and thrown as AyahVideoCancelled, which passes through run() like other failures,
 * so the folder and a partial output are removed.
 */
#include "features/ayah_video/ayah_video_job.h"

#include "base/atomic_file.h"
#include "base/private_files.h"
#include "content/content_root.h"
#include "features/ayah_video/ayah_video_job_file.h"
#include "features/ayah_video/ayah_video_painter.h"
#include "features/ayah_video/ayah_video_texts.h"
#include "features/ayah_video/ayah_video_work_area.h"
#include "features/ayah_video/zorva_video_library.h"
#include "mushafcore/mp3_frames.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_library.h"
#include "utils/clock.h"
#include "widgets/logo_lockup.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent>

#include <cmath>

namespace zorva {

namespace {

// Not owned. AyahVideoJobServices::app() reads it when called, so a store attached later doesn't
// reach a job whose services are already built.
AyahVideoBackgroundFeed* g_attachedBackgroundFeed = nullptr;

struct VideoStageRange {
    double start;
    double end;
};

// The slices join without gaps. A job without a published background skips the second one and
// jumps from 0.08 to 0.30.
VideoStageRange rangeOfVideoStage(AyahVideoStage stage)
{
    switch (stage) {
    case AyahVideoStage::preparing: return {0.0, 0.08};
    case AyahVideoStage::background: return {0.08, 0.30};
    case AyahVideoStage::painting: return {0.30, 0.40};
    case AyahVideoStage::rendering: return {0.40, 1.0};
    }
    return {0, 1};
}

// Surah and ayah are padded to three digits: surah 2, ayah 255 ends in 002255.mp3.
QString recitationIdOf(const QString& reciter, int surah, int ayah)
{
    return QStringLiteral("audio/reciter/%1/%2%3.mp3")
        .arg(reciter)
        .arg(surah, 3, 10, QLatin1Char('0'))
        .arg(ayah, 3, 10, QLatin1Char('0'));
}

// The lockup drawn for the footer: twice the height it shows at, so it stays sharp.
QImage videoFooterLogo(bool onDark)
{
    const int height = int(AyahVideoPainter::kLogoHeight * 2);
    const int width = int(std::lround(height * LogoLockup::kAspect.width() / LogoLockup::kAspect.height()));
    QImage logo(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before drawing.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    LogoLockup::paint(painter, QRectF(0, 0, width, height), onDark);
    return logo;
}

struct DecodedVideoPicture {
    QImage image;
    QString error;
    bool tooLarge = false;
};

// Failure is reported as a null image for the caller to turn into an exception. Larger pictures
// are shrunk to just cover the frame; smaller ones keep their size. Rounding up keeps
// floating-point error from leaving a side one pixel short.
DecodedVideoPicture decodeVideoPicture(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > AyahVideoJob::kLargestPicture)
        return {{}, {}, true};
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid() && size.width() > 0 && size.height() > 0) {
        const double scale = std::max(double(AyahVideoPainter::kFrameWidth) / size.width(),
                                      double(AyahVideoPainter::kFrameHeight) / size.height());
        if (scale < 1)
            reader.setScaledSize(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.errorString(), false};
    return {std::move(image), {}, false};
}

} // namespace

QString toName(AyahVideoFailure failure)
{
    switch (failure) {
    case AyahVideoFailure::recitationMissing: return QStringLiteral("recitationMissing");
    case AyahVideoFailure::backgroundUnavailable: return QStringLiteral("backgroundUnavailable");
    case AyahVideoFailure::backgroundUnreadable: return QStringLiteral("backgroundUnreadable");
    case AyahVideoFailure::tooLong: return QStringLiteral("tooLong");
    case AyahVideoFailure::renderFailed: return QStringLiteral("renderFailed");
    }
    return {};
}

AyahVideoException::AyahVideoException(AyahVideoFailure failure, QString detail)
    : std::runtime_error("ayah video failed")
    , m_failure(failure)
    , m_detail(std::move(detail))
{
}

QString AyahVideoException::text() const
{
    return QStringLiteral("AyahVideoException(AyahVideoFailure.") + toName(m_failure)
           + (m_detail.isEmpty() ? QString() : QStringLiteral(": ") + m_detail) + QLatin1Char(')');
}

AyahVideoBackgroundFeed* AyahVideoBackgroundFeed::attached() { return g_attachedBackgroundFeed; }
void AyahVideoBackgroundFeed::attach(AyahVideoBackgroundFeed* feed) { g_attachedBackgroundFeed = feed; }

// The texts the video shows, in order. A range that starts at ayah 1 gets the first ayah of surah
// 1 in front, without a number, except in surah 1, where it is an ayah already, and surah 9. So
// surah 2, ayat 1 to 3, gives four texts. An unknown surah gives an empty list.
QCoro::Task<QList<AyahVideoText>> ayahVideoTexts(int surah, int from, int to)
{
    mushafcore::QuranCtrl& quran = mushafcore::QuranLibrary::quranCtrl();
    co_await quran.ensureCoreDataLoaded();
    const std::vector<mushafcore::SurahModel>& surahs = quran.surahs();
    QList<AyahVideoText> texts;
    if (surah < 1 || surah > int(surahs.size()))
        co_return texts;
    const auto cleaned = [](QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); };
    if (from == 1 && surah != 1 && surah != 9 && !surahs.front().ayahs.empty())
        texts.append({std::nullopt, cleaned(surahs.front().ayahs.front().text)});
    for (const mushafcore::AyahModel& ayah : surahs[size_t(surah - 1)].ayahs) {
        if (ayah.numberInSurah >= from && ayah.numberInSurah <= to)
            texts.append({ayah.numberInSurah, cleaned(ayah.text)});
    }
    co_return texts;
}

AyahVideoJobServices AyahVideoJobServices::app(const ContentRoot* root)
{
    AyahVideoJobServices services;
    services.texts = ayahVideoTexts;
    services.contentRoot = root;
    services.library = &ZorvaVideoLibrary::shared();
    services.workArea = &AyahVideoWorkArea::instance();
    services.commentaries = &AyahVideoTexts::instance();
    services.feed = AyahVideoBackgroundFeed::attached();
    services.clock = &Clock::system();
    services.numberFamily = [](QColor mark, QColor text, QColor background) {
        return mushafcore::QuranFontsService::ayahNumberFamilyFor(mark, text, background);
    };
    return services;
}

AyahVideoJob::AyahVideoJob(AyahVideoRequest request, AyahVideoJobServices services, QObject* parent)
    : Observable(parent)
    , m_request(std::move(request))
    , m_services(std::move(services))
{
}

AyahVideoJob::~AyahVideoJob() = default;

// Maps a value of 0 to 1 within the stage to the whole: painting at 0.5 gives 0.30 + 0.10 * 0.5 =
// 0.35. Values outside are clamped, and after dispose() nothing is changed or told.
void AyahVideoJob::setStage(AyahVideoStage stage, double value)
{
    if (m_disposed)
        return;
    const VideoStageRange range = rangeOfVideoStage(stage);
    m_stage = stage;
    m_progress = std::clamp(range.start + (range.end - range.start) * std::clamp(value, 0.0, 1.0), 0.0, 1.0);
    notifyChanged();
}

void AyahVideoJob::stopIfCancelled() const
{
    if (m_cancelled)
        throw AyahVideoCancelled();
}

// Sets a flag that body() meets at its next check. A renderer already running is told directly, as
// render() makes no such check while it polls.
void AyahVideoJob::cancel()
{
    m_cancelled = true;
    if (m_render)
        m_render->cancel();
}

// The flag goes up first, so a coroutine still running no longer notifies. The folder is removed
// here without waiting for it; run() may try again later, and removeQuietly() passes over a
// missing path.
void AyahVideoJob::dispose()
{
    m_disposed = true;
    cancel();
    if (!m_folder.isEmpty())
        removeQuietly(m_folder);
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

void AyahVideoJob::removeQuietly(const QString& path)
{
    // exists() follows links, so a dangling link needs the second test to be removed at all.
    // Further down, a link to a folder is removed as a link, so the contents of its target are not
    // deleted.
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    const bool removed = info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
    if (!removed)
        qDebug().noquote() << QStringLiteral("[ayah_video] ") + path + QStringLiteral(" not removed: the file system refused");
}

QImage AyahVideoJob::decodePicture(const QString& path)
{
    DecodedVideoPicture decoded = decodeVideoPicture(path);
    if (decoded.image.isNull())
        throw AyahVideoException(AyahVideoFailure::backgroundUnreadable, decoded.error);
    return std::move(decoded.image);
}

// Resolves to the finished video's path. The folder is cleaned up on success and on failure, the
// output just on failure. m_folder is set while the job folder is in use so that dispose() can
// find it, and cleared once it has been removed here.
QCoro::Task<QString> AyahVideoJob::run()
{
    const AyahVideoWorkArea& area = *m_services.workArea;
    const qint64 micros = m_services.clock->nowMs() * 1000;
    if (!area.ensure() || !area.ensure(QStringLiteral("out")))
        throw AyahVideoException(AyahVideoFailure::renderFailed, QStringLiteral("no work area"));
    m_folder = area.jobFolder(micros);
    const QString output = area.outputPath(m_services.clock->nowMs() * 1000);
    const QString folder = m_folder;
    try {
        if (!makePrivateFolders(folder))
            throw AyahVideoException(AyahVideoFailure::renderFailed, QStringLiteral("no job folder"));
        QString path = co_await body(folder, output);
        removeQuietly(folder);
        m_folder.clear();
        co_return path;
    } catch (...) {
        removeQuietly(output);
        removeQuietly(folder);
        m_folder.clear();
        throw;
    }
}

// The timings and total length are settled before a picture is decoded, a background downloaded or
// a layer painted, so an overlong range fails early. Cancel checks stand between the steps, as
// cancel() can run while the coroutine is suspended.
QCoro::Task<QString> AyahVideoJob::body(QString folder, QString output)
{
    setStage(AyahVideoStage::preparing, 0);
    const QList<AyahVideoText> texts = co_await m_services.texts(m_request.surah, m_request.from, m_request.to);
    stopIfCancelled();

    AyahVideoJobFile file;
    file.output = output;
    QList<AyahTiming> timings;
    if (const auto* reciter = std::get_if<ReciterVoice>(&m_request.voice)) {
        QList<int64_t> durations;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            stopIfCancelled();
            // A text without a number is the opening from surah 1, so its recording is that of
            // 1:1, whichever surah was asked for.
            const int surah = texts[i].number ? m_request.surah : 1;
            const int ayah = texts[i].number.value_or(1);
            const QString detail = QStringLiteral("%1:%2").arg(surah).arg(ayah);
            const std::optional<ContentRef> located
                = m_services.contentRoot ? m_services.contentRoot->locate(recitationIdOf(reciter->reciter, surah, ayah))
                                         : std::nullopt;
            const FileContent* content = located ? std::get_if<FileContent>(&*located) : nullptr;
            if (!content)
                throw AyahVideoException(AyahVideoFailure::recitationMissing, detail);
            const std::optional<mushafcore::Mp3Scan> scan = co_await mushafcore::Mp3Frames::scanPath(content->file);
            if (!scan || scan->sampleRate <= 0)
                throw AyahVideoException(AyahVideoFailure::recitationMissing, detail);
            // Samples over sample rate give the length: 441000 samples at 44100 per second are
            // 10000000 microseconds, kept as 10000 ms.
            const int64_t micros = scan->samples * 1000000 / scan->sampleRate;
            durations.append(micros / 1000);
            // This start is provisional. Start times come from the durations of the whole list, so
            // they are filled in after the loop, by index; audio and timings must stay in the same
            // order.
            file.audio.append({kAyahVideoLeadInMs, content->file});
            setStage(AyahVideoStage::preparing, double(i + 1) / double(texts.size()));
        }
        timings = reciterAyahTimings(durations);
        for (qsizetype i = 0; i < timings.size(); ++i)
            file.audio[i].startMs = timings[i].startMs;
    } else {
        const AyahVideoTake& take = std::get<MyVoice>(m_request.voice).take;
        // One recording holds the whole range; its marks divide it into ayat, so there is one
        // audio entry however many texts there are.
        file.audio.append({kAyahVideoLeadInMs, take.path});
        timings = ownVoiceAyahTimings(take.marks, take.durationMs);
    }
    const int64_t total = ayahVideoTotalMs(timings);
    if (total > kAyahVideoLongestMs)
        throw AyahVideoException(AyahVideoFailure::tooLong);
    stopIfCancelled();
    file.durationMs = total;

    // Light ink is the starting value and stays for the brand gradient; the other backdrops
    // replace it below.
    AyahVideoInk ink = AyahVideoInk::of(true);
    QImage picture;
    const bool brand = std::holds_alternative<BrandBackdrop>(m_request.backdrop);
    if (const auto* image = std::get_if<ImageBackdrop>(&m_request.backdrop)) {
        // Made before it is awaited: GCC mishandles a capturing lambda inside a co_await.
        const QString picturePath = image->path;
        QFuture<DecodedVideoPicture> decoding
            = QtConcurrent::run([picturePath] { return decodeVideoPicture(picturePath); });
        DecodedVideoPicture decoded = co_await decoding;
        if (decoded.image.isNull())
            throw AyahVideoException(AyahVideoFailure::backgroundUnreadable, decoded.error);
        picture = std::move(decoded.image);
        ink = AyahVideoInk::of(ayahVideoPictureLuma(picture) <= kLightLuma);
    } else if (const auto* clip = std::get_if<ClipBackdrop>(&m_request.backdrop)) {
        file.backgroundClip = clip->path;
        ink = AyahVideoInk::of(lightTextOver(clip->luma));
    } else if (const auto* published = std::get_if<PublishedBackdrop>(&m_request.backdrop)) {
        setStage(AyahVideoStage::background, 0);
        AyahVideoBackgroundFeed* feed = m_services.feed;
        if (!feed)
            throw AyahVideoException(AyahVideoFailure::backgroundUnavailable);
        const QString id = published->background.id;
        // Turns feed changes into progress for this stage while the video is fetched; an unknown
        // progress counts as 0. It is disconnected on both ways out, because a later change of the
        // feed would put the job back into the background stage.
        const QMetaObject::Connection watch = connect(feed, &Observable::changed, this, [this, feed, id] {
            setStage(AyahVideoStage::background, feed->progressOf(id).value_or(0));
        });
        std::optional<QString> kept;
        try {
            kept = co_await feed->fetchVideo(published->background);
        } catch (...) {
            disconnect(watch);
            throw;
        }
        disconnect(watch);
        if (!kept)
            throw AyahVideoException(AyahVideoFailure::backgroundUnavailable);
        file.backgroundClip = *kept;
        std::optional<QColor> color = published->background.color;
        if (color)
            color->setAlpha(255);
        ink = published->background.lightTone ? AyahVideoInk::of(true, color) : AyahVideoInk::of(false);
    }
    stopIfCancelled();

    setStage(AyahVideoStage::painting, 0);
    QColor opaqueShadow = ink.shadow;
    opaqueShadow.setAlpha(255);
    const QString numberFamily = m_services.numberFamily ? m_services.numberFamily(ink.color, ink.color, opaqueShadow)
                                                         : mushafcore::QuranFontsService::kAyahNumberFamily;
    AyahVideoPainter painter(numberFamily, m_request.commentaries, folder, ink);

    QList<AyahVideoPart> parts;
    for (const AyahVideoText& text : texts) {
        AyahVideoPart part{text.number, text.text, {}};
        // The unnumbered opening has no commentary. A commentary without text for an ayah leaves
        // no entry for that kind, and the lookup below allows for that.
        if (text.number && m_services.commentaries) {
            for (AyahVideoCommentary kind : m_request.commentaries) {
                const std::optional<QString> under
                    = co_await m_services.commentaries->of(kind, m_request.surah, *text.number);
                if (under)
                    part.pages[kind] = painter.paginate(kind, *under);
            }
        }
        parts.append(std::move(part));
    }
    stopIfCancelled();
    // Pages are gathered by kind across the whole range, as fitRows() is given them together
    // before one is painted. A requested kind without pages still gets an empty list, which keeps
    // it out of the credits.
    std::map<AyahVideoCommentary, QList<QString>> pagesByKind;
    for (AyahVideoCommentary kind : m_request.commentaries) {
        QList<QString>& all = pagesByKind[kind];
        for (const AyahVideoPart& part : parts) {
            const auto found = part.pages.find(kind);
            if (found != part.pages.end())
                all.append(found->second);
        }
    }
    painter.fitRows(pagesByKind);
    const AyahVideoPlan plan = planAyahVideo(timings, total, parts);

    const VideoWindow whole{0, total, 0, 0};
    // A clip or published background adds no layer here; it reaches the renderer through
    // file.backgroundClip.
    if (!picture.isNull())
        file.layers.append({painter.still(picture), whole, 0});
    else if (brand)
        file.layers.append({painter.gradient(), whole, 0});
    picture = QImage();
    // A source is credited only for the text of it that the video shows.
    QList<QString> credits;
    for (AyahVideoCommentary kind : m_request.commentaries)
        if (!pagesByKind[kind].isEmpty())
            credits.append(AyahVideoTexts::creditOf(kind));
    file.layers.append({painter.footer(credits, videoFooterLogo(ink.lightText), m_request.name),
                        {0, total, AyahVideoJobFile::kFooterFadeInMs, 0}, 0});
    // Fitted before the loops, since the pages are painted first and look up the fit of their ayah
    // by index.
    QList<AyahVideoFit> fits;
    for (const PlannedAyah& ayah : plan.ayat)
        fits.append(painter.fit(ayah.text, ayah.number));
    // Each painted layer counts the same: with 5 pages and 3 ayat, the fourth page brings the
    // stage to 4/8 and the job to 0.35.
    const double layerCount = std::max<double>(1, plan.ayat.size() + plan.pages.size());
    int painted = 0;
    for (const PlannedPage& page : plan.pages) {
        stopIfCancelled();
        file.layers.append(
            {painter.page(page.commentary, page.text, fits[page.ayahIndex]), page.window, AyahVideoJobFile::kPageLift});
        setStage(AyahVideoStage::painting, ++painted / layerCount);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0)); // lets the progress and a cancel through
    }
    for (qsizetype i = 0; i < plan.ayat.size(); ++i) {
        stopIfCancelled();
        file.layers.append({painter.ayah(plan.ayat[i].text, plan.ayat[i].number, fits[i]), plan.ayat[i].window,
                            AyahVideoJobFile::kAyahLift});
        setStage(AyahVideoStage::painting, ++painted / layerCount);
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
    stopIfCancelled();
    const QString jobPath = QDir(folder).filePath(QStringLiteral("job.txt"));
    writeFileAtomic(jobPath, file.text());
    co_return co_await render(jobPath, output);
}

QCoro::Task<QString> AyahVideoJob::render(QString jobPath, QString output)
{
    setStage(AyahVideoStage::rendering, 0);
    m_render = m_services.library ? ZorvaVideoJob::start(*m_services.library, jobPath) : nullptr;
    if (!m_render)
        throw AyahVideoException(AyahVideoFailure::renderFailed, QStringLiteral("no renderer"));
    // A cancel that came before m_render was set found no renderer to stop, so it is passed on
    // here.
    if (m_cancelled)
        m_render->cancel();
    VideoRenderState state = m_render->state();
    // Asks every 120 ms. A cancel doesn't end the loop by itself; it ends when the renderer
    // reports a state other than running.
    while (state == VideoRenderState::running) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(120));
        state = m_render->state();
        setStage(AyahVideoStage::rendering, m_render->progress());
    }
    // Read before reset(), which gives up the renderer and its message.
    const QString error = m_render->error();
    m_render.reset();
    switch (state) {
    case VideoRenderState::cancelled:
        throw AyahVideoCancelled();
    case VideoRenderState::done:
        // A missing file has size 0 too, so a reported success without output is still a failure.
        if (QFileInfo(output).size() <= 0)
            throw AyahVideoException(AyahVideoFailure::renderFailed, QStringLiteral("empty output"));
        setStage(AyahVideoStage::rendering, 1);
        co_return output;
    default:
        // The renderer's message is what tells a bad backdrop from other failures, so this depends
        // on its wording.
        if (error.contains(QLatin1String("background")))
            throw AyahVideoException(AyahVideoFailure::backgroundUnreadable, error);
        throw AyahVideoException(AyahVideoFailure::renderFailed, error);
    }
}

} // namespace zorva
