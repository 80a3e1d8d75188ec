/*
 * Shows and edits the alert settings of one prayer in a dialog. The window keeps no copy of the
 * settings: rebuild reads the config and lays out the rows, a control sends a changed copy back to
 * PrayerAlertSettings, and the settings' changed signal leads to the next rebuild. The sound
 * pickers and the reset run as coroutines that first ask the user and then store. m_rows keeps the
 * parts of the rows on show by key, for the row queries at the end.
 */
#include "features/prayer_alerts/prayer_alert_window.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_setting_row.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_alerts/prayer_alert_widgets.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/user_action.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_icon_view.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kAlertWindowMaxWidth = 640;
constexpr int kGroupGap = 16;
// Keeps the plus and minus buttons in place while short labels of different width come and go
// between them.
constexpr int kStepperLabelMin = 56;
constexpr int kValueMaxWidth = 200;
constexpr double kDisabledOpacity = 0.45;
constexpr int kAlertWindowBold = 700;
constexpr int kAlertRowIcon = 22;

QToolButton* stepButton(const QString& icon, const QString& tip, const QPalette& palette)
{
    return alertIconButton(icon, ZorvaScheme(palette).primary, tip, 20);
}

} // namespace

// Digits are made from the absolute value and the sign is put in front by hand, so it comes first
// with either kind of digit: -5 gives "-5", 5 gives "+5" and 0 stays "0" without a sign.
QString PrayerAlertWindow::signedOffset(int offset, bool arabic)
{
    const QString number = arabicDigits(std::abs(offset), arabic);
    if (offset < 0)
        return QStringLiteral("-") + number;
    return offset >= 1 ? QStringLiteral("+") + number : number;
}

// Zero and below read as off. `english` picks the wording and `arabic` the digits, independently
// of each other.
QString PrayerAlertWindow::minutesLabel(int minutes, bool english, bool arabic)
{
    if (minutes < 1)
        return AppLocalizations::forLanguage(english).alertWindowOff();
    return fillIn(AppLocalizations::forLanguage(english).alertWindowMinutes(), {{u"count", arabicDigits(minutes, arabic)}});
}

// Lists the minutes at which repeated reminders fire. A single reminder would merely repeat the
// value of the row above, and with 0 minutes none fires, so both give an empty string, which
// settingRow turns into no subtitle.
QString PrayerAlertWindow::leadList(int count, int minutes, bool ascending, bool english, bool arabic)
{
    if (minutes < 1 || count < 2)
        return {};
    QStringList numbers;
    for (const int lead : nudgeLeads(count, minutes, ascending))
        numbers << arabicDigits(lead, arabic);
    const AppLocalizations& l10n = AppLocalizations::forLanguage(english);
    // forLanguage expects "is English", hence the negation: the separator follows the digits
    // rather than the wording.
    return fillIn(l10n.alertWindowFiresAt(), {{u"list", numbers.join(AppLocalizations::forLanguage(!arabic).commonListSeparator())}});
}

// `adhanTime` is the time before the user's offset, which rebuild adds itself; without a value the
// adhan time is unknown. `settings` is held by reference and has to outlive the window.
PrayerAlertWindow::PrayerAlertWindow(PrayerEvent event, std::optional<QDateTime> adhanTime,
                                     PrayerAlertSettings& settings, PrayerSoundFilePicker pick, QWidget* parent)
    : QWidget(parent), m_event(event), m_adhanTime(std::move(adhanTime)), m_settings(settings), m_pick(std::move(pick))
{
    setObjectName(QStringLiteral("prayerAlertWindow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(4);
    auto* header = new QHBoxLayout;
    m_title = new ZorvaText;
    header->addWidget(m_title, 1, Qt::AlignVCenter);
    QToolButton* close = alertCloseButton(this);
    close->setObjectName(QStringLiteral("prayerAlertWindowClose"));
    m_close = close;
    header->addWidget(close);
    outer->addLayout(header);
    // The header stays outside the scrolling part, so the title and the close button remain in
    // view, and a rebuild doesn't replace them.
    m_list = alertScrollingList(outer, 0);
    // Connected for changes from any source, including other windows on the same settings. The
    // title and the list have to exist before the first rebuild below.
    connect(&m_settings, &Observable::changed, this, &PrayerAlertWindow::rebuild);
    rebuild();
}

// Throws the rows away and builds them again from the current settings. The local lambdas that
// capture by reference are called during this run; the callbacks stored in widgets capture by
// value, because they run after it has returned.
void PrayerAlertWindow::rebuild()
{
    // A rebuild can start from a click on one of these very widgets, so they are hidden now and
    // deleted later, not in the middle of their own signal.
    clearLayout(m_list, LayoutWidgets::hideThenDeleteLater);
    // Drops the pointers to the old rows together with the widgets.
    m_rows.clear();

    const AppLocalizations& l10n = AppLocalizations::of();
    const bool english = l10n.isEnglish();
    const bool arabic = !english;
    const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    const PrayerAlertConfig config = m_settings.config(m_event);
    // Whether it is Friday depends on the day of the adhan shown; the present day stands in when
    // that time is unknown.
    const QDateTime fridayProbe = m_adhanTime.value_or(Clock::system().now());
    const bool friday = fridayProbe.date().dayOfWeek() == Qt::Friday;
    // The title keeps the prayer's everyday name even on a Friday, since the settings apply to the
    // other days too. The reminder row below uses the Friday name.
    const QString name = prayerAlertName(l10n, m_event, false);
    // The offset is in minutes: an adhan at 12:00 with an offset of -5 shows as 11:55.
    const std::optional<QDateTime> shown =
        m_adhanTime ? std::optional<QDateTime>(m_adhanTime->addSecs(qint64(config.offset) * 60)) : std::nullopt;
    // An iqama of -1 means no delay of the user's own, and the prayer's default is shown instead.
    // The stepper counts from this shown value: with a default of 20, a click on plus stores 21 as
    // the user's own delay.
    const int delay = config.iqama != -1 ? config.iqama : PrayerAlertConfig{.iqama = -1}.effectiveIqamaDelay(m_event);

    m_title->setText(fillIn(l10n.alertWindowTitle(), {{u"name", name}}));
    m_title->setTextStyle(prayerUiStyle(pal, ZorvaTextRole::TitleLarge, scheme.ink, kAlertWindowBold));

    // The way the switches and steppers of the config are stored. Nothing is redrawn here; that is
    // left to the changed signal.
    const auto edit = [this](PrayerAlertConfig changed) {
        runUserAction(this, m_settings.setConfig(m_event, changed), QStringLiteral("[prayer] alert setting"));
    };
    // A switch of the config: a copy with the field flipped goes to the settings.
    const auto flag = [edit, config](bool PrayerAlertConfig::*field) -> std::function<void(bool)> {
        // `config` is the copy read by this rebuild, so the other fields go back as they were
        // then. The rebuild after a change is what gives the callbacks a fresh copy.
        return [edit, config, field](bool on) {
            PrayerAlertConfig next = config;
            next.*field = on;
            edit(next);
        };
    };

    // The layout of the card being filled. It is null until group() has run, so a group has to be
    // opened before its first row.
    QVBoxLayout* rows = nullptr;
    // Starts a new outlined card, with a heading above it if a title is given, and directs the
    // rows that follow into it.
    const auto group = [&](std::optional<QString> title) {
        m_list->addSpacing(kGroupGap);
        if (title) {
            auto* heading = new ZorvaText(*title, prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.primary,
                                                                kAlertWindowBold));
            m_list->addWidget(heading);
            m_list->addSpacing(6);
        }
        auto* box = new AlertCard(AlertCard::Kind::Outlined);
        rows = new QVBoxLayout(box);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(0);
        m_list->addWidget(box);
    };
    // Adds one row to the current card and records its parts under `key`. Keys have to differ, as
    // a second row with the same key would take over the first one's entry. The caller finishes
    // with the returned reference before adding another row, since an insertion may move the
    // entries.
    const auto settingRow = [&](const QString& key, const QString& icon, const QString& title,
                                const QString& subtitle, QWidget* trailing, std::function<void()> action,
                                bool enabled) -> RowParts& {
        auto* row = new AlertCard(AlertCard::Kind::Plain);
        row->setObjectName(QStringLiteral("prayerAlertRow_") + key);
        auto* iconView = new ZorvaIconView(icon, kAlertRowIcon);
        iconView->setColor(scheme.primary);
        auto* titleText = new ZorvaText(title, prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink, kAlertWindowBold));
        // Stays null without a subtitle, and rowSubtitle then answers with an empty string.
        ZorvaText* subtitleText = nullptr;
        if (!subtitle.isEmpty())
            subtitleText = new ZorvaText(subtitle, prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
        row->setLayout(
            new ZorvaSettingRow({iconView, titleText, subtitleText, trailing}, {QMargins(12, 10, 12, 10), 12}));
        if (action)
            row->setAction(std::move(action));
        if (!enabled) {
            // Disabling the row also disables the controls inside it; the opacity effect just
            // makes that visible across the whole row.
            row->setEnabled(false);
            auto* dim = new QGraphicsOpacityEffect(row);
            dim->setOpacity(kDisabledOpacity);
            row->setGraphicsEffect(dim);
        }
        rows->addWidget(row);
        RowParts& parts = m_rows[key];
        parts.row = row;
        parts.title = titleText;
        parts.subtitle = subtitleText;
        return parts;
    };
    // Builds minus, label and plus, and enters them in the row's parts. An empty function means
    // that the limit is reached: the button is disabled and left unconnected.
    const auto stepper = [&](const QString& label, std::function<void()> minus, std::function<void()> plus,
                             RowParts& parts) -> QWidget* {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(2);
        auto* down = stepButton(QStringLiteral("remove"), l10n.alertWindowDecrease(), pal);
        auto* up = stepButton(QStringLiteral("add"), l10n.alertWindowIncrease(), pal);
        down->setEnabled(bool(minus));
        up->setEnabled(bool(plus));
        if (minus)
            connect(down, &QToolButton::clicked, box, minus);
        // The box is the context of both connections, so they end together with the row.
        if (plus)
            connect(up, &QToolButton::clicked, box, plus);
        auto* value = new ZorvaText(label, prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink, kAlertWindowBold));
        value->setAlignment(Qt::AlignHCenter);
        value->setMinimumWidth(kStepperLabelMin);
        line->addWidget(down, 0, Qt::AlignVCenter);
        line->addWidget(value, 0, Qt::AlignVCenter);
        line->addWidget(up, 0, Qt::AlignVCenter);
        parts.minus = down;
        parts.plus = up;
        parts.value = value;
        return box;
    };
    const auto valueChevron = [&](const QString& text) -> std::pair<QWidget*, ZorvaText*> {
        auto* box = new QWidget;
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* value = new ZorvaText(text, prayerUiStyle(pal, ZorvaTextRole::BodyMedium, ZorvaEduTheme::goldOn(pal)));
        // Holds a long sound name to two lines, leaving room for the row's title.
        value->setMaximumWidth(kValueMaxWidth);
        value->setMaxLines(2);
        auto* chevron = new ZorvaIconView(QStringLiteral("chevron_right"), 20);
        // In a right-to-left layout the arrow has to point the other way to still lead onward.
        chevron->setMirroredInRightToLeft(true);
        chevron->setColor(scheme.hint);
        line->addWidget(value);
        line->addWidget(chevron);
        return {box, value};
    };
    // A switch or a check box as the trailing control; a click anywhere on the row flips it.
    const auto toggleRow = [&](const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                               bool value, std::function<void(bool)> change, bool enabled, bool check) {
        QAbstractButton* toggle = nullptr;
        if (check) {
            auto* box = new QCheckBox;
            box->setChecked(value);
            toggle = box;
        } else {
            toggle = new ZorvaSwitch(value);
        }
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setAccessibleName(title);
        // Sends the opposite of the value shown at build time and doesn't ask the control, which
        // has already flipped itself by now. A click on the control and one on the row thus do the
        // same: with `value` true both send false, and a second click before the rebuild sends
        // false again.
        connect(toggle, &QAbstractButton::clicked, this, [change, value] { change(!value); });
        RowParts& parts = settingRow(key, icon, title, subtitle, toggle, [change, value] { change(!value); }, enabled);
        parts.toggle = toggle;
    };

    // 1: the adhan shift.
    group(std::nullopt);
    {
        // Made without a trailing control, because the stepper needs the RowParts that exist only
        // once the row does. The stepper is then added to the row's finished layout.
        RowParts& parts = settingRow(QStringLiteral("shift"), QStringLiteral("schedule"),
                                     fillIn(l10n.alertWindowAdhanAt(), {{u"time", formatClock(shown, language)}}),
                                     l10n.alertWindowShiftHint(),
                                     nullptr, {}, true);
        // The offset runs from -30 to 30. At -29 a click on minus gives -30, where the minus
        // button gets no function and is disabled; plus ends at 30 in the same way.
        QWidget* steps = stepper(
            signedOffset(config.offset, arabic),
            config.offset > -30 ? std::function<void()>([edit, config] {
                PrayerAlertConfig next = config;
                next.offset = config.offset - 1;
                edit(next);
            })
                                : std::function<void()>(),
            config.offset < 30 ? std::function<void()>([edit, config] {
                PrayerAlertConfig next = config;
                next.offset = config.offset + 1;
                edit(next);
            })
                               : std::function<void()>(),
            parts);
        // The cast is unchecked and relies on the row's layout being a horizontal box. The other
        // steppers are added the same way.
        static_cast<QHBoxLayout*>(parts.row->layout())->addWidget(steps, 0, Qt::AlignVCenter);
    }
    // Belongs to the settings as a whole and not to this prayer's config, so it has its own setter
    // and bypasses `edit`.
    toggleRow(QStringLiteral("shiftAll"), QStringLiteral("done_all"), l10n.alertWindowApplyAllPrayers(),
              QString(), m_settings.offsetApplyAll(),
              [this](bool on) { runUserAction(this, m_settings.setOffsetApplyAll(on), QStringLiteral("[prayer] apply all")); },
              true, true);

    // 2: the adhan alert and its sound.
    group(std::nullopt);
    // This switch stays usable when off, while the two sound rows below follow it and are dimmed.
    toggleRow(QStringLiteral("adhan"), QStringLiteral("notifications_active"), l10n.alertWindowAdhanAlert(), QString(),
              config.adhanAlert,
              flag(&PrayerAlertConfig::adhanAlert),
              true, false);
    {
        // The value sits inside the trailing box, out of settingRow's sight, so it is entered in
        // the parts by hand.
        auto [chevron, value] = valueChevron(prayerSoundName(l10n, config.adhanSound, arabic));
        RowParts& parts = settingRow(QStringLiteral("sound"), QStringLiteral("campaign"), l10n.alertWindowAdhanSound(),
                                     QString(), chevron,
                                     [this] { fireAndForget(pickAdhan(), QStringLiteral("[prayer] adhan sound")); },
                                     config.adhanAlert);
        parts.value = value;
    }
    // Like "shiftAll", a switch shared by the prayers. pickAdhan reads it when a new sound has
    // been chosen.
    toggleRow(QStringLiteral("soundAll"), QStringLiteral("done_all"),
              l10n.alertWindowApplyAllButFajr(), QString(),
              m_settings.soundApplyAll(),
              [this](bool on) { runUserAction(this, m_settings.setSoundApplyAll(on), QStringLiteral("[prayer] apply all")); },
              config.adhanAlert, true);

    // 3 and 4: the reminders before and after the adhan.
    const auto minutesRows = [&](bool before) {
        const int minutes = before ? config.pre : config.post;
        const int count = before ? config.preCount : config.postCount;
        const QString key = before ? QStringLiteral("pre") : QStringLiteral("post");
        group(std::nullopt);
        const QString beforeName = prayerAlertName(l10n, m_event, friday);
        RowParts& parts = settingRow(
            key, before ? QStringLiteral("history") : QStringLiteral("notification_add"),
            before ? l10n.alertWindowReminderBeforeAdhan() : l10n.alertWindowReminderAfterAdhan(),
            before ? fillIn(l10n.alertWindowSoundApproaching(), {{u"name", beforeName}})
                   : l10n.alertWindowAfterHint(),
            nullptr, {}, true);
        // Returns a changed copy and leaves the captured config alone, so both buttons of a
        // stepper start from the same values.
        const auto withMinutes = [config, before](int value) {
            PrayerAlertConfig next = config;
            (before ? next.pre : next.post) = value;
            return next;
        };
        const auto withCount = [config, before](int value) {
            PrayerAlertConfig next = config;
            (before ? next.preCount : next.postCount) = value;
            return next;
        };
        // From 0 to 60 minutes. A click on minus at 1 stores 0, which switches the reminder off:
        // the label reads as off and the count row below is dimmed.
        QWidget* steps = stepper(minutesLabel(minutes, english, arabic),
                                 minutes >= 1 ? std::function<void()>([=] { edit(withMinutes(minutes - 1)); })
                                              : std::function<void()>(),
                                 minutes < 60 ? std::function<void()>([=] { edit(withMinutes(minutes + 1)); })
                                              : std::function<void()>(),
                                 parts);
        static_cast<QHBoxLayout*>(parts.row->layout())->addWidget(steps, 0, Qt::AlignVCenter);
        // The leads are listed in the order they fire. Before the adhan that is the largest first,
        // so five reminders of 60 minutes start with 300; after it, the smallest comes first.
        RowParts& countParts = settingRow(key + QStringLiteral("Count"), QStringLiteral("repeat"),
                                          l10n.alertWindowHowManyReminders(),
                                          leadList(count, minutes, !before, english, arabic), nullptr, {}, minutes >= 1);
        // The count runs from 1 to 5, and both buttons also need a reminder that is switched on.
        QWidget* countSteps = stepper(QStringLiteral("×") + arabicDigits(count, arabic),
                                      minutes >= 1 && count >= 2 ? std::function<void()>([=] { edit(withCount(count - 1)); })
                                                                 : std::function<void()>(),
                                      minutes >= 1 && count <= 4 ? std::function<void()>([=] { edit(withCount(count + 1)); })
                                                                 : std::function<void()>(),
                                      countParts);
        static_cast<QHBoxLayout*>(countParts.row->layout())->addWidget(countSteps, 0, Qt::AlignVCenter);
    };
    minutesRows(true);
    minutesRows(false);

    // 5: after the adhan.
    group(l10n.alertWindowAfterAdhan());
    toggleRow(QStringLiteral("iqamah"), QStringLiteral("groups"), l10n.alertWindowIqamahCountdown(),
              l10n.alertWindowIqamahHint(),
              config.iqamahCountdown,
              flag(&PrayerAlertConfig::iqamahCountdown),
              true, false);
    {
        // A note appears just while the delay is automatic. Dhuhr has a text of its own about
        // Friday; the other prayers share the general one.
        const QString note = config.iqama != -1 ? QString()
            : m_event == PrayerEvent::dhuhr ? l10n.alertWindowFridayIqamah()
                                            : l10n.alertWindowAutomaticDefault();
        RowParts& parts = settingRow(QStringLiteral("iqamahDelay"), QStringLiteral("timelapse"),
                                     l10n.alertWindowIqamahDelayAfterAdhan(), note, nullptr, {},
                                     config.iqamahCountdown);
        // Whatever a step stores replaces -1, so from the first click on the delay no longer
        // follows the default. The reset row is the way back in this window.
        const auto withDelay = [config](int value) {
            PrayerAlertConfig next = config;
            next.iqama = value;
            return next;
        };
        // From 0 to 60 minutes. A stored 0 is a delay of the user's own, shown as off, and differs
        // from the automatic -1.
        QWidget* steps = stepper(
            minutesLabel(delay, english, arabic),
            config.iqamahCountdown && delay > 0 ? std::function<void()>([=] { edit(withDelay(delay - 1)); })
                                                : std::function<void()>(),
            config.iqamahCountdown && delay < 60 ? std::function<void()>([=] { edit(withDelay(delay + 1)); })
                                                 : std::function<void()>(),
            parts);
        static_cast<QHBoxLayout*>(parts.row->layout())->addWidget(steps, 0, Qt::AlignVCenter);
    }
    // Dimmed together with the iqamah countdown, as are the delay above and the tone below.
    toggleRow(QStringLiteral("alertSound"), QStringLiteral("volume_up"), l10n.alertWindowAlertSound(), QString(),
              config.alertSoundOn,
              flag(&PrayerAlertConfig::alertSoundOn),
              config.iqamahCountdown, false);
    // With the alert sound off the tone row is left out altogether rather than dimmed, and a query
    // for "tone" then finds nothing.
    if (config.alertSoundOn) {
        auto [chevron, value] = valueChevron(prayerSoundName(l10n, config.tone, arabic));
        RowParts& parts = settingRow(QStringLiteral("tone"), QStringLiteral("music_note"), l10n.alertWindowTone(), QString(),
                                     chevron, [this] { fireAndForget(pickTone(), QStringLiteral("[prayer] tone")); },
                                     config.iqamahCountdown);
        parts.value = value;
    }
    // Placed in the same card, but independent of the iqamah countdown and so usable in either
    // state.
    toggleRow(QStringLiteral("endCountdown"), QStringLiteral("hourglass_bottom"),
              l10n.alertWindowPrayerEndCountdown(),
              l10n.alertWindowPrayerEndHint(),
              config.prayerEndCountdown,
              flag(&PrayerAlertConfig::prayerEndCountdown),
              true, false);

    // 6: restore.
    group(std::nullopt);
    settingRow(QStringLiteral("restore"), QStringLiteral("restore"),
               l10n.alertWindowRestoreDefaults(), QString(), nullptr,
               [this] { runUserAction(this, reset(), QStringLiteral("[prayer] reset prayer")); }, true);
    // Takes up the height left over, so the cards stay together at the top of a tall window.
    m_list->addStretch();
}

// Lets the user choose an adhan sound and stores it, for the other prayers as well when that
// switch is on.
QCoro::Task<> PrayerAlertWindow::pickAdhan()
{
    // Taken into locals because the window may be closed while the picker is open. After the first
    // co_await the coroutine uses these and no member of the window.
    PrayerAlertSettings& settings = m_settings;
    const PrayerEvent event = m_event;
    const QString current = settings.config(event).adhanSound;
    QCoro::Task<std::optional<QString>> picking = showPrayerSoundPicker(
        this, current, event, defaultAdhanSound(event),
        [event, current](const AppLocalizations& l10n) { return adhanSoundGroups(l10n, event, current); }, m_pick);
    const std::optional<QString> chosen = co_await std::move(picking);
    // No value means that nothing was chosen, and the settings stay as they are.
    if (!chosen)
        co_return;
    // Read again after the wait: writing back a config from before the picker opened would undo
    // whatever changed in the meantime.
    PrayerAlertConfig next = settings.config(event);
    next.adhanSound = *chosen;
    QCoro::Task<> storing = settings.setConfig(event, next);
    co_await std::move(storing);
    // Checked after this prayer's own sound is stored, so the switch counts as it stands at that
    // moment and not as it stood when the picker opened.
    if (settings.soundApplyAll()) {
        QCoro::Task<> spreading = settings.applySoundToOthers(event, *chosen);
        co_await std::move(spreading);
    }
}

// Works like pickAdhan, with the same locals and the same fresh read after the wait, but the tone
// stays with this prayer and is not passed on to others.
QCoro::Task<> PrayerAlertWindow::pickTone()
{
    PrayerAlertSettings& settings = m_settings;
    const PrayerEvent event = m_event;
    const QString current = settings.config(event).tone;
    QCoro::Task<std::optional<QString>> picking = showPrayerSoundPicker(
        this, current, event, QStringLiteral("haya"),
        [current](const AppLocalizations&) { return toneSoundGroups(current); }, m_pick);
    const std::optional<QString> chosen = co_await std::move(picking);
    if (!chosen)
        co_return;
    PrayerAlertConfig next = settings.config(event);
    next.tone = *chosen;
    QCoro::Task<> storing = settings.setConfig(event, next);
    co_await std::move(storing);
}

// Asks first and restores this one prayer's settings after a yes. The settings and the event are
// taken into locals here too, as the wait for the answer may outlast the window.
QCoro::Task<> PrayerAlertWindow::reset()
{
    PrayerAlertSettings& settings = m_settings;
    const PrayerEvent event = m_event;
    QCoro::Task<bool> asking = confirmPrayerSetting(this, AppLocalizations::of().alertWindowRestore(),
                                                    AppLocalizations::of().alertWindowRestoreQuestion());
    if (!co_await std::move(asking))
        co_return;
    QCoro::Task<> resetting = settings.resetPrayer(event);
    co_await std::move(resetting);
}

QString PrayerAlertWindow::titleText() const { return m_title->text(); }
QString PrayerAlertWindow::rowTitle(const QString& name) const
{
    // An unknown key gives an empty RowParts, so the row queries answer with an empty string, or
    // false, instead of failing. The keys are those given to settingRow, such as "pre" or
    // "preCount".
    const RowParts parts = m_rows.value(name);
    return parts.title ? parts.title->text() : QString();
}
QString PrayerAlertWindow::rowSubtitle(const QString& name) const
{
    const RowParts parts = m_rows.value(name);
    return parts.subtitle ? parts.subtitle->text() : QString();
}
QString PrayerAlertWindow::rowValue(const QString& name) const
{
    const RowParts parts = m_rows.value(name);
    return parts.value ? parts.value->text() : QString();
}
bool PrayerAlertWindow::rowEnabled(const QString& name) const
{
    const RowParts parts = m_rows.value(name);
    // False both for a dimmed row and for one that isn't there.
    return parts.row && parts.row->isEnabled();
}

QCoro::Task<> showPrayerAlertWindow(QWidget* context, std::optional<QDateTime> adhanTime, PrayerEvent event,
                                    PrayerSoundFilePicker pick)
{
    ZorvaDialogOptions options;
    options.maxWidth = kAlertWindowMaxWidth;
    // Captures copies, since the builder is handed on and runs outside this scope. The window
    // works on the shared settings instance.
    ZorvaDialog::Builder builder = [=](ZorvaDialog&) -> QWidget* {
        return new PrayerAlertWindow(event, adhanTime, PrayerAlertSettings::instance(), pick);
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder), options);
    // The dialog's result is dropped, because changes went to the settings as they were made and
    // there is nothing left to save on closing.
    co_await std::move(showing);
}

} // namespace zorva
