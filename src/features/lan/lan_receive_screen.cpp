/*
 * Lets a student pick or type a teacher's address, read the list of offered files and download
 * them one by one. Picking a device only fills in the address and port; connectToTeacher() and
 * download() use what the fields hold when they run, and share one LanReceiveService. Results are
 * kept by item id, and drawItems() passes them to the tiles, so progress redraws a tile without
 * rebuilding it. Both coroutines can outlive the screen, so after an await they check a QPointer
 * before they touch a member.
 */
#include "features/lan/lan_receive_screen.h"

#include "content/pack_failure_text.h"
#include "base/async.h"
#include "base_ui/clear_layout.h"
#include "base_ui/zorva_scroll_area.h"
#include "content/content_root.h"
#include "features/content_status/content_ui.h"
#include "features/lan/lan_publish_server.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "utils/format_size.h"
#include "utils/peer_text.h"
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
    // The constructor reads this placeholder back for the label above the field, so a change here
    // shows in both places.
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    field->setLayoutDirection(Qt::LeftToRight);
    field->setMaximumWidth(LanReceiveScreen::kFieldWidth);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only a hint to input methods: other characters can still be typed or pasted, which is why
    // typedPort() reports whether it found a number.
    if (digits)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

// The port and pairing code as the student typed them, in either kind of digit;
// the teacher's computer compares the code as ASCII text.
int typedPort(const QLineEdit& field, bool* ok)
{
    // Typed as "٨٠٨٠" with a space after it, the port is read as 8080. An empty or non-numeric
    // text gives 0 and sets *ok to false.
    return westernDigits(field.text().trimmed()).toInt(ok);
}

QString typedCode(const QLineEdit& field)
{
    return westernDigits(field.text().trimmed());
}

} // namespace

// One offered file: its name, its button, and while it transfers its progress,
// then its error or how it ended. Made once per list and redrawn in place.
class LanReceivedItemTile : public QWidget {
public:
    // Builds every part once and leaves open which of them show. The first follow() settles that,
    // so it has to run before the tile is seen; fillItems() sees to it by ending in drawItems().
    LanReceivedItemTile(const LanItem& item, std::optional<QString> refusal) : m_refusal(std::move(refusal))
    {
        setObjectName(u"lanReceivedItem"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 4, 0, 4);
        auto* row = new QHBoxLayout;
        row->addWidget(
            new ZorvaIconView(item.kind == LanItemKind::pack ? u"inventory_2"_qs : u"system_update"_qs, 24));
        // The name is the other computer's: drawn as it is, whatever direction marks it carries.
        ZorvaText* name = text(isolatedPeerText(item.name), ZorvaTextRole::BodyLarge);
        name->setObjectName(u"lanReceivedName"_qs);
        name->setMaxLines(1);
        name->setOverflow(ZorvaTextOverflow::Ellipsis);
        row->addWidget(name, 1);
        m_button = new ZorvaButton(ZorvaButton::Kind::Tonal, AppLocalizations::of().lanDownload(), u"download"_qs);
        m_button->setObjectName(u"lanDownload"_qs);
        row->addWidget(m_button);
        column->addLayout(row);
        const AppLocalizations& l10n = AppLocalizations::of();
        m_size = text(formatFileSize(l10n, !l10n.isEnglish(), item.bytes), ZorvaTextRole::BodySmall);
        m_size->setObjectName(u"lanReceivedSize"_qs);
        column->addWidget(m_size);
        m_bar = new QProgressBar;
        m_bar->setTextVisible(false);
        // Thousandths, the scale of lanProgressPermille(): the bar counts in int, which the byte
        // count of a large file could exceed.
        m_bar->setRange(0, 1000);
        column->addWidget(m_bar);
        m_status = text(QString(), ZorvaTextRole::BodySmall);
        column->addWidget(m_status);
        m_message = text(QString(), ZorvaTextRole::BodySmall);
        column->addWidget(m_message);
    }

    QAbstractButton* button() const { return m_button; }

    // Redraws the tile from the item's whole state, so calls may be repeated or skipped without
    // harm. One message shows at most, chosen in this order: the refusal, the error, the outcome.
    void follow(const std::optional<LanTransferProgress>& progress, const QString& error, bool finalError,
                const std::optional<LanKeptUpdate>& kept)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        const bool done = progress && progress->status == u"done";
        // An update its note does not vouch for is not offered at all, nor again a file refused for what it is.
        m_button->setVisible(!m_refusal && !(finalError && !error.isEmpty()) && (!error.isEmpty() || !done));
        const bool retry = !error.isEmpty();
        if (retry != m_retry) {
            m_retry = retry;
            m_button->setText(retry ? l10n.lanRetry() : l10n.lanDownload());
            m_button->setIconName(retry ? u"refresh"_qs : u"download"_qs);
        }
        // The last progress report outlives a failure, so the error has to be tested too, or the
        // bar would stay beside the error text.
        const bool moving = progress && error.isEmpty() && !done;
        m_bar->setVisible(moving);
        m_status->setVisible(moving);
        if (moving) {
            m_bar->setValue(lanProgressPermille(progress->bytesDone, progress->bytesTotal));
            setText(m_status, progress->status == u"installing" ? l10n.lanItemInstalling() : l10n.lanItemDownloading());
        }
        const QPalette& colours = palette();
        // Colours are looked up on each call and not kept from construction, so a redraw follows
        // the current theme.
        ZorvaTextStyle sizeStyle = ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall);
        sizeStyle.color = ZorvaScheme::of(*this).hint;
        m_size->setTextStyle(sizeStyle);
        if (m_refusal) {
            showMessage(*m_refusal, u"lanItemError"_qs, ZorvaEduTheme::errorOn(colours));
        } else if (!error.isEmpty()) {
            showMessage(error, u"lanItemError"_qs, ZorvaEduTheme::errorOn(colours));
        } else if (done) {
            // A kept update names its version, in Arabic digits unless the interface is English;
            // other files get the plain text.
            showMessage(kept ? fillIn(l10n.lanUpdateKept(), {{u"version", content_ui::english() ? kept->version
                                                                                          : shapeArabicDigits(kept->version)}})
                      : l10n.lanItemDone(),
                 u"lanItemDone"_qs, ZorvaEduTheme::successOn(colours));
        } else {
            // Named only while shown: the error or the outcome it says.
            m_message->setObjectName(QString());
            m_message->setVisible(false);
        }
    }

private:
    static void setText(ZorvaText* label, const QString& value)
    {
        if (label->text() != value)
            label->setText(value);
    }

    void showMessage(const QString& value, const QString& name, const QColor& colour)
    {
        m_message->setObjectName(name);
        ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall);
        style.color = colour;
        m_message->setTextStyle(style);
        setText(m_message, value);
        m_message->setVisible(true);
    }

    // Fixed for the life of the tile. When set, it hides the button for good and wins over any
    // error or outcome.
    std::optional<QString> m_refusal;
    // What the button says now. It starts false to match the download text and icon given in the
    // constructor; out of step, follow() would skip a needed change.
    bool m_retry = false;
    ZorvaButton* m_button = nullptr;
    ZorvaText* m_size = nullptr;
    QProgressBar* m_bar = nullptr;
    ZorvaText* m_status = nullptr;
    ZorvaText* m_message = nullptr;
};

QCoro::Task<void> openLanReceive(QWidget* context)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    // Opened from a dialog that has closed: the window's own page stack.
    if (!navigator && context)
        navigator = context->window()->findChild<ZorvaNavigator*>();
    if (!navigator)
        co_return;
    ContentRoot* root = handedDown<ContentRoot*>(context).value_or(nullptr);
    // When neither place hands down a root, the screen still opens and can list files, but
    // download() returns at once.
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
    m_chipsByKey.setLayout(new ZorvaFlow(8, false, m_chips));
    column->addWidget(m_chips);
    m_address = lanReceiveField(l10n.lanAddressField(), QString(), false);
    // Filled in with the server's default port, so a student who types the address by hand usually
    // has only the code to add.
    m_port = lanReceiveField(l10n.lanPortField(), QString::number(LanServerOptions::kPort), true);
    m_code = lanReceiveField(l10n.lanCodeField(), QString(), true);
    m_address->setObjectName(u"lanAddress"_qs);
    m_port->setObjectName(u"lanPort"_qs);
    m_code->setObjectName(u"lanCode"_qs);
    for (QLineEdit* field : {m_address, m_port, m_code}) {
        column->addWidget(text(field->placeholderText(), ZorvaTextRole::LabelMedium));
        // The row follows the screen's direction; the field itself is written left to right.
        auto* row = new QHBoxLayout;
        // The field takes ten parts of the width to the spacer's one until it reaches its maximum;
        // the spacer then takes the rest.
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

    // Nobody awaits the coroutine started by a click, so connectToTeacher() has to deal with
    // failures and restore the button itself.
    connect(m_connect, &QPushButton::clicked, this,
            [this] { fireAndForget(connectToTeacher(), u"lan receive: connect"_qs); });
    // However often the list changes, it is drawn a few times a second at most.
    connect(m_listener.get(), &LanListener::devices, this, [this] { m_drawDevices.request(); });
    try {
        // The signal is connected before listening starts, so the first announcement cannot be
        // missed.
        m_listener->start();
    } catch (const LanDiscoveryError& error) {
        // Typing the address still works.
        qDebug().noquote() << "lan receive: not listening for announcements:" << error.what();
    }
    restyle();
}

LanReceiveScreen::~LanReceiveScreen()
{
    // What a stopped transfer left can no longer be resumed from here, and is deleted;
    // transfers under way run on to their end.
    LanReceiveService::removeAbandonedParts(m_service ? m_service->paths() : LanPaths(m_receiveOptions.supportDir));
    // release() keeps the unique_ptr from deleting a service whose transfers still run. With none
    // running, the service is destroyed together with the screen.
    if (m_service && m_service->running() > 0)
        m_service.release()->abandon();
}

LanReceiveService& LanReceiveScreen::service()
{
    // Made on first use, so a screen that never connects has none, and the destructor has to allow
    // for that. The options are passed without a move because the destructor reads them as well.
    if (!m_service)
        m_service = std::make_unique<LanReceiveService>(m_receiveOptions);
    return *m_service;
}

QList<QAbstractButton*> LanReceiveScreen::deviceChips() const
{
    return m_chipsByKey.inOrder();
}

QList<QWidget*> LanReceiveScreen::itemTiles() const
{
    // Copied one by one, since a list of tile pointers does not convert to a list of QWidget
    // pointers.
    QList<QWidget*> tiles;
    for (LanReceivedItemTile* tile : m_itemTiles)
        tiles << tile;
    return tiles;
}

void LanReceiveScreen::drawDevices()
{
    const QList<DiscoveredDevice> devices = m_listener->currentDevices();
    QStringList keys;
    for (const DiscoveredDevice& device : devices)
        keys << device.address + u':' + QString::number(device.port);
    m_chipsByKey.follow(keys, [this, &devices](qsizetype i) {
        auto* chip = new ZorvaButton(ZorvaButton::Kind::Outlined, QString(), u"computer"_qs, m_chips);
        chip->setObjectName(u"lanDeviceChip"_qs);
        // The click comes long after this call, when the local device list is gone, so the handler
        // needs its own address and port.
        const QString address = devices[i].address;
        const int port = devices[i].port;
        connect(chip, &QPushButton::clicked, this, [this, address, port] {
            m_address->setText(address);
            m_port->setText(QString::number(port));
        });
        return chip;
    });
    for (qsizetype i = 0; i < devices.size(); ++i) {
        // The name is the announcer's own: drawn as it is, whatever direction marks it carries.
        const QString label = isolatedPeerText(devices[i].name);
        // Chip i is taken for device i, so this depends on the chips standing in the order of the
        // keys.
        QAbstractButton* chip = m_chipsByKey.at(i);
        if (chip->text() != label)
            chip->setText(label);
    }
    m_noDevices->setVisible(devices.isEmpty());
}

QCoro::Task<> LanReceiveScreen::connectToTeacher()
{
    const QString address = m_address->text().trimmed();
    const QString code = typedCode(*m_code);
    bool portOk = false;
    const int port = typedPort(*m_port, &portOk);
    // A second click during a read stops here, before the shared state below is cleared under the
    // first one.
    if (address.isEmpty() || code.isEmpty() || !portOk || m_connecting)
        co_return;
    QPointer<LanReceiveScreen> self = this;
    m_connecting = true;
    m_connect->setBusy(true);
    // Emptied before the read, so no tile of the former teacher can be clicked while the fields
    // name another one. m_transferring is left as it is: a transfer from the former list still
    // runs and must go on blocking its id.
    m_items.clear();
    m_listed = false;
    m_progress.clear();
    m_errors.clear();
    m_finalErrors.clear();
    m_saved.clear();
    fillItems();
    // Tells a failed read from an empty offer: an empty list still shows the heading, with no
    // tiles, while a failure leaves it hidden.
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
    // The screen may have been closed during the read; from here on members are used, so this test
    // has to come first.
    if (!self)
        co_return;
    if (offered) {
        m_items = *offered;
        m_listed = true;
    }
    // Reached after a failure too, so the button can be used again either way.
    m_connecting = false;
    m_connect->setBusy(false);
    fillItems();
}

// The item is taken by value because the coroutine needs it across the await, while a new list may
// replace both m_items and the tile whose click handler holds the other copy.
QCoro::Task<> LanReceiveScreen::download(LanItem item)
{
    bool portOk = false;
    const int port = typedPort(*m_port, &portOk);
    // One transfer per item: two would write the same partial file.
    if (!portOk || !m_root || m_transferring.contains(item.id))
        co_return;
    QPointer<LanReceiveScreen> self = this;
    const QString id = item.id;
    m_transferring.insert(id);
    // The former error goes before the redraw, so a retried tile drops its error text at once.
    m_errors.remove(id);
    m_finalErrors.remove(id);
    drawItems();
    try {
        QCoro::Task<std::optional<LanKeptUpdate>> receiving = service().downloadAndInstall(
            typedCode(*m_code), *m_root, m_address->text().trimmed(), item,
            [self, id](const LanTransferProgress& progress) {
                // Reports go on after the screen has closed, since transfers under way run to
                // their end.
                if (!self)
                    return;
                self->m_progress[id] = progress;
                // Only asks for a redraw, so that frequent reports can share one.
                self->m_drawItems.request();
            },
            port);
        const std::optional<LanKeptUpdate> kept = co_await std::move(receiving);
        if (self && kept)
            m_saved[id] = *kept;
    } catch (const LanReceiveException& error) {
        if (self) {
            // The student sees the reworded text, but whether the refusal is final is judged from
            // the original message.
            m_errors[id] = packFailureText(error.message());
            if (packRefusalIsFinal(error.message()))
                m_finalErrors.insert(id);
        }
    } catch (const std::exception& error) {
        qDebug().noquote() << "lan receive: the download of" << id << "failed:" << error.what();
    }
    if (!self)
        co_return;
    // Done after success and failure alike; if the id stayed, a retry would be turned away at the
    // top of this method.
    m_transferring.remove(id);
    // Drawn at once, so the outcome does not wait for a requested redraw.
    m_drawItems.runNow();
}

void LanReceiveScreen::fillItems()
{
    // A redraw still pending was meant for the old tiles; the call at the end of this method takes
    // its place.
    m_drawItems.cancel();
    clearLayout(m_itemList, LayoutWidgets::hideThenDeleteLater);
    // The old tiles are deleted later, so their pointers are dropped now, before a redraw could
    // reach one.
    m_itemTiles.clear();
    m_available->setVisible(m_listed);
    for (const LanItem& item : std::as_const(m_items)) {
        auto* tile = new LanReceivedItemTile(item, service().refusalOf(item));
        const LanItem copy = item;
        connect(tile->button(), &QAbstractButton::clicked, this,
                [this, copy] { fireAndForget(download(copy), u"lan receive: download"_qs); });
        m_itemList->addWidget(tile);
        m_itemTiles << tile;
    }
    drawItems();
}

void LanReceiveScreen::drawItems()
{
    // Tiles and items are paired by position, which holds because fillItems() makes one tile per
    // item in the same order. An id without an entry in the maps reads as no progress, no error
    // and nothing kept.
    for (qsizetype i = 0; i < m_itemTiles.size() && i < m_items.size(); ++i) {
        const QString& id = m_items[i].id;
        const auto progress = m_progress.constFind(id);
        const auto kept = m_saved.constFind(id);
        m_itemTiles[i]->follow(progress == m_progress.cend() ? std::nullopt : std::optional(*progress),
                               m_errors.value(id), m_finalErrors.contains(id),
                               kept == m_saved.cend() ? std::nullopt : std::optional(*kept));
    }
}

void LanReceiveScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    ZorvaTextStyle hint = scheme.text(ZorvaTextRole::BodyMedium);
    hint.color = scheme.hint;
    // Only the hint is coloured here; the tiles set their own colours in follow().
    m_hint->setTextStyle(hint);
}

} // namespace zorva
