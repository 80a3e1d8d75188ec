/*
 * Declares the stations, the controller that holds the one player, and the row and screen built on
 * top. The controller knows nothing of widgets: the screen hands it taps, listens for its change
 * signal and copies statusOf() into each row.
 */
#pragma once
// Quran radio: eight live stations, one playing at a time on one stream player;
// pressing the playing station (or Space) stops it.

#include "content/stream/media_stream_player.h"
#include "utils/observable.h"
#include "features/media/stream_status_row.h"

#include <QCoroTask>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

namespace zorva {

class ZorvaButton;
class ZorvaIconView;
class ZorvaText;

// The values index the table of stream names in radioStationAddress(), so a station added or moved
// here must be added or moved there too.
enum class RadioStation { saQuran, saGeneral, saTarteel, saTafsir, saMorningAdhkar, kwQuran, aeSharjah, aeAbuDhabi };
// The order of the rows on the screen. A station missing here gets no row.
inline constexpr RadioStation kRadioStations[] = {
    RadioStation::saQuran,  RadioStation::saGeneral, RadioStation::saTarteel, RadioStation::saTafsir,
    RadioStation::saMorningAdhkar, RadioStation::kwQuran, RadioStation::aeSharjah, RadioStation::aeAbuDhabi};

QUrl radioStationAddress(RadioStation station);
// "<channel> | <place>".
QString radioStationTitle(RadioStation station);

class RadioController : public Observable {
    Q_OBJECT
public:
    explicit RadioController(QObject* parent = nullptr);
    ~RadioController() override;

    MediaStreamPlayer& player() const { return *m_player; }
    // Empty until a station with an address is first toggled; stopping does not clear it.
    std::optional<RadioStation> current() const { return m_current; }
    // The status a station's row shows: the player's for the current station, idle for the others.
    StreamStatus statusOf(RadioStation station) const;

    QCoro::Task<> toggle(RadioStation station);
    void dispose();

private:
    std::unique_ptr<MediaStreamPlayer> m_player;
    std::optional<RadioStation> m_current;
    // Once set, toggle() does nothing; there is no way back.
    bool m_disposed = false;
};

class RadioStationRow : public StreamStatusRow {
    Q_OBJECT
public:
    static constexpr int kIconSize = 28;

    RadioStationRow(RadioStation station, std::function<void()> onTap, QWidget* parent = nullptr);

    RadioStation station() const { return m_station; }
    ZorvaText* stateText() const { return m_state; }
    ZorvaIconView* icon() const { return m_icon; }

private:
    void restyle() override;
    bool tinted() const override { return isActive(m_status); }

    RadioStation m_station;
    // These widgets sit in the row's layout and are deleted with the row as its Qt children.
    ZorvaIconView* m_icon;
    ZorvaText* m_title;
    ZorvaText* m_state;
};

class RadioScreen : public QWidget {
    Q_OBJECT
public:
    explicit RadioScreen(QWidget* parent = nullptr);
    ~RadioScreen() override;

    RadioController& controller() const { return *m_controller; }
    const QList<RadioStationRow*>& rows() const { return m_rows; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void toggle(RadioStation station);
    void refresh();

    std::unique_ptr<RadioController> m_controller;
    // Stays empty when the build names no radio server.
    QList<RadioStationRow*> m_rows;
};

QCoro::Task<> openRadio(QWidget* context);

} // namespace zorva
