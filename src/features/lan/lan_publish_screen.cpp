#include "features/lan/lan_publish_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/content_status/content_ui.h"
#include "features/lan/lan_update_release.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "platform/firewall_rule.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/peer_text.h"
#include "widgets/copy_text.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_close_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_rounded_box.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QNetworkInterface>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zorva {

namespace {

using content_ui::text;

QCoro::Task<QStringList> lanPublishPackPicker(QWidget* context)
{
    const QString filter = AppLocalizations::of().lanPackFilter() + QStringLiteral(" (*.zorvapack)");
    co_return chooseOpenFiles(context, FileKind::documents, filter);
}

QString lanPublishAddUpdateLabel(LanSystem system)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (system) {
    case LanSystem::windows: return l10n.lanAddWindowsUpdate();
    case LanSystem::macos: return l10n.lanAddMacUpdate();
    case LanSystem::linuxOs: return l10n.lanAddLinuxUpdate();
    }
    return {};
}

QString lanPublishUpdateForLabel(LanSystem system)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (system) {
    case LanSystem::windows: return l10n.lanUpdateForWindows();
    case LanSystem::macos: return l10n.lanUpdateForMacs();
    case LanSystem::linuxOs: return l10n.lanUpdateForLinux();
    }
    return {};
}

// The installers a release note can name for each system.
QCoro::Task<QStringList> lanPublishUpdatePicker(QWidget* context, LanSystem system)
{
    const QString patterns = system == LanSystem::windows ? QStringLiteral(" (*.msi *.exe)")
                             : system == LanSystem::macos ? QStringLiteral(" (*.zip)")
                                                          : QStringLiteral(" (*.tar.gz)");
    const QString file =
        chooseOpenFile(context, FileKind::documents, lanPublishAddUpdateLabel(system) + patterns);
    co_return file.isEmpty() ? QStringList() : QStringList{file};
}

// Digits in the interface language's form.
QString lanPublishDigits(const QString& text)
{
    return content_ui::english() ? text : shapeArabicDigits(text);
}

// One published file: its kind, its name and, for an update, whom it is for.
QWidget* lanPublishItemTile(const LanItem& item, std::function<void()> remove)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* tile = new QWidget;
    tile->setObjectName(u"lanItemTile"_qs);
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 4, 0, 4);
    row->addWidget(new ZorvaIconView(item.kind == LanItemKind::pack ? u"inventory_2"_qs : u"system_update"_qs, 24));
    auto* texts = new QVBoxLayout;
    ZorvaText* name = text(item.name, ZorvaTextRole::BodyLarge);
    name->setMaxLines(1);
    name->setOverflow(ZorvaTextOverflow::Ellipsis);
    texts->addWidget(name);
    if (item.kind == LanItemKind::appUpdate)
        texts->addWidget(text(lanPublishUpdateForLabel(item.system.value_or(LanSystem::windows)),
                              ZorvaTextRole::BodySmall));
    row->addLayout(texts, 1);
    auto* close = new ZorvaCloseButton;
    close->setObjectName(u"lanRemoveItem"_qs);
    close->setAccessibleName(l10n.lanRemoveItem());
    close->setToolTip(l10n.lanRemoveItem());
    QObject::connect(close, &QAbstractButton::clicked, tile, std::move(remove));
    row->addWidget(close);
    return tile;
}

} // namespace

// One receiver's progress on one file, redrawn in place as reports come in.
class LanReceiverTile : public QWidget {
public:
    LanReceiverTile()
    {
        setObjectName(u"lanReceiverTile"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        auto* row = new QHBoxLayout;
        m_name = text(QString(), ZorvaTextRole::BodyLarge);
        m_name->setObjectName(u"lanReceiverName"_qs);
        m_name->setMaxLines(1);
        m_name->setOverflow(ZorvaTextOverflow::Ellipsis);
        row->addWidget(m_name, 1);
        m_status = text(QString(), ZorvaTextRole::LabelLarge);
        m_status->setObjectName(u"lanReceiverStatus"_qs);
        row->addWidget(m_status);
        column->addLayout(row);
        m_bar = new QProgressBar;
        m_bar->setTextVisible(false);
        m_bar->setRange(0, 1000);
        column->addWidget(m_bar);
    }

    void follow(const LanClientProgress& entry)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        // The name is the receiver's own: drawn as it is, whatever direction marks it carries.
        const QString name = isolatedPeerText(entry.clientName);
        if (m_name->text() != name)
            m_name->setText(name);
        const bool connected = entry.status == u"connected";
        const QString status = entry.status == u"installing" ? l10n.lanStatusInstalling()
                               : entry.status == u"done"     ? l10n.lanStatusDone()
                               : entry.status == u"sent"     ? l10n.lanStatusSent()
                               : entry.status == u"failed"   ? l10n.lanStatusFailed()
                               : connected                   ? l10n.lanStatusConnected()
                                                             : l10n.lanStatusDownloading();
        if (m_status->text() != status)
            m_status->setText(status);
        // A computer that has only read the list has nothing under way.
        m_bar->setVisible(!connected);
        m_bar->setValue(lanProgressPermille(entry.bytesDone, entry.bytesTotal));
    }

private:
    ZorvaText* m_name = nullptr;
    ZorvaText* m_status = nullptr;
    QProgressBar* m_bar = nullptr;
};

namespace {
} // namespace

QCoro::Task<void> openLanPublish(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    // Made before the await: GCC has destroyed temporaries of an awaited full-expression twice.
    auto* screen = new LanPublishScreen(Clock::system());
    co_await navigator->pushAndWait(screen, u"lan-publish"_qs);
}

LanPublishScreen::LanPublishScreen(Clock& clock, LanPublishOptions options, LanPublishPickers pickers,
                                   QWidget* parent)
    : ZorvaThemedWidget(parent), m_clock(clock), m_service(clock, std::move(options)), m_pickers(std::move(pickers))
{
    if (!m_pickers.packs)
        m_pickers.packs = &lanPublishPackPicker;
    if (!m_pickers.update)
        m_pickers.update = &lanPublishUpdatePicker;
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, l10n.lanPublishTitle());

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);

    // Setup: what to publish.
    m_setup = new QWidget(body);
    auto* setup = new QVBoxLayout(m_setup);
    setup->setContentsMargins(0, 0, 0, 0);
    setup->setSpacing(kGap);
    ZorvaText* hint = text(l10n.lanPublishHint(), ZorvaTextRole::BodyMedium);
    m_hints << hint;
    setup->addWidget(hint);
    auto* buttons = new QWidget;
    auto* flow = new ZorvaFlow(8, false, buttons);
    m_addPack = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.lanAddPack(), u"inventory_2"_qs);
    m_addWindows = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.lanAddWindowsUpdate(), u"system_update"_qs);
    m_addMac = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.lanAddMacUpdate(), u"system_update"_qs);
    m_addLinux = new ZorvaButton(ZorvaButton::Kind::Tonal, l10n.lanAddLinuxUpdate(), u"system_update"_qs);
    for (ZorvaButton* button : {m_addPack, m_addWindows, m_addMac, m_addLinux})
        flow->addWidget(button);
    setup->addWidget(buttons);
    m_busyBar = new QProgressBar;
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    setup->addWidget(m_busyBar);
    m_itemList = new QVBoxLayout;
    setup->addLayout(m_itemList);
    m_noItems = text(l10n.lanNoFiles(), ZorvaTextRole::BodyMedium);
    setup->addWidget(m_noItems);
    m_start = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.lanStartPublishing(), u"wifi_tethering"_qs);
    m_start->setObjectName(u"lanStartPublishing"_qs);
    setup->addWidget(m_start, 0, Qt::AlignLeading);
    column->addWidget(m_setup);

    // Running: what the students need, and who is receiving.
    m_running = new QWidget(body);
    auto* running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(kGap);
    running->addWidget(text(l10n.lanPairingCode(), ZorvaTextRole::TitleMedium), 0, Qt::AlignHCenter);
    m_code = new QLabel;
    m_code->setObjectName(u"lanPairingCode"_qs);
    m_code->setLayoutDirection(Qt::LeftToRight);
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    running->addWidget(m_code, 0, Qt::AlignHCenter);
    running->addWidget(text(l10n.lanThisAddress(), ZorvaTextRole::TitleSmall));
    m_addresses = new QWidget;
    new ZorvaFlow(8, false, m_addresses);
    running->addWidget(m_addresses);
    m_port = text(QString(), ZorvaTextRole::BodyMedium);
    running->addWidget(m_port);
    m_timeLeft = text(QString(), ZorvaTextRole::BodyMedium);
    m_hints << m_timeLeft;
    running->addWidget(m_timeLeft);
    // The firewall hint and its command stand apart from the figures above.
    auto* firewall = new ZorvaRoundedBox(kBoxRadius, [](const QPalette& colours) {
        return withOpacity(ZorvaScheme(colours).primary, kFirewallTint);
    });
    firewall->setObjectName(u"lanFirewallBox"_qs);
    auto* firewallColumn = new QVBoxLayout(firewall);
    firewallColumn->setContentsMargins(kGap, kGap, kGap, kGap);
    firewallColumn->addWidget(text(l10n.lanPublishFirewallHintForHost(), ZorvaTextRole::BodySmall));
    m_command = new ZorvaSelectableText;
    m_command->setObjectName(u"lanFirewallCommand"_qs);
    m_command->setTextDirection(Qt::LeftToRight);
    firewallColumn->addWidget(m_command);
    auto* copy = new ZorvaButton(ZorvaButton::Kind::Text, l10n.lanCopyCommand(), u"content_copy"_qs);
    connect(copy, &QPushButton::clicked, this, [this] {
        SystemClipboard::write(FirewallRule::commandFor());
        content_ui::notice(this, AppLocalizations::of().lanCommandCopied());
    });
    firewallColumn->addWidget(copy, 0, Qt::AlignLeading);
    running->addWidget(firewall);
    m_guessWarning = new ZorvaRoundedBox(kBoxRadius, [](const QPalette& colours) {
        QColor tint = ZorvaEduTheme::amberOn(colours);
        tint.setAlphaF(0.16);
        return tint;
    });
    m_guessWarning->setObjectName(u"lanGuessWarning"_qs);
    auto* warning = new QHBoxLayout(m_guessWarning);
    warning->setContentsMargins(kGap, kGap, kGap, kGap);
    m_guessIcon = new ZorvaIconView(u"gpp_maybe"_qs, 24);
    warning->addWidget(m_guessIcon, 0, Qt::AlignTop);
    m_guessText = text(l10n.lanManyWrongCodes(), ZorvaTextRole::BodyMedium);
    m_guessText->setObjectName(u"lanGuessWarningText"_qs);
    warning->addWidget(m_guessText, 1);
    m_guessWarning->setVisible(false);
    running->addWidget(m_guessWarning);
    running->addWidget(text(l10n.lanConnectedDevices(), ZorvaTextRole::TitleSmall));
    m_receiverList = new QVBoxLayout;
    running->addLayout(m_receiverList);
    m_receiverTiles.setLayout(m_receiverList);
    m_noReceivers = text(l10n.lanNoDeviceYet(), ZorvaTextRole::BodyMedium);
    running->addWidget(m_noReceivers);
    m_stop = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.lanStopPublishing(), u"stop_circle"_qs);
    m_stop->setObjectName(u"lanStopPublishing"_qs);
    running->addWidget(m_stop, 0, Qt::AlignLeading);
    column->addWidget(m_running);
    column->addStretch(1);

    slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)));

    connect(m_addPack, &QPushButton::clicked, this,
            [this] { fireAndForget(pickPacks(), u"lan publish: add a pack"_qs); });
    connect(m_addWindows, &QPushButton::clicked, this,
            [this] { fireAndForget(pickUpdate(LanSystem::windows), u"lan publish: add an update"_qs); });
    connect(m_addMac, &QPushButton::clicked, this,
            [this] { fireAndForget(pickUpdate(LanSystem::macos), u"lan publish: add an update"_qs); });
    connect(m_addLinux, &QPushButton::clicked, this,
            [this] { fireAndForget(pickUpdate(LanSystem::linuxOs), u"lan publish: add an update"_qs); });
    connect(m_start, &QPushButton::clicked, this, [this] { fireAndForget(startSession(), u"lan publish"_qs); });
    connect(m_stop, &QPushButton::clicked, this, [this] { m_service.stopNow(); });
    connect(&m_service, &Observable::changed, this, &LanPublishScreen::refresh);
    refresh();
    restyle();
}

LanPublishScreen::~LanPublishScreen()
{
    m_service.stopNow();
}

ZorvaButton* LanPublishScreen::addUpdateButton(LanSystem system) const
{
    switch (system) {
    case LanSystem::windows: return m_addWindows;
    case LanSystem::macos: return m_addMac;
    case LanSystem::linuxOs: return m_addLinux;
    }
    return nullptr;
}

QList<QWidget*> LanPublishScreen::receiverTiles() const
{
    QList<QWidget*> tiles;
    for (LanReceiverTile* tile : m_receiverTiles.inOrder())
        tiles << tile;
    return tiles;
}

QString LanPublishScreen::formatRemaining(const QDateTime& now, const QDateTime& stopsAt)
{
    const qint64 seconds = std::max<qint64>(0, now.secsTo(stopsAt));
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QCoro::Task<> LanPublishScreen::pickPacks()
{
    QPointer<LanPublishScreen> self = this;
    QCoro::Task<QStringList> picking = m_pickers.packs(this);
    const QStringList files = co_await std::move(picking);
    if (!self || files.isEmpty())
        co_return;
    QCoro::Task<> adding = self->addFiles(files, LanItemKind::pack, std::nullopt);
    co_await std::move(adding);
}

QCoro::Task<> LanPublishScreen::pickUpdate(LanSystem system)
{
    QPointer<LanPublishScreen> self = this;
    QCoro::Task<QStringList> picking = m_pickers.update(this, system);
    const QStringList files = co_await std::move(picking);
    if (!self || files.isEmpty())
        co_return;
    QCoro::Task<> adding = self->addFiles(files.mid(0, 1), LanItemKind::appUpdate, system);
    co_await std::move(adding);
}

QCoro::Task<> LanPublishScreen::addFiles(QStringList files, LanItemKind kind, std::optional<LanSystem> system)
{
    QPointer<LanPublishScreen> self = this;
    m_busy = true;
    refresh();
    for (const QString& file : files) {
        std::optional<LanItem> item;
        try {
            QCoro::Task<LanItem> hashing = LanItem::fromFile(file, kind, system);
            item = co_await std::move(hashing);
        } catch (const std::exception& error) {
            qDebug().noquote() << "lan publish: cannot read" << file << error.what();
            if (self)
                content_ui::notice(self, fillIn(AppLocalizations::of().lanFileUnreadable(),
                                                {{u"name", QFileInfo(file).fileName()}}));
            break;
        }
        if (!self)
            co_return;
        // An update goes out only with the signed release note that names it.
        if (kind == LanItemKind::appUpdate) {
            try {
                lanAttachRelease(*item, m_service.verificationKey());
            } catch (const LanUpdateRefused& refused) {
                content_ui::notice(this, refused.message());
                break;
            }
        }
        // Items are frozen while a session runs: the service ignores it then.
        m_service.addItem(std::move(*item));
    }
    if (!self)
        co_return;
    m_busy = false;
    refresh();
}

QCoro::Task<> LanPublishScreen::startSession()
{
    QPointer<LanPublishScreen> self = this;
    try {
        QCoro::Task<> starting = m_service.start();
        co_await std::move(starting);
    } catch (const std::exception& error) {
        qDebug().noquote() << "lan publish: the session did not start:" << error.what();
        if (self)
            content_ui::notice(self, fillIn(AppLocalizations::of().lanStartFailed(),
                                            {{u"reason", QString::fromLocal8Bit(error.what())}}));
    }
}

void LanPublishScreen::refresh()
{
    const bool running = m_service.isRunning();
    const bool entered = running && !m_shownRunning;
    m_shownRunning = running;
    m_setup->setVisible(!running);
    m_running->setVisible(running);
    for (ZorvaButton* button : {m_addPack, m_addWindows, m_addMac, m_addLinux})
        button->setEnabled(!m_busy);
    m_busyBar->setVisible(m_busy);
    m_start->setEnabled(!m_service.items().isEmpty());
    if (m_service.items() != m_shownItems)
        fillItems();
    if (!running) {
        m_tick.stop();
        m_drawReceivers.cancel();
        drawReceivers();
        return;
    }
    m_code->setText(lanPublishDigits(m_service.code().value_or(QString())));
    m_port->setText(lanPublishDigits(
        fillIn(AppLocalizations::of().lanPortLine(),
               {{u"port", QString::number(m_service.port().value_or(LanServerOptions::kPort))}})));
    showTimeLeft();
    // The time left counts down on the screen's clock, between the receivers' reports too.
    if (m_service.stopsAt() && !m_tick.isActive())
        m_tick.startPeriodic(m_clock, kTickInterval, [this] { showTimeLeft(); });
    const AppLocalizations& l10n = AppLocalizations::of();
    if (m_service.isGuessed())
        m_guessText->setText(l10n.lanManyWrongCodes());
    else if (m_service.lockedOut())
        m_guessText->setText(fillIn(l10n.lanDeviceLockedOut(), {{u"address", isolatedPeerText(*m_service.lockedOut())}}));
    m_guessWarning->setVisible(m_service.isGuessed() || m_service.lockedOut().has_value());
    if (entered) {
        fillAddresses();
        m_drawReceivers.runNow();
    } else {
        // Each report notifies: the tiles follow a few times a second at most.
        m_drawReceivers.request();
    }
}

void LanPublishScreen::showTimeLeft()
{
    const std::optional<QDateTime>& stopsAt = m_service.stopsAt();
    m_timeLeft->setVisible(stopsAt.has_value());
    if (!stopsAt)
        return;
    const QString shown = lanPublishDigits(
        fillIn(AppLocalizations::of().lanTimeLeft(), {{u"time", formatRemaining(m_clock.now(), *stopsAt)}}));
    if (m_timeLeft->text() != shown)
        m_timeLeft->setText(shown);
}

void LanPublishScreen::fillItems()
{
    m_shownItems = m_service.items();
    clearLayout(m_itemList, LayoutWidgets::hideThenDeleteLater);
    for (const LanItem& item : m_service.items()) {
        const QString id = item.id;
        m_itemList->addWidget(lanPublishItemTile(item, [this, id] { m_service.removeItem(id); }));
    }
    m_noItems->setVisible(m_service.items().isEmpty());
}

void LanPublishScreen::drawReceivers()
{
    const QList<LanClientProgress> clients = m_service.clients();
    QStringList keys;
    keys.reserve(clients.size());
    for (const LanClientProgress& entry : clients)
        keys << entry.clientId + u'\n' + entry.itemId;
    m_receiverTiles.follow(keys, [](qsizetype) { return new LanReceiverTile; });
    for (qsizetype i = 0; i < clients.size(); ++i)
        m_receiverTiles.at(i)->follow(clients[i]);
    m_noReceivers->setVisible(clients.isEmpty());
}

void LanPublishScreen::fillAddresses()
{
    QLayout* chips = m_addresses->layout();
    clearLayout(chips, LayoutWidgets::hideThenDeleteLater);
    QStringList shown;
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses)
        if (!address.isLoopback() && !address.isLinkLocal())
            shown << address.toString();
    if (shown.isEmpty())
        shown << u"—"_qs;
    for (const QString& address : std::as_const(shown)) {
        // A chip to read out, not to press: addresses are written left to right.
        auto* chip = new ZorvaActionChip(QString(), address, m_addresses);
        chip->setObjectName(u"lanAddressChip"_qs);
        chip->setLayoutDirection(Qt::LeftToRight);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setCursor(Qt::ArrowCursor);
        chip->setAttribute(Qt::WA_TransparentForMouseEvents);
        chips->addWidget(chip);
    }
}

void LanPublishScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.color = scheme.hint;
    for (ZorvaText* text : std::as_const(m_hints))
        text->setTextStyle(hint);
    QFont code = scheme.text(ZorvaTextRole::DisplaySmall).font();
    code.setPixelSize(kCodePixelSize);
    code.setBold(true);
    code.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacing);
    // In the application's window (its style sheet in effect) the font and palette set
    // on the label did not hold and the code came out as body text; a rule of its own
    // does. The font is set after it, for the letter spacing a rule cannot give.
    m_code->setStyleSheet(QStringLiteral("QLabel { font-size: %1px; font-weight: bold; color: %2; }")
                              .arg(kCodePixelSize)
                              .arg(ZorvaEduTheme::emeraldOn(palette()).name()));
    m_code->setFont(code);
    QPalette codeColours = m_code->palette();
    codeColours.setColor(QPalette::WindowText, ZorvaEduTheme::emeraldOn(palette()));
    m_code->setPalette(codeColours);
    m_command->setText(FirewallRule::commandFor(), scheme.text(ZorvaTextRole::BodySmall));
    m_guessIcon->setColor(ZorvaEduTheme::amberOn(palette()));
}

} // namespace zorva
