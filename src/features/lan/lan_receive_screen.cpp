#include "features/lan/lan_receive_screen.h"

#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/clock.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zorva {

namespace {

using content_ui::text;

QLineEdit* lanReceiveField(const QString& label, const QString& value, bool digits)
{
    auto* field = new QLineEdit(value);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setMaximumWidth(LanReceiveScreen::kFieldWidth);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (digits)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

} // namespace

QCoro::Task<void> openLanReceive(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Opened from a dialog that has closed: the window's own page stack.
    if (!navigator && context)
        navigator = context->window()->findChild<ZorvaNavigator*>();
    if (!navigator)
        co_return;
    ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    if (!root)
        root = handedDown<ContentRoot*>(navigator).value_or(nullptr);
    // Tests hand down where to listen; the application listens on the group.
    const LanDiscoveryOptions discovery = handedDown<LanDiscoveryOptions>(navigator).value_or(LanDiscoveryOptions{});
    // Made before the await: GCC has destroyed temporaries of an awaited full-expression twice.
    auto* screen = new LanReceiveScreen(Clock::system(), root, {}, discovery);
    co_await navigator->pushAndWait(screen, u"lan-receive"_qs);
}

LanReceiveScreen::LanReceiveScreen(Clock& clock, ContentRoot* contentRoot, LanReceiveOptions receive,
                                   LanDiscoveryOptions discovery, QWidget* parent)
    : ZorvaThemedWidget(parent), m_root(contentRoot), m_receiveOptions(std::move(receive)),
      m_listener(std::make_unique<LanListener>(clock, std::move(discovery)))
{
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, l10n.lanReceiveTitle());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    m_hint = text(l10n.lanReceiveHint(), ZorvaTextRole::BodyMedium);
    column->addWidget(m_hint);
    column->addWidget(text(l10n.lanDevicesHeading(), ZorvaTextRole::TitleMedium));
    m_noDevices = text(l10n.lanNoDevices(), ZorvaTextRole::BodyMedium);
    column->addWidget(m_noDevices);
    m_chips = new QWidget;
    new ZorvaFlow(8, false, m_chips);
    column->addWidget(m_chips);
    m_address = lanReceiveField(l10n.lanAddressField(), QString(), false);
    m_port = lanReceiveField(l10n.lanPortField(), QString::number(LanServerOptions::kPort), true);
    m_code = lanReceiveField(l10n.lanCodeField(), QString(), true);
    m_address->setObjectName(u"lanAddress"_qs);
    m_port->setObjectName(u"lanPort"_qs);
    m_code->setObjectName(u"lanCode"_qs);
    for (QLineEdit* field : {m_address, m_port, m_code}) {
        column->addWidget(text(field->placeholderText(), ZorvaTextRole::LabelMedium));
        // The row follows the screen's direction; the field itself is written left to right.
        auto* row = new QHBoxLayout;
        row->addWidget(field, 10);
        row->addStretch(1);
        column->addLayout(row);
    }
    m_connect = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.lanConnect(), u"link"_qs);
    m_connect->setObjectName(u"lanConnect"_qs);
    column->addWidget(m_connect, 0, Qt::AlignLeading);
    m_available = text(l10n.lanAvailableFiles(), ZorvaTextRole::TitleMedium);
    m_available->setVisible(false);
    column->addWidget(m_available);
    m_itemList = new QVBoxLayout;
    column->addLayout(m_itemList);
    column->addStretch(1);
    slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)));

    connect(m_connect, &QPushButton::clicked, this,
            [this] { fireAndForget(connectToTeacher(), u"lan receive: connect"_qs); });
    connect(m_listener.get(), &LanListener::devices, this, &LanReceiveScreen::showDevices);
    try {
        m_listener->start();
    } catch (const LanDiscoveryError& error) {
        // Typing the address still works.
        qDebug().noquote() << "lan receive: not listening for announcements:" << error.what();
    }
    restyle();
}

LanReceiveScreen::~LanReceiveScreen() = default;

LanReceiveService& LanReceiveScreen::service()
{
    if (!m_service)
        m_service = std::make_unique<LanReceiveService>(m_receiveOptions);
    return *m_service;
}

QList<QAbstractButton*> LanReceiveScreen::deviceChips() const
{
    return m_chips->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QWidget*> LanReceiveScreen::itemTiles() const
{
    QList<QWidget*> tiles;
    for (int i = 0; i < m_itemList->count(); ++i)
        if (QWidget* widget = m_itemList->itemAt(i)->widget())
            tiles << widget;
    return tiles;
}

void LanReceiveScreen::showDevices(const QList<DiscoveredDevice>& devices)
{
    clearLayout(m_chips->layout(), LayoutWidgets::hideThenDeleteLater);
    for (const DiscoveredDevice& device : devices) {
        auto* chip = new ZorvaButton(ZorvaButton::Kind::Outlined, device.name, u"computer"_qs, m_chips);
        chip->setObjectName(u"lanDeviceChip"_qs);
        const QString address = device.address;
        const int port = device.port;
        connect(chip, &QPushButton::clicked, this, [this, address, port] {
            m_address->setText(address);
            m_port->setText(QString::number(port));
        });
        m_chips->layout()->addWidget(chip);
    }
    m_noDevices->setVisible(devices.isEmpty());
}

QCoro::Task<> LanReceiveScreen::connectToTeacher()
{
    const QString address = m_address->text().trimmed();
    const QString code = m_code->text().trimmed();
    bool portOk = false;
    const int port = m_port->text().trimmed().toInt(&portOk);
    if (address.isEmpty() || code.isEmpty() || !portOk || m_connecting)
        co_return;
    QPointer<LanReceiveScreen> self = this;
    m_connecting = true;
    m_connect->setEnabled(false);
    m_items.clear();
    m_listed = false;
    m_progress.clear();
    m_errors.clear();
    m_saved.clear();
    fillItems();
    std::optional<QList<LanItem>> offered;
    try {
        QCoro::Task<QList<LanItem>> reading = service().fetchManifest(code, address, port);
        offered = co_await std::move(reading);
    } catch (const LanReceiveException& error) {
        if (self)
            content_ui::notice(self, error.message());
    } catch (const std::exception& error) {
        qDebug().noquote() << "lan receive: the list could not be read:" << error.what();
    }
    if (!self)
        co_return;
    if (offered) {
        m_items = *offered;
        m_listed = true;
    }
    m_connecting = false;
    m_connect->setEnabled(true);
    fillItems();
}

QCoro::Task<> LanReceiveScreen::download(LanItem item)
{
    bool portOk = false;
    const int port = m_port->text().trimmed().toInt(&portOk);
    // One transfer per item: two would write the same partial file.
    if (!portOk || !m_root || m_transferring.contains(item.id))
        co_return;
    QPointer<LanReceiveScreen> self = this;
    const QString id = item.id;
    m_transferring.insert(id);
    m_errors.remove(id);
    fillItems();
    try {
        QCoro::Task<QString> receiving = service().downloadAndInstall(
            m_code->text().trimmed(), *m_root, m_address->text().trimmed(), item,
            [self, id](const LanTransferProgress& progress) {
                if (!self)
                    return;
                self->m_progress[id] = progress;
                self->fillItems();
            },
            port);
        const QString kept = co_await std::move(receiving);
        if (self && !kept.isEmpty())
            m_saved[id] = kept;
    } catch (const LanReceiveException& error) {
        if (self)
            m_errors[id] = error.message();
    } catch (const std::exception& error) {
        qDebug().noquote() << "lan receive: the download of" << id << "failed:" << error.what();
    }
    if (!self)
        co_return;
    m_transferring.remove(id);
    fillItems();
}

void LanReceiveScreen::fillItems()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    clearLayout(m_itemList, LayoutWidgets::hideThenDeleteLater);
    m_available->setVisible(m_listed);
    for (const LanItem& item : std::as_const(m_items)) {
        const std::optional<LanTransferProgress> progress =
            m_progress.contains(item.id) ? std::optional(m_progress.value(item.id)) : std::nullopt;
        const bool done = progress && progress->status == u"done";
        const QString error = m_errors.value(item.id);
        auto* tile = new QWidget;
        tile->setObjectName(u"lanReceivedItem"_qs);
        auto* tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(0, 4, 0, 4);
        auto* row = new QHBoxLayout;
        row->addWidget(
            new ZorvaIconView(item.kind == LanItemKind::pack ? u"inventory_2"_qs : u"system_update"_qs, 24));
        ZorvaText* name = text(item.name, ZorvaTextRole::BodyLarge);
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        row->addWidget(name, 1);
        if (!error.isEmpty() || !done) {
            auto* button = new ZorvaButton(ZorvaButton::Kind::Tonal, error.isEmpty() ? l10n.lanDownload() : l10n.lanRetry(),
                                           error.isEmpty() ? u"download"_qs : u"refresh"_qs);
            button->setObjectName(u"lanDownload"_qs);
            const LanItem copy = item;
            connect(button, &QPushButton::clicked, this,
                    [this, copy] { fireAndForget(download(copy), u"lan receive: download"_qs); });
            row->addWidget(button);
        }
        tileColumn->addLayout(row);
        if (progress && error.isEmpty() && !done) {
            auto* bar = new QProgressBar;
            bar->setTextVisible(false);
            bar->setRange(0, 1000);
            bar->setValue(progress->bytesTotal > 0
                              ? int(std::clamp<qint64>(progress->bytesDone * 1000 / progress->bytesTotal, 0, 1000))
                              : 0);
            tileColumn->addWidget(bar);
            tileColumn->addWidget(text(progress->status == u"installing" ? l10n.lanItemInstalling()
                                                                          : l10n.lanItemDownloading(),
                                       ZorvaTextRole::BodySmall));
        }
        if (!error.isEmpty()) {
            ZorvaText* message = text(error, ZorvaTextRole::BodySmall, ZorvaEduTheme::errorOn(palette()));
            message->setObjectName(u"lanItemError"_qs);
            tileColumn->addWidget(message);
        } else if (done) {
            const QString saved = m_saved.value(item.id);
            ZorvaText* message =
                text(saved.isEmpty() ? l10n.lanItemDone() : fillIn(l10n.lanUpdateSaved(), {{u"path", saved}}),
                     ZorvaTextRole::BodySmall, ZorvaEduTheme::successOn(palette()));
            message->setObjectName(u"lanItemDone"_qs);
            tileColumn->addWidget(message);
        }
        m_itemList->addWidget(tile);
    }
}

void LanReceiveScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.color = scheme.hint;
    m_hint->setTextStyle(hint);
}

} // namespace zorva
