#include "features/prayer_alerts/prayer_alerts_panel.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "base_ui/zorva_setting_row.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_alerts/prayer_alert_widgets.h"
#include "features/prayer_alerts/prayer_alert_window.h"
#include "features/prayer_alerts/prayer_sound_player.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_countdown.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "platform/mac_notification_access.h"
#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/notice_host.h"
#include "widgets/user_action.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorva {

namespace {

constexpr int kPanelMargin = 24;
constexpr int kPanelGap = 12;
constexpr int kEventIconSize = 26;
constexpr int kPanelBold = 700;
constexpr double kMutedBellOpacity = 0.5;
constexpr std::chrono::milliseconds kPanelTick{1000};

struct VolumeLevelText {
    AdhanVolume level;
    QString (AppLocalizations::*label)() const;
    QString (AppLocalizations::*hint)() const;
};
const VolumeLevelText kVolumeLevels[] = {
    {AdhanVolume::loud, &AppLocalizations::alertVolumeLoud, &AppLocalizations::alertVolumeLoudHint},
    {AdhanVolume::gentle, &AppLocalizations::alertVolumeModerate, &AppLocalizations::alertVolumeModerateHint},
    {AdhanVolume::soft, &AppLocalizations::alertVolumeLow, &AppLocalizations::alertVolumeLowHint},
    {AdhanVolume::silent, &AppLocalizations::alertVolumeSilent, &AppLocalizations::alertVolumeSilentHint},
};

QString panelIconName(PrayerEvent event)
{
    switch (event) {
    case PrayerEvent::sunrise: return QStringLiteral("sunrise");
    case PrayerEvent::dhuhr: return QStringLiteral("duhr");
    case PrayerEvent::asr: return QStringLiteral("asr");
    case PrayerEvent::maghrib: return QStringLiteral("maghrib");
    case PrayerEvent::isha: return QStringLiteral("isha");
    default: return QStringLiteral("midnight");
    }
}

// The gold-tinted note box: an icon before the text, an optional button under it.
QWidget* noteBox(const QString& icon, ZorvaText* text, QWidget* button, const QPalette& pal)
{
    auto* note = new ZorvaCard({12, [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.12); },
                                [](const QPalette& p) { return withOpacity(ZorvaEduTheme::goldOn(p), 0.4); }});
    auto* view = new ZorvaIconView(icon, 22);
    view->setColor(ZorvaEduTheme::goldOn(pal));
    auto* row = new ZorvaSettingRow({view, text, nullptr, nullptr}, {QMargins(14, 12, 14, 12), 12, 8, Qt::AlignTop});
    if (button)
        row->texts()->addWidget(button, 0, Qt::AlignLeading);
    note->setLayout(row);
    return note;
}

QToolButton* panelIconButton(const QString& tip)
{
    return alertIconButton(QString(), QColor(), tip);
}

// The prayer's picture tinted in one colour; the Material bedtime icon when the picture is missing.
class EventIcon : public QWidget {
public:
    EventIcon() { setFixedSize(kEventIconSize, kEventIconSize); }
    void set(const QString& name, const QColor& tint)
    {
        m_name = name;
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QImage picture = AppPictures::picture(QStringLiteral("assets/icons/prayers/") + m_name + ".png");
        if (picture.isNull()) {
            ZorvaIcons::paint(painter, rect(), QStringLiteral("bedtime"), m_tint);
            return;
        }
        QImage tinted = picture.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), m_tint);
        tint.end();
        tinted.setDevicePixelRatio(devicePixelRatioF());
        painter.drawImage(QRectF(rect()), tinted);
    }

private:
    QString m_name;
    QColor m_tint;
};

} // namespace

// ---------------------------------------------------------------------------

class PrayerAlertsPanel::MasterCard : public AlertCard {
public:
    MasterCard()
    {
        icon = new ZorvaIconView(QStringLiteral("notifications_active"), 28);
        title = new ZorvaText;
        subtitle = new ZorvaText;
        toggle = new ZorvaSwitch;
        toggle->setObjectName(QStringLiteral("prayerAlertsMaster"));
        setLayout(new ZorvaSettingRow({icon, title, subtitle, toggle}, {QMargins(16, 14, 16, 14), 14}));
    }
    ZorvaIconView* icon;
    ZorvaText* title;
    ZorvaText* subtitle;
    ZorvaSwitch* toggle;
};

class PrayerAlertsPanel::EventRow : public AlertCard {
public:
    explicit EventRow(PrayerEvent event) : event(event)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(14, 10, 8, 10);
        line->setSpacing(12);
        icon = new EventIcon;
        line->addWidget(icon, 0, Qt::AlignVCenter);
        auto* textBox = new QWidget;
        auto* texts = new QVBoxLayout(textBox);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        name = new ZorvaText;
        texts->addWidget(name);
        tone = new ZorvaText;
        tone->setMaxLines(1);
        texts->addWidget(tone);
        line->addWidget(textBox, 1, Qt::AlignVCenter);
        countdown = new ZorvaText;
        line->addWidget(countdown, 0, Qt::AlignVCenter);
        time = new ZorvaText;
        line->addWidget(time, 0, Qt::AlignVCenter);
        chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 20);
        chevron->setMirroredInRightToLeft(true);
        line->addWidget(chevron, 0, Qt::AlignVCenter);
        bell = panelIconButton(QString());
        bell->setObjectName(QStringLiteral("prayerAlertsBell_") + toName(event));
        line->addWidget(bell, 0, Qt::AlignVCenter);
        fade = new QGraphicsOpacityEffect(bell);
        bell->setGraphicsEffect(fade);
    }
    PrayerEvent event;
    EventIcon* icon;
    ZorvaText* name;
    ZorvaText* tone;
    ZorvaText* countdown;
    ZorvaText* time;
    ZorvaIconView* chevron;
    QToolButton* bell;
    QGraphicsOpacityEffect* fade;
};

// ---------------------------------------------------------------------------

const QList<PrayerEvent>& PrayerAlertsPanel::rowEvents()
{
    static const QList<PrayerEvent> events = {PrayerEvent::fajr,    PrayerEvent::sunrise, PrayerEvent::dhuhr,
                                              PrayerEvent::asr,     PrayerEvent::maghrib, PrayerEvent::isha,
                                              PrayerEvent::midnight, PrayerEvent::lastThird};
    return events;
}

PrayerAlertsPanel::PrayerAlertsPanel(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_now(m_services.clock.now()),
      m_player(prayerSoundPlayerFactory()())
{
    setObjectName(QStringLiteral("prayerAlertsPanel"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kPanelGap);
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);

    m_hostNote = new ZorvaText(AppLocalizations::of().prayerAlertsInAppNoteForHost(),
                               prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
    column->addWidget(noteBox(QStringLiteral("info"), m_hostNote, nullptr, pal));

    m_cityText = new ZorvaText(AppLocalizations::of().alertPanelNoPlace(),
                               prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
    auto* city = new ZorvaButton(ZorvaButton::Kind::Tonal, AppLocalizations::of().alertPanelChooseCity());
    city->setObjectName(QStringLiteral("prayerAlertsChooseCity"));
    connect(city, &QPushButton::clicked, this, [this] { runUserAction(this, chooseCity(), QStringLiteral("[prayer] city")); });
    m_cityButton = city;
    m_cityNote = noteBox(QStringLiteral("location_on"), m_cityText, city, pal);
    column->addWidget(m_cityNote);

    m_master = new MasterCard;
    const auto flipMaster = [this] {
        const bool on = !m_services.alertSettings.master();
        if (on && m_services.askNotifications)
            fireAndForget(m_services.askNotifications(), QStringLiteral("[prayer] notification permission"));
        runUserAction(this, m_services.alertSettings.setMaster(on), QStringLiteral("[prayer] alerts master"));
    };
    m_master->setAction(flipMaster);
    connect(m_master->toggle, &QAbstractButton::clicked, this, [this, flipMaster] {
        // The switch shows the stored value, not its own click.
        m_master->toggle->setChecked(m_services.alertSettings.master());
        flipMaster();
    });
    column->addWidget(m_master);

    for (const PrayerEvent event : rowEvents()) {
        auto* row = new EventRow(event);
        connect(row->bell, &QToolButton::clicked, this, [this, event] {
            runUserAction(this, m_services.alertSettings.setEvent(event, !m_services.alertSettings.isOn(event)),
                          QStringLiteral("[prayer] event alert"));
        });
        if (event != PrayerEvent::sunrise) {
            row->setAction([this, event] {
                if (isNightMarker(event)) {
                    fireAndForget(pickMarkerTone(event), QStringLiteral("[prayer] marker tone"));
                    return;
                }
                std::optional<QDateTime> adhan;
                if (m_day)
                    if (const auto it = m_day->times.find(event); it != m_day->times.end())
                        adhan = it->second;
                if (m_services.openPrayer)
                    m_services.openPrayer(this, adhan, event);
                else
                    fireAndForget(showPrayerAlertWindow(this, adhan, event, m_services.pick),
                                  QStringLiteral("[prayer] alert window"));
            });
        }
        m_rows << row;
        column->addWidget(row);
    }

    // The volume card.
    auto* volume = new AlertCard;
    auto* volumeColumn = new QVBoxLayout(volume);
    volumeColumn->setContentsMargins(16, 14, 16, 10);
    volumeColumn->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* volumeIcon = new ZorvaIconView(QStringLiteral("volume_up"), 24);
    volumeIcon->setColor(scheme.primary);
    header->addWidget(volumeIcon);
    header->addWidget(new ZorvaText(AppLocalizations::of().alertPanelAdhanVolume(),
                                    prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink, kPanelBold)),
                      1);
    volumeColumn->addLayout(header);
    volumeColumn->addWidget(new ZorvaText(
        AppLocalizations::of().alertPanelVolumeHint(),
        prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint)));
    for (int i = 0; i < 4; ++i) {
        const VolumeLevelText& level = kVolumeLevels[i];
        auto* line = new QHBoxLayout;
        auto* radio = new QRadioButton;
        radio->setObjectName(QStringLiteral("prayerAlertsVolume_") + toName(level.level));
        radio->setCursor(Qt::PointingHandCursor);
        radio->setAccessibleName((AppLocalizations::of().*level.label)());
        connect(radio, &QRadioButton::clicked, this, [this, i] {
            runUserAction(this, m_services.alertSettings.setVolume(kVolumeLevels[i].level), QStringLiteral("[prayer] volume"));
        });
        line->addWidget(radio, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* label = new ZorvaText((AppLocalizations::of().*level.label)(),
                                    prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink, kPanelBold));
        auto* hint = new ZorvaText((AppLocalizations::of().*level.hint)(),
                                   prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
        texts->addWidget(label);
        texts->addWidget(hint);
        line->addLayout(texts, 1);
        QToolButton* preview = panelIconButton(QString());
        if (level.level == AdhanVolume::silent) {
            preview->setEnabled(false);
            auto* keep = new QGraphicsOpacityEffect(preview);
            keep->setOpacity(0);
            preview->setGraphicsEffect(keep);
        } else {
            connect(preview, &QToolButton::clicked, this,
                    [this, i] { fireAndForget(this->preview(i), QStringLiteral("[prayer] volume preview")); });
        }
        line->addWidget(preview, 0, Qt::AlignVCenter);
        volumeColumn->addLayout(line);
        m_volumeRows << radio;
        m_previews << preview;
    }
    volumeColumn->addWidget(ZorvaRule::horizontal());
    auto* fullLine = new QHBoxLayout;
    auto* fullIcon = new ZorvaIconView(QStringLiteral("campaign"), 22);
    fullIcon->setColor(scheme.primary);
    fullLine->addWidget(fullIcon, 0, Qt::AlignVCenter);
    auto* fullTexts = new QVBoxLayout;
    fullTexts->setSpacing(0);
    fullTexts->addWidget(new ZorvaText(AppLocalizations::of().alertPanelFullAdhan(),
                                       prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink, kPanelBold)));
    const QString fullHint = AppLocalizations::of().adhanFullHint(int(kShortAdhanClip.count()));
    m_fullAdhanHint = new ZorvaText(AppLocalizations::of().isEnglish() ? fullHint : shapeArabicDigits(fullHint),
                                    prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
    fullTexts->addWidget(m_fullAdhanHint);
    fullLine->addLayout(fullTexts, 1);
    auto* fullSwitch = new ZorvaSwitch;
    fullSwitch->setObjectName(QStringLiteral("prayerAlertsFullAdhan"));
    connect(fullSwitch, &QAbstractButton::clicked, this, [this] {
        const bool on = !m_services.alertSettings.fullAdhan();
        m_fullAdhan->setChecked(m_services.alertSettings.fullAdhan());
        runUserAction(this, m_services.alertSettings.setFullAdhan(on), QStringLiteral("[prayer] full adhan"));
    });
    fullLine->addWidget(fullSwitch, 0, Qt::AlignVCenter);
    m_fullAdhan = fullSwitch;
    volumeColumn->addLayout(fullLine);
    column->addWidget(volume);

    auto* restore = new ZorvaButton(ZorvaButton::Kind::Outlined,
                                    AppLocalizations::of().alertPanelRestoreDefaultSettings(),
                                    QStringLiteral("restore"));
    restore->setObjectName(QStringLiteral("prayerAlertsRestore"));
    restore->setTint(scheme.error);
    connect(restore, &QPushButton::clicked, this, [this] { runUserAction(this, reset(), QStringLiteral("[prayer] reset")); });
    m_restore = restore;
    column->addSpacing(4);
    column->addWidget(restore, 0, Qt::AlignHCenter);

    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(kPanelMargin, kPanelMargin, kPanelMargin, kPanelMargin);
    holderColumn->addWidget(new ZorvaContentBounds(ZorvaContentWidth::Reading, content));
    holderColumn->addStretch();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new ZorvaScrollArea(holder), 1);

    connect(&m_services.alertSettings, &Observable::changed, this, &PrayerAlertsPanel::refresh);
    connect(&m_services.prayerSettings, &Observable::changed, this, &PrayerAlertsPanel::refresh);
    connect(&m_player->playing(), &Observable::changed, this, &PrayerAlertsPanel::onPlaying);
    m_tick.startPeriodic(m_services.clock, kPanelTick, [this] {
        m_now = m_services.clock.now();
        refresh();
    });
    refresh();
}

PrayerAlertsPanel::~PrayerAlertsPanel()
{
    m_tick.stop();
    disconnect(&m_player->playing(), nullptr, this, nullptr);
}

std::optional<PrayerData> PrayerAlertsPanel::times()
{
    const std::optional<PrayerPlace>& place = m_services.prayerSettings.place();
    if (!place) {
        m_day.reset();
        m_dayPlace.reset();
        return std::nullopt;
    }
    if (m_day && m_dayPlace == place && m_dayRevision == m_services.prayerSettings.revision()
        && !m_day->isExpiredAt(m_now))
        return m_day;
    m_dayPlace = place;
    m_dayRevision = m_services.prayerSettings.revision();
    m_day = m_services.loadDay ? m_services.loadDay(*place, m_now) : std::nullopt;
    return m_day;
}

void PrayerAlertsPanel::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = l10n.isEnglish();
    const bool arabic = !english;
    const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    PrayerAlertSettings& settings = m_services.alertSettings;
    const std::optional<PrayerData> day = times();
    m_cityNote->setVisible(!day);

    // Master card.
    const bool master = settings.master();
    m_master->setHighlighted(master);
    m_master->icon->setName(master ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"));
    m_master->icon->setColor(master ? scheme.primary : scheme.hint);
    m_master->title->setText(AppLocalizations::of().alertPanelMasterTitle());
    m_master->title->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleMedium, scheme.ink, kPanelBold));
    const QString count = arabicDigits(settings.eventsOn(), arabic);
    const QString eight = arabicDigits(8, arabic);
    m_master->subtitle->setText(master ? fillIn(AppLocalizations::forLanguage(english).alertPanelEventsOn(),
                                                {{u"count", count}, {u"total", eight}})
                                       : AppLocalizations::of().alertPanelMasterOff());
    m_master->subtitle->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
    m_master->toggle->setChecked(master);
    m_master->update();

    // Times shown and the next event.
    std::map<PrayerEvent, std::optional<QDateTime>> shown;
    m_next.reset();
    std::optional<QDateTime> nextTime;
    if (day) {
        for (const PrayerEvent event : rowEvents()) {
            shown[event] = displayedAdhan(event, day->times, settings.countdownConfigs());
            if (shown[event] && *shown[event] > m_now && (!nextTime || *shown[event] < *nextTime)) {
                m_next = event;
                nextTime = shown[event];
            }
        }
        if (!m_next) {
            m_next = PrayerEvent::fajr;
            nextTime = day->nextFajr;
        }
    }
    for (EventRow* row : m_rows) {
        const PrayerEvent event = row->event;
        const bool isNext = m_next == event;
        const QString name = prayerAlertName(l10n, event, false);
        row->setHighlighted(isNext);
        row->icon->set(panelIconName(event), isNext ? scheme.primary : withOpacity(scheme.ink, 0.45));
        row->name->setText(name);
        row->name->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleSmall, isNext ? scheme.primary : scheme.ink,
                                              kPanelBold));
        row->time->setText(formatClock(shown.count(event) ? shown[event] : std::nullopt, language));
        row->time->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.ink));
        row->tone->setVisible(isNightMarker(event));
        if (isNightMarker(event)) {
            row->tone->setText(prayerSoundName(l10n, settings.markerTone(event), arabic));
            row->tone->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::BodySmall, ZorvaEduTheme::goldOn(pal)));
        }
        row->countdown->setVisible(isNext && nextTime);
        if (isNext && nextTime) {
            row->countdown->setText(formatCountdown(std::chrono::milliseconds(m_now.msecsTo(*nextTime)), arabic));
            row->countdown->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.primary, kPanelBold));
        }
        row->chevron->setVisible(event != PrayerEvent::sunrise);
        row->chevron->setColor(scheme.hint);
        const bool on = settings.isOn(event);
        row->bell->setIcon(ZorvaIcons::icon(on ? QStringLiteral("notifications_active") : QStringLiteral("notifications_off"),
                                            on ? scheme.primary : scheme.hint, 22));
        const AppLocalizations& tipTexts = AppLocalizations::forLanguage(english);
        // The prayer's other alerts keep the bell on with its adhan off: the bell says which.
        const bool adhanOff = std::find(kFivePrayers.begin(), kFivePrayers.end(), event) != kFivePrayers.end() &&
                              !settings.config(event).adhanAlert;
        const QString tip = fillIn(!on       ? tipTexts.alertPanelBellOff()
                                   : adhanOff ? tipTexts.alertPanelBellOnNoAdhan()
                                              : tipTexts.alertPanelBellOn(),
                                   {{u"name", name}});
        row->bell->setToolTip(tip);
        row->bell->setAccessibleName(tip);
        row->fade->setOpacity(master ? 1.0 : kMutedBellOpacity);
        row->update();
    }

    // Volume card.
    for (int i = 0; i < m_volumeRows.size(); ++i) {
        m_volumeRows[i]->setChecked(settings.volume() == kVolumeLevels[i].level);
        if (kVolumeLevels[i].level == AdhanVolume::silent)
            continue;
        const bool previewing = m_previewing == i;
        m_previews[i]->setIcon(ZorvaIcons::icon(previewing ? QStringLiteral("stop") : QStringLiteral("play_arrow"),
                                                scheme.primary, 22));
        m_previews[i]->setToolTip(previewing ? AppLocalizations::of().alertPanelStop() : AppLocalizations::of().alertPanelListen());
        m_previews[i]->setAccessibleName(m_previews[i]->toolTip());
    }
    m_fullAdhan->setChecked(settings.fullAdhan());
}

void PrayerAlertsPanel::onPlaying()
{
    if (!m_player->playing().value() && m_previewing) {
        m_previewing.reset();
        refresh();
    }
}

QCoro::Task<> PrayerAlertsPanel::preview(int level)
{
    PrayerSoundPlayer* player = m_player.get();
    if (m_previewing == level) {
        QCoro::Task<> stopping = player->stop();
        co_await std::move(stopping);
        co_return;
    }
    m_previewing = level;
    refresh();
    const QString sound = m_services.alertSettings.config(PrayerEvent::dhuhr).adhanSound;
    QCoro::Task<> playing = player->play(prayerSoundFor(sound, PrayerEvent::dhuhr, defaultAdhanSound(PrayerEvent::dhuhr)),
                                         adhanVolumeGain(kVolumeLevels[level].level));
    co_await std::move(playing);
}

QCoro::Task<> PrayerAlertsPanel::reset()
{
    QPointer<PrayerAlertsPanel> self(this);
    PrayerAlertSettings& settings = m_services.alertSettings;
    NoticeHost* notices = NoticeHost::of(this);
    const QString message =
        AppLocalizations::of().alertPanelRestoreQuestion() + QLatin1Char('\n')
        + AppLocalizations::of().alertPanelRestoreExplanation();
    QCoro::Task<bool> asking = confirmPrayerSetting(this, AppLocalizations::of().alertWindowRestore(), message);
    if (!co_await std::move(asking))
        co_return;
    QCoro::Task<> resetting = settings.resetAll();
    co_await std::move(resetting);
    if (self && notices) {
        notices->hideCurrentNotice();
        notices->showNotice(AppLocalizations::of().alertPanelDefaultSettingsRestored());
    }
}

QCoro::Task<> PrayerAlertsPanel::pickMarkerTone(PrayerEvent event)
{
    PrayerAlertSettings& settings = m_services.alertSettings;
    const QString current = settings.markerTone(event);
    QCoro::Task<std::optional<QString>> picking = showPrayerSoundPicker(
        this, current, event, defaultAdhanSound(event),
        [event, current](const AppLocalizations&) { return markerSoundGroups(event, current); }, m_services.pick);
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!chosen)
        co_return;
    QCoro::Task<> storing = settings.setMarkerTone(event, *chosen);
    co_await std::move(storing);
}

QCoro::Task<> PrayerAlertsPanel::chooseCity()
{
    if (!m_services.chooseCity)
        co_return;
    PrayerSettings& prayers = m_services.prayerSettings;
    QCoro::Task<std::optional<PrayerPlace>> picking = m_services.chooseCity(this);
    const std::optional<PrayerPlace> place = co_await std::move(picking);
    if (!place)
        co_return;
    QCoro::Task<> storing = prayers.setPlace(*place);
    co_await std::move(storing);
}

QString PrayerAlertsPanel::masterTitle() const { return m_master->title->text(); }
QString PrayerAlertsPanel::masterSubtitle() const { return m_master->subtitle->text(); }
QAbstractButton* PrayerAlertsPanel::masterSwitch() const { return m_master->toggle; }
QWidget* PrayerAlertsPanel::masterCard() const { return m_master; }
QWidget* PrayerAlertsPanel::row(PrayerEvent event) const { return m_rows.value(rowEvents().indexOf(event)); }
QString PrayerAlertsPanel::rowName(PrayerEvent event) const { return m_rows.value(rowEvents().indexOf(event))->name->text(); }
QString PrayerAlertsPanel::rowTime(PrayerEvent event) const { return m_rows.value(rowEvents().indexOf(event))->time->text(); }
QString PrayerAlertsPanel::rowCountdown(PrayerEvent event) const
{
    const EventRow* found = m_rows.value(rowEvents().indexOf(event));
    return found->countdown->isVisibleTo(const_cast<EventRow*>(found)) ? found->countdown->text() : QString();
}
QString PrayerAlertsPanel::rowTone(PrayerEvent event) const
{
    const EventRow* found = m_rows.value(rowEvents().indexOf(event));
    return isNightMarker(event) ? found->tone->text() : QString();
}
QAbstractButton* PrayerAlertsPanel::rowBell(PrayerEvent event) const { return m_rows.value(rowEvents().indexOf(event))->bell; }
bool PrayerAlertsPanel::hasCityNote() const { return !m_cityNote->isHidden(); }
QAbstractButton* PrayerAlertsPanel::volumeRow(int level) const { return m_volumeRows.value(level); }
QAbstractButton* PrayerAlertsPanel::previewButton(int level) const { return m_previews.value(level); }
QAbstractButton* PrayerAlertsPanel::fullAdhanSwitch() const { return m_fullAdhan; }
QAbstractButton* PrayerAlertsPanel::restoreButton() const { return m_restore; }

// ---------------------------------------------------------------------------

PrayerAlertsScreen::PrayerAlertsScreen(PrayerAlertsPanel::Services services, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("prayerAlertsScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 16, 8);
    auto* back = panelIconButton(AppLocalizations::of().alertPanelBack());
    back->setObjectName(QStringLiteral("prayerAlertsBack"));
    back->setIcon(ZorvaIcons::icon(QStringLiteral("arrow_back"), ZorvaScheme(palette()).ink, 24));
    if (layoutDirection() == Qt::RightToLeft || QGuiApplication::layoutDirection() == Qt::RightToLeft)
        back->setIcon(ZorvaIcons::icon(QStringLiteral("arrow_forward"), ZorvaScheme(palette()).ink, 24));
    connect(back, &QToolButton::clicked, this, [this] {
        if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
            navigator->pop();
    });
    m_back = back;
    bar->addWidget(back);
    bar->addWidget(new ZorvaText(AppLocalizations::of().alertPanelSettingsAlerts(),
                                 prayerUiStyle(palette(), ZorvaTextRole::TitleLarge, ZorvaScheme(palette()).ink, kPanelBold)),
                   1, Qt::AlignVCenter);
    column->addLayout(bar);
    m_panel = new PrayerAlertsPanel(std::move(services));
    column->addWidget(m_panel, 1);
}

QCoro::Task<> openPrayerAlerts(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    PrayerTimesService& service = PrayerTimesService::instance();
    auto* screen = new PrayerAlertsScreen(PrayerAlertsPanel::Services{
        .alertSettings = PrayerAlertSettings::instance(),
        .prayerSettings = PrayerSettings::instance(),
        .clock = Clock::system(),
        .loadDay = [&service](const PrayerPlace& place, const QDateTime& now) { return service.load(place, now); },
        .pick = pickPrayerSoundFile,
        .askNotifications = [] { return MacNotificationAccess::instance().askIfUndetermined(); },
        .chooseCity = [](QWidget* c) { return showCityPicker(c); },
        .openPrayer = {}});
    QCoro::Task<> shown = navigator->pushAndWait(screen, QStringLiteral("prayer_alerts"));
    co_await std::move(shown);
}

} // namespace zorva
