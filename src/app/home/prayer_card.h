#pragma once
// The home screen's prayer card: the chosen city with the prayer-time actions, a
// live countdown over the sky of the hour, and a strip of the day's six times.
// The home screen shows it the time every second; the card then only changes
// texts, colours and visibility in place, it never builds widgets per tick.

#include "app/home/home_band_card.h"
#include "app/home/prayer_card_countdown.h"
#include "features/prayer_times/daily_moment.h"
#include "features/prayer_times/prayer_place.h"

#include <QCoroTask>
#include <QColor>
#include <QList>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QStackedLayout;

namespace zorva {

class ZorvaSectionHeading;
class PrayerAlertSettings;
class PrayerSettings;
class SkyBackdrop;
class ZorvaText;

// The picture name of a prayer's icon ("assets/icons/prayers/<name>.png"):
// "midnight" for fajr and the night's times, "duhr" for dhuhr.
QString prayerTileIcon(PrayerEvent event);

class PrayerCard : public HomeBandCard {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 76;
    static constexpr int kStripGap = 4;
    static constexpr int kTileRadius = 16;
    static constexpr int kTileIconSize = 22;
    static constexpr int kFrameRadius = 16;
    static constexpr int kColumnWidth = 460;
    static constexpr int kProgressHeight = 7;
    // A prayer window running out, and a strict forbidden time.
    static inline const QColor kAmber{0xD7, 0x9A, 0x4E};
    static inline const QColor kRed{0xF0, 0x71, 0x67};

    // The city picker: the chosen place, or nothing when it was dismissed.
    using CityPicker = std::function<QCoro::Task<std::optional<PrayerPlace>>(QWidget* context)>;

    PrayerCard(PrayerSettings& settings, PrayerAlertSettings& alertSettings, QWidget* parent = nullptr);
    ~PrayerCard() override;

    void showMoment(const std::optional<PrayerData>& day, const QDateTime& now) override;

    void setCityPicker(CityPicker picker) { m_cityPicker = std::move(picker); }
    // Opens the prayer settings window over the card's window.
    using SettingsOpener = std::function<void(QWidget* context)>;
    void setSettingsOpener(SettingsOpener opener) { m_settingsOpener = std::move(opener); }
    // Opens the monthly table; without one the month action says it is not available.
    void setMonthlyOpener(SettingsOpener opener) { m_monthlyOpener = std::move(opener); }
    // Opens the prayer alerts screen from a prayer tile or the countdown panel.
    void setAlertsOpener(SettingsOpener opener) { m_alertsOpener = std::move(opener); }
    // Opens today's times as an image.
    using ImageOpener = std::function<void(QWidget* context, const PrayerData& day, const PrayerPlace& place, QDate date)>;
    void setImageOpener(ImageOpener opener) { m_imageOpener = std::move(opener); }
    // Asks for a city and stores the chosen one; a dismissed picker changes nothing.
    QCoro::Task<> changeCity();

    // The countdown panel's colours: the dark theme's scheme, whatever palette the app shows.
    static const QPalette& skyPalette();

    enum class TileHighlight { none, current, next };
    struct TileView {
        PrayerEvent event = PrayerEvent::fajr;
        QString name;
        QString time;
        TileHighlight highlight = TileHighlight::none;
        bool operator==(const TileView&) const = default;
    };
    QList<TileView> tiles() const;
    QAbstractButton* tileButton(int index) const;

    QAbstractButton* monthButton() const { return m_monthButton; }
    QAbstractButton* placeButton() const { return m_placeButton; }
    QString placeText() const;
    QAbstractButton* saveImageButton() const { return m_saveButton; }
    QAbstractButton* settingsButton() const { return m_settingsButton; }

    bool showsChooseCity() const;
    // Null until the choose-city panel is first shown.
    QAbstractButton* chooseCityButton() const { return m_chooseCityButton; }
    // What the panel shown without times says: choose a city, or why the chosen
    // city has no times today.
    QString chooseCityMessage() const;
    QAbstractButton* countdownPanel() const { return m_panel; }
    // What the countdown panel shows; nothing without data.
    const std::optional<PrayerCardCountdown>& countdown() const { return m_countdown; }
    QString counterText() const;
    QColor accentColor() const;
    QAbstractButton* daruraFlag() const { return m_daruraFlag; }
    QAbstractButton* nahyFlag() const { return m_nahyFlag; }
    QColor nahyFlagColor() const;
    SkyBackdrop* sky() const { return m_sky; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class Tile;
    class SkyFrame;
    class ProgressTrack;

    QHBoxLayout* buildHeader();
    QWidget* buildChooseCity();
    void showChooseCity();
    QWidget* buildPanel();
    void retranslate();
    void restyleHeader();
    void refresh();
    void refreshPanel(const PrayerData& day);
    void showNahyInfo();
    void showDaruraInfo();
    void open(QString title);
    void openAlerts();
    // Without a settings window, orCityPicker opens the city picker instead.
    void openSettings(bool orCityPicker);

    PrayerSettings& m_settings;
    PrayerAlertSettings& m_alertSettings;
    CityPicker m_cityPicker;
    SettingsOpener m_settingsOpener;
    SettingsOpener m_monthlyOpener;
    SettingsOpener m_alertsOpener;
    ImageOpener m_imageOpener;
    std::optional<PrayerData> m_day;
    QDateTime m_now;
    std::optional<PrayerCardCountdown> m_countdown;

    QAbstractButton* m_monthButton = nullptr;
    ZorvaSectionHeading* m_title = nullptr;
    QAbstractButton* m_placeButton = nullptr;
    ZorvaText* m_placeName = nullptr;
    QAbstractButton* m_saveButton = nullptr;
    QAbstractButton* m_settingsButton = nullptr;

    QStackedLayout* m_body = nullptr;
    QWidget* m_chooseCity = nullptr;
    ZorvaText* m_chooseCityText = nullptr;
    QAbstractButton* m_chooseCityButton = nullptr;

    QAbstractButton* m_panel = nullptr;
    SkyFrame* m_panelFrame = nullptr;
    SkyBackdrop* m_sky = nullptr;
    ZorvaText* m_panelTitle = nullptr;
    ZorvaText* m_counter = nullptr;
    ZorvaText* m_secondary = nullptr;
    QAbstractButton* m_daruraFlag = nullptr;
    ZorvaText* m_daruraText = nullptr;
    QAbstractButton* m_nahyFlag = nullptr;
    ZorvaText* m_nahyText = nullptr;
    ProgressTrack* m_progress = nullptr;
    ZorvaText* m_startLabel = nullptr;
    ZorvaText* m_startTime = nullptr;
    ZorvaText* m_endLabel = nullptr;
    ZorvaText* m_endTime = nullptr;
    ZorvaText* m_note = nullptr;

    std::array<Tile*, 6> m_tiles{};
};

} // namespace zorva
