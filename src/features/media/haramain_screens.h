#pragma once
// The two mosques' screens: who leads and calls each prayer, day by day in
// Makkah's time, and the recorded lessons as video cards that open in the
// browser. Each shows one mosque at a time; neither choice outlives the screen.

#include "features/media/feed_controller.h"
#include "features/media/haramain_feed.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_themed_widget.h"

#include <QComboBox>
#include <QCoroTask>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>

namespace zorva {

class Clock;
class FeedStateView;
class HttpFeedClient;
class KeptCopyNotice;
class VideoCard;

// "Today — <long date> · <hijri>": the prefix only for today and tomorrow, the
// Hijri part only when the feed gives one.
QString haramainDayLabel(const HaramainImamDay& day, const HaramainSchedule& schedule, bool arabic);
// Hour and minute of the instant on Makkah's clock, in the interface's form.
QString haramainMakkahTime(const QDateTime& at, bool arabic);

// One prayer of the shown day: its name and time beside who leads and who calls it.
class HaramainPrayerRow : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 16;
    static constexpr int kPadH = 20;
    static constexpr int kPadV = 8;
    static constexpr int kColumnGap = 16;
    static constexpr double kNextFillOpacity = 0.12;
    static constexpr double kNextBorder = 1.5;

    HaramainPrayerRow(QString prayer, QString time, std::optional<QString> imam, std::optional<QString> muezzin,
                      bool next, QWidget* parent = nullptr);

    bool isNext() const { return m_next; }
    QString prayerText() const;
    QString timeText() const;
    QString imamText() const;
    QString muezzinText() const;

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_next;
    ZorvaText* m_prayer;
    ZorvaText* m_time;
    ZorvaText* m_nextLabel = nullptr;
    ZorvaText* m_imamLabel = nullptr;
    ZorvaText* m_imam = nullptr;
    ZorvaText* m_muezzinLabel = nullptr;
    ZorvaText* m_muezzin = nullptr;
};

class HaramainImamsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 24;
    static constexpr int kGap = 16;
    static constexpr int kRowGap = 4;
    static constexpr int kMessageInset = 32;

    HaramainImamsScreen(FeedClient& client, Clock& clock, QWidget* parent = nullptr);
    ~HaramainImamsScreen() override;

    FeedController<HaramainImamDay>& feed() const { return *m_feed; }
    FeedStateView* stateView() const { return m_view; }
    HaramainMosque mosque() const { return m_mosque; }
    const std::optional<QString>& chosenDay() const { return m_day; }
    // What is on screen now (null when that part is not shown).
    ZorvaSegmented* mosqueChoice() const { return m_mosqueChoice; }
    QComboBox* dayChoice() const { return m_dayChoice; }
    ZorvaText* dayTitle() const { return m_dayTitle; }
    ZorvaButton* tryAgain() const { return m_tryAgain; }
    ZorvaButton* officialPage() const { return m_officialPage; }
    QList<HaramainPrayerRow*> rows() const;

private:
    QWidget* buildSchedule(KeptCopyNotice* notice);
    void fillSchedule();
    void fillRows();
    void chooseMosque(int index);
    void openOfficialPage();

    std::unique_ptr<FeedController<HaramainImamDay>> m_feed;
    Clock& m_clock;
    FeedStateView* m_view;
    HaramainMosque m_mosque = HaramainMosque::makkah;
    std::optional<QString> m_day;
    QPointer<ZorvaSegmented> m_mosqueChoice;
    QPointer<QVBoxLayout> m_scheduleColumn;
    QPointer<QVBoxLayout> m_rowsColumn;
    QPointer<QComboBox> m_dayChoice;
    QPointer<ZorvaText> m_dayTitle;
    QPointer<ZorvaButton> m_tryAgain;
    QPointer<ZorvaButton> m_officialPage;
};

class HaramainLessonsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInset = 24;
    static constexpr int kGap = 16;
    static constexpr int kMessageInset = 32;

    HaramainLessonsScreen(FeedClient& client, QWidget* parent = nullptr);
    ~HaramainLessonsScreen() override;

    FeedController<HaramainLesson>& feed() const { return *m_feed; }
    FeedStateView* stateView() const { return m_view; }
    HaramainMosque mosque() const { return m_mosque; }
    const std::optional<QString>& chosenSubject() const { return m_subject; }
    ZorvaSegmented* mosqueChoice() const { return m_mosqueChoice; }
    QComboBox* subjectChoice() const { return m_subjectChoice; }
    ZorvaText* noTalks() const { return m_noTalks; }
    // The cards on screen, in order.
    QList<VideoCard*> cards() const;

private:
    QWidget* buildList(KeptCopyNotice* notice);
    void fillChoice();
    void fillGrid();
    void open(const HaramainLesson& lesson);

    std::unique_ptr<FeedController<HaramainLesson>> m_feed;
    // Where thumbnails come from: the feed client when it is the application's.
    HttpFeedClient* m_thumbnails;
    FeedStateView* m_view;
    HaramainMosque m_mosque = HaramainMosque::makkah;
    std::optional<QString> m_subject;
    std::vector<HaramainLesson> m_lessons;
    QPointer<ZorvaSegmented> m_mosqueChoice;
    QPointer<QVBoxLayout> m_choiceColumn;
    QPointer<QVBoxLayout> m_gridColumn;
    QPointer<QComboBox> m_subjectChoice;
    QPointer<ZorvaText> m_noTalks;
};

QCoro::Task<> openHaramainImams(QWidget* context);
QCoro::Task<> openHaramainLessons(QWidget* context);

} // namespace zorva
