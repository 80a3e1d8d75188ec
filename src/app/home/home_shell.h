#pragma once
// The home screen: the logo lockup, the update banner while a newer release is
// offered, the top band of the prayer, calendar and moment cards, the service cards of the available categories and, after a
// degraded start, a banner naming the failed steps; buttons in both top corners.
//
// It keeps the current time, taken once a second while it is in sight (never
// while the window is hidden or minimised, nor while a dialog covers it), and with
// each tick asks today's prayer day to compute again once it has run out, lists
// the available features again and shows the cards the new moment. It shows them
// the moment once at once when it is made, so its first frame has today's times.

#include "app/home/app_feature.h"
#include "app/home/feature_registry.h"
#include "app/home/home_band_card.h"
#include "utils/clock_timer.h"
#include "widgets/zorva_themed_widget.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QImage>
#include <QList>

#include <functional>
#include <optional>
#include <utility>
#include <memory>
#include <vector>

class QScrollArea;

namespace zorva {

class AnnouncementsSource;
class AppUpdateBanner;
class AppUpdates;
class Clock;
struct StartupContext;
class FloatingLockup;
class HomeCornerButton;
class ZorvaSectionHeading;
class Observable;
class PatternedCard;
class PrayerDay;
class PrayerSettings;
class PrayerTimesService;
class ProfileManager;
class ServiceCard;
class StartupReport;
class ZorvaFitHeight;
class ZorvaFitTileGrid;
class ZorvaText;
class ZorvaAccounts;
class ZorvaAccountSession;
struct StartupFailure;

// Makers of the three cards of the top band.
struct HomeBandCards {
    std::function<HomeBandCard*()> prayer;
    std::function<HomeBandCard*()> calendar;
    std::function<HomeBandCard*()> moment;
};

// What the corner buttons open. An empty opener tells the user the screen is not
// available in this version.
struct HomeOpeners {
    FeatureOpener schools;
    FeatureOpener notificationCenter;
    FeatureOpener search;
    FeatureOpener profiles;
    FeatureOpener settings;
    FeatureOpener contentStatus;
    FeatureOpener downloads;
    // The feature tiles that have screens, by feature id.
    QHash<QString, FeatureOpener> features;
};

// The banner of a degraded start: a title, a plain note for a failure the user
// should understand without a technician, an explanation and one line per failed
// step ("step — error"), the lines always left to right.
class DegradedStartupBanner : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 560;
    static constexpr int kPadding = 16;
    static constexpr int kRadius = 16;
    static constexpr double kFillOpacity = 0.08;
    static constexpr double kBorderOpacity = 0.35;
    static constexpr int kIconSize = 20;
    static constexpr int kGap = 8;
    static constexpr int kLineGap = 4;

    explicit DegradedStartupBanner(const QList<StartupFailure>& failures, QWidget* parent = nullptr);

    QList<ZorvaText*> lines() const { return m_lines; }
    ZorvaText* titleText() const { return m_title; }
    // What a failed step leaves the user without, in the interface's language;
    // null when no such step failed.
    ZorvaText* keyStoreNote() const { return m_keyStoreNote; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_icon;
    ZorvaText* m_title;
    ZorvaText* m_body;
    ZorvaText* m_keyStoreNote = nullptr;
    // The key store did not answer in time, rather than refusing.
    bool m_keyStoreWaited = false;
    QList<ZorvaText*> m_lines;
};

class HomeShell : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 1000;
    static constexpr int kCornerInset = 16;
    static constexpr int kCornerGap = 8;
    static constexpr int kLockupGap = 16;
    static constexpr int kTitleGap = 24;
    static constexpr int kGridGap = 8;
    static constexpr int kDonationGap = 16;
    static constexpr int kBannerGap = 24;
    static constexpr int kUpdateBannerMaxWidth = 720;
    static constexpr double kPatternOpacityDark = 0.03;
    static constexpr double kPatternOpacityLight = 0.05;
    static inline const QString kPatternAsset = QStringLiteral("assets/images/pattern.webp");

    struct Services {
        PrayerSettings& prayerSettings;
        const PrayerTimesService& prayerService;
        // Reads the time and drives the once-a-second tick.
        Clock& clock;
        // What decides which features are listed, asked when a source changes, never by the tick.
        std::function<FeatureAvailability()> availability;
        // Stores whose change lists the features again (packs, machine content, switches).
        QList<Observable*> availabilitySources;
        // The active profile for the profile button; none: no profile button.
        ProfileManager* profiles = nullptr;
        const StartupReport& report;
        HomeOpeners openers;
        HomeBandCards cards;
        // The interface's text scale, at least 1.
        double textScale = 1;
        // The update service behind the banner under the logo; none: no banner.
        AppUpdates* updates = nullptr;
        // The makers' messages behind the announcements button; none: no button.
        AnnouncementsSource* announcements = nullptr;
        // The profiles' account sessions behind the account button; none: no button.
        ZorvaAccounts* accounts = nullptr;
        // Makes the donation banner under the services; none: no banner.
        std::function<QWidget*()> donation = {};
    };

    explicit HomeShell(Services services, QWidget* parent = nullptr);
    ~HomeShell() override;

    // The time of the last tick, local.
    QDateTime now() const { return m_now; }
    bool isTicking() const { return m_ticker.isActive(); }
    PrayerDay& prayerDay() const { return *m_prayerDay; }
    QList<ServiceCard*> serviceCards() const { return m_cards; }
    ZorvaFitTileGrid* serviceGrid() const { return m_grid; }
    ZorvaFitHeight* fitHeight() const { return m_fit; }
    FloatingLockup* lockup() const { return m_lockup; }
    QWidget* topBand() const { return m_band; }
    QList<PatternedCard*> bandCards() const { return m_bandCards; }
    DegradedStartupBanner* degradedBanner() const { return m_banner; }
    AppUpdateBanner* updateBanner() const { return m_updateBanner; }
    // The corner buttons, by name: "schools", "notificationCenter", "search",
    // "profile", "settings", "contentStatus", "downloads".
    HomeCornerButton* cornerButton(const QString& name) const;
    QWidget* announcementsButton() const { return m_announcements; }
    double textScale() const { return m_services.textScale; }

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCorners();
    QWidget* buildColumn();
    HomeCornerButton* makeButton(const QString& name, const QString& icon, bool outlined, const QString& label,
                                 const QString& tooltip, const QString& accessibleLabel, FeatureOpener HomeOpeners::*opener);
    void openWith(FeatureOpener HomeOpeners::*opener, const QString& title);
    // Ticks at once and on, or rests, as the home's sight now allows.
    void dependenciesChanged();
    // Tickers on, the home shown (no screen over it), the window not minimised and
    // no dialog over the home.
    bool inSight() const;
    // Starts or stops the ticker by inSight(); true when it runs.
    bool followSight();
    void tick();
    // The time the cards are shown.
    QDateTime localNow() const;
    void refreshCategories();
    void showMomentOnCards();
    void refreshProfileButton();
    // Follows the active profile and its account session.
    void refreshAccountButton();
    void layoutParts();

    Services m_services;
    PrayerDay* m_prayerDay;
    QDateTime m_now;
    ClockTimer m_ticker;
    // The top-level window whose minimising rests the ticker.
    QPointer<QWidget> m_watchedWindow;

    QScrollArea* m_scroll = nullptr;
    ZorvaFitHeight* m_fit = nullptr;
    QWidget* m_lockupBox = nullptr;
    FloatingLockup* m_lockup = nullptr;
    QWidget* m_band = nullptr;
    QList<HomeBandCard*> m_bandContent;
    QList<PatternedCard*> m_bandCards;
    ZorvaSectionHeading* m_servicesTitle = nullptr;
    QWidget* m_gridBox = nullptr;
    ZorvaFitTileGrid* m_grid = nullptr;
    QList<ServiceCard*> m_cards;
    // What the cards show: the language, and each category with its feature ids.
    QStringList m_shownKey;
    DegradedStartupBanner* m_banner = nullptr;
    AppUpdateBanner* m_updateBanner = nullptr;
    QWidget* m_announcements = nullptr;
    // Holds the account button, made anew when the session changes; empty while the
    // session loads or no profile is active.
    QWidget* m_accountSlot = nullptr;
    QPointer<ZorvaAccountSession> m_accountSession;
    QMetaObject::Connection m_accountWatch;
    QWidget* m_startCorner = nullptr;
    QWidget* m_endCorner = nullptr;
    QHash<QString, HomeCornerButton*> m_buttons;
    QImage m_pattern;
};

// The screens of the feature tiles, by feature id, over the process-wide instances:
// the home grid and the global search open the same ones.
QHash<QString, FeatureOpener> homeFeatureOpeners();

// The home screen over the process-wide instances: today's prayer settings and
// times, the content and the app settings for the features, the profiles, the
// start-up report and the schools hub.
HomeShell* makeHomeShell(HomeBandCards cards, const StartupContext& startup, ZorvaAccounts* accounts = nullptr);

} // namespace zorva
