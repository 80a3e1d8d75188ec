#include "features/classroom/live/live_classroom_screen.h"

#include "base/async.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/challenge/classroom/classroom_game_host_opener.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/live/live_tasmee_screen.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/feature_unavailable.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_icon_view.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace zorva {
namespace {

constexpr int kLiveRoomIconSize = 22;
constexpr int kLiveRoomChipPaddingH = 12;
constexpr int kLiveRoomChipPaddingV = 6;
constexpr qint64 kLiveRoomMiB = 1024 * 1024;

bool liveRoomArabic() { return !classroomEnglish(); }

QString liveRoomTime(const QDateTime& time) { return formatTasmeeDate(time, liveRoomArabic()); }

// A rounded card around its layout.
class LiveRoomCard : public QWidget {
public:
    explicit LiveRoomCard(QWidget* parent = nullptr) : QWidget(parent)
    {
        column = new QVBoxLayout(this);
        column->setContentsMargins(LiveClassroomScreen::kCardPadding, LiveClassroomScreen::kCardPadding,
                                   LiveClassroomScreen::kCardPadding, LiveClassroomScreen::kCardPadding);
        column->setSpacing(8);
    }
    QVBoxLayout* column;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, LiveClassroomScreen::kCardRadius, scheme.surface, scheme.divider);
    }
};

// One address a student types, always left to right.
class LiveRoomChip : public QWidget {
public:
    LiveRoomChip(const QString& text, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kLiveRoomChipPaddingH, kLiveRoomChipPaddingV, kLiveRoomChipPaddingH, kLiveRoomChipPaddingV);
        ZorvaText* label = content_ui::text(text, ZorvaTextRole::TitleMedium, std::nullopt, this);
        label->setTextDirection(Qt::LeftToRight);
        label->setObjectName(u"liveRoomAddress"_qs);
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, 8, withOpacity(scheme.primary, 0.08), scheme.divider);
    }
};

// One row: a tinted icon, a title over a hint-coloured line, and what stands at its end.
QWidget* liveRoomLine(const QString& icon, const QColor& tint, const QString& title, ZorvaTextRole titleRole,
                      const QString& titleName, const QString& subtitle, QWidget* trailing, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(LiveClassroomScreen::kGap);
    auto* mark = new ZorvaIconView(icon, kLiveRoomIconSize, row);
    mark->setColor(tint);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    auto* texts = new QWidget(row);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    ZorvaText* name = content_ui::text(title, titleRole, std::nullopt, texts);
    name->setObjectName(titleName);
    textColumn->addWidget(name);
    textColumn->addWidget(content_ui::text(subtitle, ZorvaTextRole::BodySmall, ZorvaScheme::of(*parent).hint, texts));
    layout->addWidget(texts, 1);
    if (trailing) {
        trailing->setParent(row);
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace

// The code, the addresses with the port, and when the session ends by itself.
class LiveClassroomScreen::JoinCard : public LiveRoomCard {
public:
    explicit JoinCard(const LiveClassroomService& service, QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomJoinCard"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        column->addWidget(content_ui::text(l10n.liveRoomJoinTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        auto* code = new QLabel(codeText(service.code()), this);
        code->setTextFormat(Qt::PlainText);
        code->setLayoutDirection(Qt::LeftToRight);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont font = scheme.text(ZorvaTextRole::DisplaySmall).font();
        font.setPixelSize(kCodePixelSize);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, kCodeLetterSpacing);
        code->setFont(font);
        QPalette colours = code->palette();
        colours.setColor(QPalette::WindowText, ZorvaEduTheme::goldOn(palette()));
        code->setPalette(colours);
        code->setObjectName(u"liveRoomCode"_qs);
        column->addWidget(code);
        const QStringList addresses = service.addresses();
        if (addresses.isEmpty()) {
            ZorvaText* none = content_ui::text(l10n.liveRoomNoAddress(), ZorvaTextRole::BodyMedium, scheme.error, this);
            none->setObjectName(u"liveRoomNoAddress"_qs);
            column->addWidget(none);
        } else {
            auto* chips = new QWidget(this);
            auto* flow = new ZorvaFlow(8, false, chips);
            const quint16 port = service.port().value_or(kFirewallPort);
            for (const QString& address : addresses)
                flow->addWidget(new LiveRoomChip(address + u":"_qs + QString::number(port), chips));
            column->addWidget(chips);
        }
        if (const std::optional<QDateTime> stops = service.stopsAt()) {
            ZorvaText* until = content_ui::text(fillIn(l10n.liveRoomStopsAt(), {{u"time", liveRoomTime(*stops)}}),
                                                ZorvaTextRole::BodySmall, scheme.hint, this);
            until->setObjectName(u"liveRoomStopsAt"_qs);
            column->addWidget(until);
        }
    }
};

// The messages of the lesson, newest at the bottom; the field and the
// recipient stay in the page, so typing survives the list changing.
class LiveClassroomScreen::ChatPanel : public LiveRoomCard {
public:
    explicit ChatPanel(QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomChat"_qs);
        m_title = content_ui::text(AppLocalizations::of().liveRoomChatTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this);
        column->addWidget(m_title);
        m_list = new ZorvaBodySlot(this);
        column->addWidget(m_list);
    }

    void showMessages(const std::vector<ChatMessage>& messages)
    {
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        m_lines.clear();
        if (messages.empty()) {
            ZorvaText* none = content_ui::text(l10n.liveRoomNothingSaid(), ZorvaTextRole::BodyMedium, scheme.hint);
            none->setObjectName(u"liveRoomNothingSaid"_qs);
            m_list->setBody(none);
            return;
        }
        auto* lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(4);
        for (const ChatMessage& message : messages) {
            // Names and texts come from students' computers: plain spans, never markup.
            auto* line = new ZorvaText(QString(), scheme.text(ZorvaTextRole::BodyMedium), lines);
            line->setObjectName(u"liveRoomChatLine"_qs);
            line->setSpans({{message.senderName + u": "_qs, scheme.text(ZorvaTextRole::LabelLarge)},
                            {message.text, scheme.text(ZorvaTextRole::BodyMedium)},
                            {u"  "_qs + liveRoomTime(message.sentAt()),
                             tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint)}});
            m_lines << line;
            linesColumn->addWidget(line);
        }
        auto* scroll = new QScrollArea;
        scroll->setObjectName(u"liveRoomChatScroll"_qs);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(lines);
        // The card shows through: the list has no ground of its own.
        scroll->viewport()->setAutoFillBackground(false);
        lines->setAutoFillBackground(false);
        scroll->setMaximumHeight(kChatListMaxHeight);
        scroll->setMinimumHeight(std::min(kChatListMaxHeight, lines->sizeHint().height()));
        m_list->setBody(scroll);
        // The newest message on view: to the bottom once the list has its size.
        QPointer<QScrollArea> guard(scroll);
        QTimer::singleShot(0, scroll, [guard] {
            if (guard)
                guard->verticalScrollBar()->setValue(guard->verticalScrollBar()->maximum());
        });
    }

    void addRow(QWidget* row) { column->addWidget(row); }
    const QList<ZorvaText*>& lines() const { return m_lines; }

private:
    ZorvaText* m_title;
    ZorvaBodySlot* m_list;
    QList<ZorvaText*> m_lines;
};

// What the students sent, newest first, and how much of the session's room it takes.
class LiveClassroomScreen::AttachmentsPanel : public LiveRoomCard {
public:
    explicit AttachmentsPanel(const LiveClassroomService& service, QWidget* parent = nullptr) : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomFiles"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        column->addWidget(content_ui::text(l10n.liveRoomFilesTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        ZorvaText* kept = content_ui::text(
            fillIn(l10n.liveRoomFilesKept(),
                   {{u"mb", arabicDigits(service.attachmentBytes() / kLiveRoomMiB, liveRoomArabic())}}),
            ZorvaTextRole::BodySmall, scheme.hint, this);
        kept->setObjectName(u"liveRoomFilesKept"_qs);
        column->addWidget(kept);
        for (const ReceivedAttachment& file : service.attachments()) {
            column->addWidget(liveRoomLine(
                u"description"_qs, scheme.primary, file.fileName, ZorvaTextRole::BodyLarge, u"liveRoomFileName"_qs,
                file.studentName + classroomJoiner() + liveRoomTime(QDateTime::fromMSecsSinceEpoch(file.receivedAt)), nullptr,
                this));
        }
    }
};

// Who holds each roster name this session, and the way to free one.
class LiveClassroomScreen::SeatsPanel : public LiveRoomCard {
public:
    SeatsPanel(LiveClassroomScreen& screen, const std::vector<LiveClassroomSeat>& seats, QWidget* parent = nullptr)
        : LiveRoomCard(parent)
    {
        setObjectName(u"liveRoomSeats"_qs);
        const AppLocalizations& l10n = AppLocalizations::of();
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        column->addWidget(content_ui::text(l10n.liveRoomSeatsTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
        column->addWidget(content_ui::text(l10n.liveRoomSeatsHint(), ZorvaTextRole::BodySmall, scheme.hint, this));
        QPointer<LiveClassroomScreen> page(&screen);
        for (const LiveClassroomSeat& seat : seats) {
            auto* free = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveRoomFreeSeat(), u"person_remove"_qs);
            free->setObjectName(u"liveRoomFreeSeat"_qs);
            free->setAccessibleName(seat.studentName);
            const QString id = seat.studentId;
            connect(free, &QPushButton::clicked, this, [page, id] {
                if (page)
                    fireAndForget(page->freeSeat(id), u"live classroom: free a seat"_qs);
            });
            column->addWidget(liveRoomLine(u"chair"_qs, scheme.primary, seat.studentName, ZorvaTextRole::BodyLarge,
                                           u"liveRoomSeatName"_qs,
                                           fillIn(l10n.liveRoomSeatFrom(), {{u"address", seat.peer}}), free, this));
        }
    }
};

LiveClassroomOpeners liveClassroomOpeners()
{
    LiveClassroomOpeners openers;
    openers.queuePanel = [](LiveClassroomService& service, QWidget* parent) -> QWidget* {
        return new TasmeeQueuePanel(service, parent);
    };
    openers.gameHost = [](QWidget* context, LiveClassroomService& service) -> QCoro::Task<> {
        return openClassroomGameHost(context, service.game());
    };
    return openers;
}

QCoro::Task<void> openLiveClassroom(QWidget* context, ProfileManager& profiles)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new LiveClassroomScreen(profiles, Clock::system(), LanServerOptions{}, {}, liveClassroomOpeners());
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"classroom-live"_qs);
    co_await std::move(shown);
}

LiveClassroomScreen::LiveClassroomScreen(ProfileManager& profiles, Clock& clock, LanServerOptions options,
                                         LiveClassroomService::IdentitySource identity, LiveClassroomOpeners openers,
                                         QWidget* parent)
    : ZorvaThemedWidget(parent), m_openers(std::move(openers))
{
    m_service = std::make_unique<LiveClassroomService>(profiles, clock, options, std::move(identity));
    const AppLocalizations& l10n = AppLocalizations::of();
    ZorvaBodySlot* slot = content_ui::pageWithBar(this, l10n.classroomLiveTitle());

    if (auto* back = findChild<QAbstractButton*>(u"pageBack"_qs)) {
        // A running session is not ended by a stray click: the teacher is asked.
        disconnect(back, &QAbstractButton::clicked, this, nullptr);
        connect(back, &QAbstractButton::clicked, this, [this] { fireAndForget(content_ui::withoutAnswer(leave()), u"live classroom"_qs); });
    }

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(kGap);
    ZorvaText* intro = content_ui::text(l10n.liveRoomIntro(), ZorvaTextRole::BodyMedium, std::nullopt, body);
    m_hints << intro;
    column->addWidget(intro);
    m_top = new ZorvaBodySlot(body);
    column->addWidget(m_top);
    m_errorText = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, body);
    m_errorText->setObjectName(u"liveRoomError"_qs);
    column->addWidget(m_errorText);
    m_sessionButton = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.liveRoomStart(), u"play_arrow"_qs, body);
    m_sessionButton->setObjectName(u"liveRoomSession"_qs);
    connect(m_sessionButton, &QPushButton::clicked, this, [this] { fireAndForget(toggle(), u"live classroom"_qs); });
    column->addWidget(m_sessionButton, 0, Qt::AlignLeading);

    m_running = new QWidget(body);
    auto* running = new QVBoxLayout(m_running);
    running->setContentsMargins(0, 0, 0, 0);
    running->setSpacing(kGap);
    m_gameButton = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.liveRoomGame(), u"sports_esports"_qs, m_running);
    m_gameButton->setObjectName(u"liveRoomGame"_qs);
    connect(m_gameButton, &QPushButton::clicked, this, [this] {
        if (m_openers.gameHost)
            fireAndForget(m_openers.gameHost(this, *m_service), u"live classroom: game"_qs);
        else
            fireAndForget(showFeatureUnavailable(this, AppLocalizations::of().liveRoomGame()), u"live classroom"_qs);
    });
    running->addWidget(m_gameButton, 0, Qt::AlignLeading);
    if (m_openers.queuePanel) {
        m_queuePanel = m_openers.queuePanel(*m_service, m_running);
        if (m_queuePanel)
            running->addWidget(m_queuePanel);
    }

    m_chat = new ChatPanel(m_running);
    auto* sendRow = new QWidget(m_chat);
    auto* flow = new ZorvaFlow(8, false, sendRow);
    auto* recipientBox = new QWidget(sendRow);
    auto* recipientColumn = new QVBoxLayout(recipientBox);
    recipientColumn->setContentsMargins(0, 0, 0, 0);
    recipientColumn->setSpacing(2);
    recipientColumn->addWidget(content_ui::text(l10n.liveRoomTo(), ZorvaTextRole::LabelMedium, std::nullopt, recipientBox));
    m_recipient = new QComboBox(recipientBox);
    m_recipient->setObjectName(u"liveRoomRecipient"_qs);
    m_recipient->setFixedWidth(kRecipientWidth);
    recipientColumn->addWidget(m_recipient);
    flow->addWidget(recipientBox);
    m_chatField = new QLineEdit(sendRow);
    m_chatField->setObjectName(u"liveRoomChatField"_qs);
    m_chatField->setPlaceholderText(l10n.liveRoomWriteMessage());
    m_chatField->setFixedWidth(kMessageFieldWidth);
    connect(m_chatField, &QLineEdit::returnPressed, this, &LiveClassroomScreen::sendChat);
    flow->addWidget(m_chatField);
    auto* send = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), u"send"_qs, sendRow);
    send->setObjectName(u"liveRoomChatSend"_qs);
    send->setToolTip(l10n.liveRoomSend());
    send->setAccessibleName(l10n.liveRoomSend());
    connect(send, &QPushButton::clicked, this, &LiveClassroomScreen::sendChat);
    flow->addWidget(send);
    m_chat->addRow(sendRow);
    m_devices = new ZorvaBodySlot(m_running);
    running->addWidget(m_devices);
    running->addWidget(m_chat);
    m_files = new ZorvaBodySlot(m_running);
    running->addWidget(m_files);
    m_seatSlot = new ZorvaBodySlot(m_running);
    running->addWidget(m_seatSlot);
    m_presence = new ZorvaBodySlot(m_running);
    running->addWidget(m_presence);
    column->addWidget(m_running);

    m_firewall = content_ui::text(
        fillIn(l10n.liveRoomFirewall(), {{u"port", arabicDigits(kFirewallPort, liveRoomArabic())}}),
        ZorvaTextRole::BodySmall, std::nullopt, body);
    m_firewall->setObjectName(u"liveRoomFirewall"_qs);
    m_hints << m_firewall;
    column->addWidget(m_firewall);
    column->addStretch(1);
    slot->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)));

    connect(m_service.get(), &Observable::changed, this, &LiveClassroomScreen::refresh);
    restyle();
}

LiveClassroomScreen::~LiveClassroomScreen()
{
    // The queue panel watches the service: it goes first.
    delete m_queuePanel;
    m_queuePanel = nullptr;
    m_service->stop();
}

QString LiveClassroomScreen::codeText(const std::optional<QString>& code)
{
    bool ok = false;
    const qint64 value = code ? code->trimmed().toLongLong(&ok) : 0;
    const QString digits = QString::number(ok && value > 0 ? value : 0).rightJustified(kCodeDigits, u'0');
    return arabicDigits(digits, liveRoomArabic());
}

QCoro::Task<> LiveClassroomScreen::toggle()
{
    if (m_busy)
        co_return;
    QPointer<LiveClassroomScreen> alive(this);
    m_busy = true;
    m_error.reset();
    refresh();
    try {
        if (m_service->isRunning()) {
            m_service->stop();
        } else {
            QCoro::Task<> starting = m_service->start();
            co_await std::move(starting);
        }
    } catch (const std::exception& failure) {
        if (alive)
            m_error = QString::fromUtf8(failure.what());
    }
    if (!alive)
        co_return;
    m_busy = false;
    refresh();
}

void LiveClassroomScreen::sendChat()
{
    const QString recipient = m_recipient->currentIndex() >= 0 ? m_recipient->currentData().toString() : QString();
    const QString text = m_chatField->text();
    m_chatField->clear();
    if (m_service->isRunning())
        m_service->say(text, recipient);
}

QCoro::Task<> LiveClassroomScreen::freeSeat(QString studentId)
{
    QString name;
    QString address;
    for (const LiveClassroomSeat& seat : m_service->seats())
        if (seat.studentId == studentId) {
            name = seat.studentName;
            address = seat.peer;
        }
    if (name.isEmpty() && address.isEmpty())
        co_return;
    QPointer<LiveClassroomScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking = classroomConfirm(
        this, fillIn(l10n.liveRoomFreeSeatBody(), {{u"name", name}, {u"address", address}}), l10n.liveRoomFreeSeat(),
        l10n.liveRoomFreeSeatTitle());
    const bool yes = co_await std::move(asking);
    if (yes && alive)
        m_service->freeSeat(studentId);
}

QCoro::Task<bool> LiveClassroomScreen::leave()
{
    if (m_leaving)
        co_return false;
    QPointer<LiveClassroomScreen> alive(this);
    if (m_service->isRunning()) {
        m_leaving = true;
        const AppLocalizations& l10n = AppLocalizations::of();
        QCoro::Task<bool> asking =
            classroomConfirm(this, l10n.liveRoomLeaveBody(), l10n.liveRoomEnd(), l10n.liveRoomLeaveTitle());
        const bool yes = co_await std::move(asking);
        if (!alive)
            co_return false;
        m_leaving = false;
        if (!yes)
            co_return false;
    }
    if (ZorvaNavigator* navigator = ZorvaNavigator::of(this))
        navigator->removeRoute(this);
    co_return true;
}

void LiveClassroomScreen::refreshRecipients(const std::vector<ClassroomPresence>& present)
{
    // The chosen student stays chosen while away: messages still go to that id.
    const QString chosen = m_recipient->currentIndex() >= 0 ? m_recipient->currentData().toString() : QString();
    QString chosenName = m_recipient->currentText();
    QSignalBlocker quiet(m_recipient);
    m_recipient->clear();
    m_recipient->addItem(AppLocalizations::of().liveRoomWholeClass(), QString());
    bool seen = chosen.isEmpty();
    for (const ClassroomPresence& entry : present) {
        m_recipient->addItem(entry.studentName, entry.studentId);
        seen = seen || entry.studentId == chosen;
    }
    if (!seen)
        m_recipient->addItem(chosenName, chosen);
    m_recipient->setCurrentIndex(std::max(0, m_recipient->findData(chosen)));
}

void LiveClassroomScreen::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    const bool running = m_service->isRunning();
    const std::vector<ClassroomPresence> present = running ? m_service->presence() : std::vector<ClassroomPresence>{};

    if (running) {
        auto* top = new QWidget;
        auto* topColumn = new QVBoxLayout(top);
        topColumn->setContentsMargins(0, 0, 0, 0);
        topColumn->setSpacing(kGap);
        topColumn->addWidget(new JoinCard(*m_service, top));
        if (m_service->isGuessed()) {
            auto* warning = new LiveRoomCard(top);
            warning->setObjectName(u"liveRoomGuessWarning"_qs);
            auto* row = new QHBoxLayout;
            row->setSpacing(kGap);
            auto* mark = new ZorvaIconView(u"gpp_maybe"_qs, kLiveRoomIconSize, warning);
            mark->setColor(ZorvaEduTheme::amberOn(palette()));
            row->addWidget(mark, 0, Qt::AlignTop);
            row->addWidget(content_ui::text(l10n.liveRoomManyWrongCodes(), ZorvaTextRole::BodyMedium, std::nullopt,
                                            warning),
                           1);
            warning->column->addLayout(row);
            topColumn->addWidget(warning);
        }
        auto* stats = new ZorvaStatStrip(
            {{arabicDigits(qint64(present.size()), liveRoomArabic()), l10n.liveRoomConnected(), scheme.primary},
             {arabicDigits(m_service->received(), liveRoomArabic()), l10n.liveRoomReceived(),
              ZorvaEduTheme::successOn(palette())}},
            std::nullopt, top);
        stats->setObjectName(u"liveRoomStats"_qs);
        topColumn->addWidget(stats);
        m_top->setBody(top);
    } else {
        m_top->setBody(nullptr);
    }

    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.error));
    m_errorText->setVisible(m_error.has_value());
    m_sessionButton->setText(running ? l10n.liveRoomEnd() : l10n.liveRoomStart());
    m_sessionButton->setIconName(running ? u"stop"_qs : u"play_arrow"_qs);
    m_sessionButton->setEnabled(!m_busy);

    m_running->setVisible(running);
    if (!running)
        return;
    m_chat->showMessages(m_service->messages());
    refreshRecipients(present);
    m_files->setBody(m_service->attachments().empty() ? nullptr : new AttachmentsPanel(*m_service));
    const std::vector<LiveClassroomSeat> seats = m_service->seats();
    m_seatSlot->setBody(seats.empty() ? nullptr : new SeatsPanel(*this, seats));
    const std::vector<LiveClassroomNewDevice> devices = m_service->newDevices();
    if (devices.empty()) {
        m_devices->setBody(nullptr);
    } else {
        std::vector<ClassroomDeviceRow> rows;
        for (const LiveClassroomNewDevice& device : devices)
            rows.push_back({device.studentId, device.studentName, device.publicKeyHex, device.signer});
        LiveClassroomService* service = m_service.get();
        QPointer<LiveClassroomService> guard(service);
        ClassroomDevicesPanel::Answer answer = [guard](ClassroomDeviceRow row, bool trusted) -> QCoro::Task<> {
            if (!guard)
                co_return;
            QCoro::Task<> answering = trusted ? guard->trustDevice(row.studentId, row.publicKeyHex)
                                              : guard->refuseDevice(row.studentId, row.publicKeyHex);
            co_await std::move(answering);
        };
        m_devices->setBody(new ClassroomDevicesPanel(std::move(rows), std::move(answer)));
    }

    // Nobody has joined only while no name is taken either: a student who joined
    // and went quiet still holds a seat above.
    if (present.empty() && !seats.empty()) {
        m_presence->setBody(nullptr);
        return;
    }
    if (present.empty()) {
        m_presence->setBody(new ClassroomEmptyState(l10n.liveRoomNobodyHint(), u"devices"_qs, l10n.liveRoomNobodyTitle()));
        return;
    }
    auto* tiles = new QWidget;
    auto* tileColumn = new QVBoxLayout(tiles);
    tileColumn->setContentsMargins(0, 0, 0, 0);
    tileColumn->setSpacing(8);
    for (const ClassroomPresence& entry : present) {
        auto* card = new LiveRoomCard(tiles);
        card->setObjectName(u"liveRoomPresence"_qs);
        const bool submitted = entry.submittedAtMillis > 0;
        ZorvaText* state = content_ui::text(
            submitted ? fillIn(l10n.liveRoomSubmitted(),
                               {{u"time", liveRoomTime(QDateTime::fromMSecsSinceEpoch(entry.submittedAtMillis))}})
                      : l10n.liveRoomConnected(),
            ZorvaTextRole::BodySmall, scheme.hint);
        state->setObjectName(u"liveRoomPresenceState"_qs);
        card->column->addWidget(liveRoomLine(submitted ? u"check_circle"_qs : u"radio_button_checked"_qs,
                                             submitted ? ZorvaEduTheme::successOn(palette()) : scheme.primary,
                                             entry.studentName, ZorvaTextRole::TitleMedium, u"liveRoomPresenceName"_qs,
                                             entry.machineName, state, card));
        tileColumn->addWidget(card);
    }
    m_presence->setBody(tiles);
}

void LiveClassroomScreen::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    for (ZorvaText* hint : m_hints)
        hint->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.hint));
    m_firewall->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    refresh();
}

} // namespace zorva
