/*
 * Lays out a tinted card with an icon, a title, a body, a note and two buttons, then keeps it in
 * step with the permission object it is given. The constructor makes the widgets without words,
 * retranslate() fills in texts and colours, and showStatus() decides from the host's texts and the
 * permission status whether the card shows. The permission object's changed signal runs
 * showStatus() again, while the buttons start coroutines that refresh the permission or open the
 * settings. The permission object is held by reference, so it has to outlive the card.
 */
#include "features/notification_center/mac_notifications_card.h"

#include "base/async.h"
#include "base_ui/zorva_card.h"
#include "l10n/app_localizations.h"
#include "platform/mac_notification_access.h"
#include "theme/zorva_edu_theme.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {
constexpr int kBlockedCardRadius = 16;
constexpr int kBlockedIconSize = 28;
constexpr double kBlockedBodyScale = 0.9;
} // namespace

MacNotificationsCard::MacNotificationsCard(MacNotificationAccess& access, QWidget* parent)
    : QWidget(parent), m_access(access)
{
    setObjectName(QStringLiteral("macNotificationsCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 12);
    auto* card = new ZorvaCard({kBlockedCardRadius,
                                [](const QPalette& p) {
                                    // The fill is the outline's own colour at 12 % opacity. Both
                                    // are functions of a palette, so the card's look holds no
                                    // fixed colour.
                                    QColor fill = ZorvaEduTheme::errorOn(p);
                                    fill.setAlphaF(0.12f);
                                    return fill;
                                },
                                [](const QPalette& p) { return ZorvaEduTheme::errorOn(p); }},
                               this);
    outer->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    m_icon = new QLabel(card);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(card);
    m_title->setObjectName(QStringLiteral("notifBlockedTitle"));
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    m_body = new QLabel(card);
    m_body->setObjectName(QStringLiteral("notifBlockedBody"));
    m_body->setWordWrap(true);
    // The body in smaller type, whichever unit the theme's font is given in.
    QFont small = m_body->font();
    // QFont reports -1 for the unit it was not set in, so the sign tells which one to scale: 10 pt
    // becomes 9 pt, 20 px becomes 18 px. The pixel branch keeps at least 1, because QFont refuses
    // a pixel size of zero.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * kBlockedBodyScale);
    else if (small.pixelSize() > 0)
        small.setPixelSize(qMax(1, qRound(small.pixelSize() * kBlockedBodyScale)));
    m_body->setFont(small);
    texts->addWidget(m_body);
    m_note = new QLabel(card);
    m_note->setObjectName(QStringLiteral("notifBlockedNote"));
    m_note->setWordWrap(true);
    m_note->setFont(small);
    // Only openSettings() reveals the note. "Check again" and a status that is no longer a warning
    // hide it.
    m_note->hide();
    texts->addWidget(m_note);
    row->addLayout(texts, 1);
    column->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_checkAgain = new ZorvaButton(ZorvaButton::Kind::Text, QString(), QStringLiteral("refresh"), card);
    m_checkAgain->setObjectName(QStringLiteral("notifBlockedCheckAgain"));
    connect(m_checkAgain, &QPushButton::clicked, this, [this] {
        m_note->hide();
        fireAndForget(m_access.refresh(), QStringLiteral("notifications: permission"));
    });
    buttons->addWidget(m_checkAgain);
    m_openSettings = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), QStringLiteral("settings"), card);
    m_openSettings->setObjectName(QStringLiteral("notifBlockedOpenSettings"));
    connect(m_openSettings, &QPushButton::clicked, this,
            [this] { fireAndForget(openSettings(), QStringLiteral("notifications: settings")); });
    buttons->addWidget(m_openSettings);
    column->addLayout(buttons);

    // Needs all the child pointers set, since retranslate() writes to each label and button.
    retranslate();
    // Connected before the refresh below, so that a change it reports reaches showStatus(). The
    // direct call after it covers the status that is already known.
    connect(&m_access, &Observable::changed, this, &MacNotificationsCard::showStatus);
    showStatus();
    // The user may have changed it since the host last said.
    fireAndForget(m_access.refresh(), QStringLiteral("notifications: permission"));
}

void MacNotificationsCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change counts too, because the icon is a pixmap drawn in one colour and the note
    // carries a palette of its own. Setting the note's palette notifies the note and not this
    // card, so the handler does not call itself.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        retranslate();
}

void MacNotificationsCard::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const std::optional<NotifBlockedTexts> texts = l10n.notifBlockedForHost();
    // Without texts for this host the labels keep what they had. showStatus() tests the same value
    // and hides the card then, so empty labels are not seen.
    if (texts) {
        m_title->setText(texts->title);
        m_body->setText(texts->body);
        m_openSettings->setText(texts->button);
    }
    m_note->setText(l10n.notifBlockedNoSettingsForHost());
    m_checkAgain->setText(l10n.notifBlockedCheckAgainForHost());
    m_icon->setPixmap(ZorvaIcons::pixmap(QStringLiteral("notifications_off"), ZorvaEduTheme::errorOn(palette()), kBlockedIconSize));
    QPalette notePalette = m_note->palette();
    notePalette.setColor(QPalette::WindowText, ZorvaEduTheme::errorOn(palette()));
    m_note->setPalette(notePalette);
}

void MacNotificationsCard::showStatus()
{
    // Both are needed: words that fit this host and a denied permission. Other statuses leave the
    // card hidden.
    m_warning = AppLocalizations::of().notifBlockedForHost().has_value()
                && m_access.status() == MacNotificationStatus::Denied;
    if (!m_warning)
        m_note->hide();
    // Not shown on its own as a window before it has a place.
    if (parentWidget() || !m_warning)
        setVisible(m_warning);
}

QCoro::Task<> MacNotificationsCard::openSettings()
{
    // The card may be deleted while the coroutine waits. m_access is read before the wait, and
    // afterwards the card is reached only through this pointer.
    QPointer<MacNotificationsCard> self(this);
    const bool opened = co_await m_access.openSettings();
    // A desktop without a settings pane for notifications: say so, and what to do instead.
    if (self && !opened)
        self->m_note->show();
}

} // namespace zorva
