#pragma once
// One ayah video from the window's choices to an MP4 in the work area: recitation
// and timing, the background and its ink, the under-ayah texts, the plan, the
// painted layers, the job file, then the native render polled every 120 ms.
// Observable by stage and progress; cancellable between any two steps.

#include "features/ayah_video/ayah_video_backgrounds.h"
#include "features/ayah_video/ayah_video_timeline.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace zorva {

class AyahVideoTexts;
class AyahVideoWorkArea;
class Clock;
class ContentRoot;
class ZorvaVideoJob;
class ZorvaVideoLibrary;

struct AyahVideoTake {
    QString path;
    QList<int64_t> marks;
    int64_t durationMs = 0;
    bool operator==(const AyahVideoTake&) const = default;
};

struct ReciterVoice {
    QString reciter;
    bool operator==(const ReciterVoice&) const = default;
};
struct MyVoice {
    AyahVideoTake take;
    bool operator==(const MyVoice&) const = default;
};
using AyahVideoVoice = std::variant<ReciterVoice, MyVoice>;

struct BrandBackdrop {
    bool operator==(const BrandBackdrop&) const = default;
};
struct ImageBackdrop {
    QString path;
    bool operator==(const ImageBackdrop&) const = default;
};
struct ClipBackdrop {
    QString path;
    std::optional<double> luma;
    bool operator==(const ClipBackdrop&) const = default;
};
struct PublishedBackdrop {
    PublishedVideoBackground background;
    bool operator==(const PublishedBackdrop&) const = default;
};
using AyahVideoBackdrop = std::variant<BrandBackdrop, ImageBackdrop, ClipBackdrop, PublishedBackdrop>;

struct AyahVideoRequest {
    int surah = 1;
    int from = 1;
    int to = 1;
    AyahVideoVoice voice;
    QList<AyahVideoCommentary> commentaries;
    AyahVideoBackdrop backdrop;
    QString name;
};

enum class AyahVideoStage { preparing, background, painting, rendering };
enum class AyahVideoFailure { recitationMissing, backgroundUnavailable, backgroundUnreadable, tooLong, renderFailed };
QString toName(AyahVideoFailure failure);

class AyahVideoException : public std::runtime_error {
public:
    AyahVideoException(AyahVideoFailure failure, QString detail = {});
    AyahVideoFailure failure() const { return m_failure; }
    const QString& detail() const { return m_detail; }
    // "AyahVideoException(AyahVideoFailure.tooLong)".
    QString text() const;

private:
    AyahVideoFailure m_failure;
    QString m_detail;
};

class AyahVideoCancelled : public std::runtime_error {
public:
    AyahVideoCancelled() : std::runtime_error("the ayah video was cancelled") {}
};

struct AyahVideoText {
    std::optional<int> number; // none for the basmala
    QString text;
    bool operator==(const AyahVideoText&) const = default;
};

// Everything the job reaches outside itself; the app's own unless a test swaps one.
struct AyahVideoJobServices {
    // The ayat of the range, the basmala first where it opens the surah.
    std::function<QCoro::Task<QList<AyahVideoText>>(int surah, int from, int to)> texts;
    const ContentRoot* contentRoot = nullptr;
    ZorvaVideoLibrary* library = nullptr;
    const AyahVideoWorkArea* workArea = nullptr;
    AyahVideoTexts* commentaries = nullptr;
    AyahVideoBackgroundFeed* feed = nullptr;
    Clock* clock = nullptr;
    // The ayah-number family in these colours (mark, text, background).
    std::function<QString(QColor, QColor, QColor)> numberFamily;

    static AyahVideoJobServices app(const ContentRoot* root);
};

// The texts of a range from the reader's Quran data.
QCoro::Task<QList<AyahVideoText>> ayahVideoTexts(int surah, int from, int to);

class AyahVideoJob : public Observable {
    Q_OBJECT
public:
    static constexpr qint64 kLargestPicture = 52428800;
    static constexpr double kLightLuma = 0.62;

    AyahVideoJob(AyahVideoRequest request, AyahVideoJobServices services, QObject* parent = nullptr);
    ~AyahVideoJob() override;

    AyahVideoStage stage() const { return m_stage; }
    double progress() const { return m_progress; }
    const AyahVideoRequest& request() const { return m_request; }

    // The finished MP4's path; throws AyahVideoException or AyahVideoCancelled.
    QCoro::Task<QString> run();
    void cancel();
    void dispose();

    // The picture as the job decodes it: none past 50 MiB or when it does not decode.
    static QImage decodePicture(const QString& path);
    static bool lightTextOver(std::optional<double> luma) { return !luma || *luma <= kLightLuma; }

private:
    QCoro::Task<QString> body(QString folder, QString output);
    QCoro::Task<QString> render(QString jobPath, QString output);
    void setStage(AyahVideoStage stage, double value);
    void stopIfCancelled() const;
    static void removeQuietly(const QString& path);

    AyahVideoRequest m_request;
    AyahVideoJobServices m_services;
    AyahVideoStage m_stage = AyahVideoStage::preparing;
    double m_progress = 0;
    bool m_cancelled = false;
    bool m_disposed = false;
    std::unique_ptr<ZorvaVideoJob> m_render;
    QString m_folder;
};

} // namespace zorva
