/*
 * Shows a ranked list of alerts in a dialog and keeps the display in step with the sound.
 * rebuild() makes the whole content anew from m_alerts and the current playing state; it runs on
 * construction, when the sound starts or stops, and when the palette or language changes. Stop
 * calls back to the owner and the resulting change of `playing` redraws the buttons, while Close
 * dismisses the surrounding dialog. The notice also watches a counter of arrivals and dismisses
 * itself once that differs from the generation it was made for.
 */
#include "features/prayer_alerts/prayer_alert_notice.h"

#include "base_ui/clear_layout.h"
#include "base_ui/zorva_dialog.h"
#include "features/prayer_alerts/prayer_alert_text.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_rule.h"
#include "base_ui/zorva_scroll_area.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {
constexpr int kNoticeIconSize = 48;
constexpr int kNoticePadding = 24;
constexpr int kHeadlineWeight = 800;
constexpr double kBodyLineHeight = 1.6;
} // namespace

// `playing` and `arrivals` are kept as references and must outlive the notice. `alerts` must
// already be ranked, since the first one is shown as the main alert; an empty list leaves the
// notice blank.
PrayerAlertNotice::PrayerAlertNotice(std::vector<PrayerAlert> alerts, ObservableValue<bool>& playing,
                                     std::function<void()> onStop, ObservableValue<int>& arrivals, int generation,
                                     QWidget* parent)
    : QWidget(parent), m_alerts(std::move(alerts)), m_playing(playing), m_onStop(std::move(onStop)),
      m_arrivals(arrivals), m_generation(generation)
{
    setObjectName(QStringLiteral("prayerAlertNotice"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(kNoticePadding, kNoticePadding, kNoticePadding, kNoticePadding);
    m_column->setSpacing(8);
    outer->addWidget(new ZorvaScrollArea(m_content), 1);
    rebuild();

    connect(&m_playing, &Observable::changed, this, &PrayerAlertNotice::followPlaying);
    connect(&m_arrivals, &Observable::changed, this, &PrayerAlertNotice::closeIfReplaced);
    // Alerts that arrived while the sound was starting replace this notice at once.
    if (m_arrivals.value() != m_generation)
        QMetaObject::invokeMethod(this, &PrayerAlertNotice::closeIfReplaced, Qt::QueuedConnection);
}

// Starts from nothing each time, so pointers to earlier labels or buttons are stale afterwards.
void PrayerAlertNotice::rebuild()
{
    if (m_alerts.empty())
        return;
    // Set while widgets are replaced, so that a palette or language event arriving meanwhile does
    // not start a second rebuild inside this one.
    m_building = true;
    // The old widgets are deleted later, not at once: Stop can lead here from within its own
    // clicked signal, and the button must survive until that signal has returned.
    clearLayout(m_column, LayoutWidgets::hideThenDeleteLater);
    m_others.clear();
    // Stays null unless a sound plays, which is how stopButton() tells that there is nothing to
    // stop.
    m_stop = nullptr;
    m_close = nullptr;

    const AppLocalizations& l10n = AppLocalizations::of();
    const QString language = l10n.isEnglish() ? QStringLiteral("en") : QStringLiteral("ar");
    const QPalette pal = palette();
    const ZorvaScheme scheme(pal);
    const PrayerAlert& main = m_alerts.front();
    const bool adhan = main.kind == PrayerAlertKind::adhan;
    const QColor accent = adhan ? ZorvaEduTheme::emeraldOn(pal) : ZorvaEduTheme::goldOn(pal);

    auto* icon = new ZorvaIconView(adhan ? QStringLiteral("mosque") : QStringLiteral("notifications_active"),
                                   kNoticeIconSize);
    icon->setColor(accent);
    m_column->addWidget(icon, 0, Qt::AlignHCenter);

    const PrayerAlertText text = prayerAlertText(l10n, main, language);
    m_title = new ZorvaText(text.title, prayerUiStyle(pal, ZorvaTextRole::HeadlineSmall, accent, kHeadlineWeight));
    m_title->setObjectName(QStringLiteral("prayerAlertNoticeTitle"));
    m_title->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(m_title);
    ZorvaTextStyle bodyStyle = prayerUiStyle(pal, ZorvaTextRole::BodyLarge, scheme.ink);
    bodyStyle.height = kBodyLineHeight;
    m_body = new ZorvaText(text.body, bodyStyle);
    m_body->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(m_body);
    m_clock = new ZorvaText(formatClock(main.time, language), prayerUiStyle(pal, ZorvaTextRole::BodyMedium, scheme.hint));
    m_clock->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(m_clock);

    // Starts at 1 because the front alert is already shown above in large type.
    for (std::size_t i = 1; i < m_alerts.size(); ++i) {
        m_column->addSpacing(4);
        m_column->addWidget(ZorvaRule::horizontal());
        const PrayerAlertText other = prayerAlertText(l10n, m_alerts[i], language);
        auto* otherTitle = new ZorvaText(other.title, prayerUiStyle(pal, ZorvaTextRole::TitleSmall, scheme.ink, 700));
        otherTitle->setAlignment(Qt::AlignHCenter);
        auto* otherBody = new ZorvaText(other.body, prayerUiStyle(pal, ZorvaTextRole::BodySmall, scheme.hint));
        otherBody->setAlignment(Qt::AlignHCenter);
        m_column->addWidget(otherTitle);
        m_column->addWidget(otherBody);
        m_others << otherTitle << otherBody;
    }

    m_buttons = new QWidget;
    auto* bar = new QHBoxLayout(m_buttons);
    bar->setContentsMargins(0, 12, 0, 0);
    bar->addStretch();
    QPushButton* focus = nullptr;
    // While a sound plays, Stop is the filled button and takes the focus, so the keyboard reaches
    // it first; otherwise Close takes that role.
    if (m_playing.value()) {
        m_close = new ZorvaButton(ZorvaButton::Kind::Text, AppLocalizations::of().commonClose());
        m_stop = new ZorvaButton(ZorvaButton::Kind::Filled,
                                 adhan ? AppLocalizations::of().alertNoticeStopAdhan()
                                       : AppLocalizations::of().alertNoticeStopSound(),
                                 QStringLiteral("stop"));
        m_stop->setObjectName(QStringLiteral("prayerAlertNoticeStop"));
        // Only passes the wish on. The notice changes when `playing` does, not on the click.
        connect(m_stop, &QPushButton::clicked, this, [this] {
            if (m_onStop)
                m_onStop();
        });
        bar->addWidget(m_close);
        bar->addWidget(m_stop);
        focus = m_stop;
    } else {
        m_close = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().commonClose());
        bar->addWidget(m_close);
        focus = m_close;
    }
    m_close->setObjectName(QStringLiteral("prayerAlertNoticeClose"));
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Looked up at the time of the click, and null when the notice is not inside a dialog.
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->dismiss();
    });
    bar->addStretch();
    m_column->addWidget(m_buttons);
    // Each rebuild hands over the words in the order shown, the main alert first and then the
    // others. Stopping the sound changes none of them, since button labels are left out.
    QStringList words{m_title->text(), m_body->text(), m_clock->text()};
    words << otherTexts();
    m_region.say(this, words.join(QLatin1Char(' ')));
    // The focus is set from the event loop, after the caller has had the chance to place and show
    // the notice. Another rebuild may have removed the button by then, so a QPointer, which turns
    // null on deletion, is checked first.
    QPointer<QPushButton> focused(focus);
    QMetaObject::invokeMethod(this, [focused] {
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }, Qt::QueuedConnection);
    m_building = false;
}

// A full rebuild, since the buttons, their style and the focus all depend on whether a sound
// plays.
void PrayerAlertNotice::followPlaying()
{
    rebuild();
}

// A notice made for generation 0 stays while the counter reads 0 and goes when it reads 1. It runs
// on each change of the counter and once from the queue when the counter had already moved during
// construction.
void PrayerAlertNotice::closeIfReplaced()
{
    if (m_arrivals.value() == m_generation)
        return;
    // Both routes can reach an already closed dialog, which must not be dismissed twice.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this); dialog && !dialog->isClosed())
        dialog->dismiss();
}

void PrayerAlertNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // m_title is null until the first rebuild, so events during construction are passed over.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) && !m_building && m_title)
        rebuild();
}

// These read the labels themselves, so they give what is on screen, or an empty string when
// nothing was built.
QString PrayerAlertNotice::titleText() const { return m_title ? m_title->text() : QString(); }
QString PrayerAlertNotice::bodyText() const { return m_body ? m_body->text() : QString(); }
QString PrayerAlertNotice::clockText() const { return m_clock ? m_clock->text() : QString(); }

QStringList PrayerAlertNotice::otherTexts() const
{
    // Title and body alternate, so two further alerts give four entries.
    QStringList texts;
    for (const ZorvaText* text : m_others)
        texts << text->text();
    return texts;
}

} // namespace zorva
