#pragma once
// The alert dialog: the main alert in large type, the others that fell due with
// it beneath, and Stop (while the sound plays) and Close. Newer alerts arriving
// while it is open close it, so that the host can show them.

#include "features/prayer_alerts/prayer_alert.h"
#include "utils/observable.h"
#include "widgets/zorva_live_region.h"

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace zorva {

class ZorvaText;

class PrayerAlertNotice : public QWidget {
    Q_OBJECT
public:
    PrayerAlertNotice(std::vector<PrayerAlert> alerts, ObservableValue<bool>& playing, std::function<void()> onStop,
                      ObservableValue<int>& arrivals, int generation, QWidget* parent = nullptr);

    QString titleText() const;
    QString bodyText() const;
    QString clockText() const;
    // Title and body of each further alert, in ranked order.
    QStringList otherTexts() const;
    // Absent while nothing plays.
    QPushButton* stopButton() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }
    const ZorvaLiveRegion& liveRegion() const { return m_region; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void followPlaying();
    void closeIfReplaced();

    std::vector<PrayerAlert> m_alerts;
    ObservableValue<bool>& m_playing;
    std::function<void()> m_onStop;
    ObservableValue<int>& m_arrivals;
    int m_generation;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_body = nullptr;
    ZorvaText* m_clock = nullptr;
    QList<ZorvaText*> m_others;
    QWidget* m_buttons = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    bool m_building = false;
    // The notice is read out as it appears, in the words it shows.
    ZorvaLiveRegion m_region;
};

} // namespace zorva
