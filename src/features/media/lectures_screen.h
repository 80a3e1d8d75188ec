#pragma once
// The makers' recorded lectures, grouped by speaker, each group a grid of video
// cards that open the lecture on YouTube in the browser.

#include "content/feeds/feed_snapshot.h"
#include "features/media/feed_controller.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;

namespace zorva {

class FeedStateView;
class HttpFeedClient;
class KeptCopyNotice;

struct Lecture {
    qint64 order = 0;
    QString titleAr;
    std::optional<QString> titleEn;
    std::optional<QString> speakerAr;
    std::optional<QString> speakerEn;
    QString youtubeId;
    std::optional<QString> duration;
    bool thumb = false;

    // Nothing when "id", "titleAr" or a valid "youtubeId" is missing.
    static std::optional<Lecture> fromJson(const Json& item);
    QString title(const QString& language) const;
    std::optional<QString> speaker(const QString& language) const;
    bool operator==(const Lecture&) const = default;
};

struct LectureGroup {
    QString key; // empty: lectures that name no speaker
    QString label;
    std::vector<Lecture> lectures;
};

// Highest order first, then grouped by speaker in order of first appearance.
std::vector<LectureGroup> groupLectures(const std::vector<Lecture>& items, const QString& language);

class LecturesScreen : public QWidget {
    Q_OBJECT
public:
    LecturesScreen(FeedClient& client, QWidget* parent = nullptr);
    ~LecturesScreen() override;

    FeedController<Lecture>& feed() const { return *m_feed; }
    FeedStateView* stateView() const { return m_view; }
    const std::optional<QString>& chosenSpeaker() const { return m_speaker; }
    // The speaker drop-down of the list on screen, when it has one.
    QComboBox* speakerChoice() const;

private:
    QWidget* buildList(KeptCopyNotice* notice);
    void open(const Lecture& lecture);

    std::unique_ptr<FeedController<Lecture>> m_feed;
    // Where thumbnails come from: the feed client when it is the application's.
    HttpFeedClient* m_thumbnails;
    FeedStateView* m_view;
    std::optional<QString> m_speaker;
};

QCoro::Task<> openLectures(QWidget* context);

} // namespace zorva
