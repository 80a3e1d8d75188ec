/*
 * Takes a student from an address, port and code to a running conversation, in two stages that
 * share one body slot. join() checks the form, builds the client and replaces the form with the
 * chat page for good; enter() then announces the student to the teacher's computer and starts the
 * inbox, trying again on a timer while that is refused. Once the inbox runs, its change signal
 * drives refreshChat(), which rebuilds notices and bubbles from the inbox's lists. The inbox works
 * through the client, so it is made after the client and destroyed before it. The screen's
 * coroutines hold a QPointer to it, because it can close while they wait.
 */
#include "features/classroom/live/classroom_chat_screen.h"

#include "base/async.h"
#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/live/student_lan_dialog.h"
#include "features/classroom/live/student_inbox_service.h"
#include "features/classroom/student_work_store.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_content_bounds.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSysInfo>
#include <QVBoxLayout>

#include <cerrno>
#include <exception>
#include <memory>

namespace zorva {
namespace {

constexpr int kChatPadding = 24;
constexpr int kChatGap = 12;
constexpr int kChatBubblePadding = 12;
constexpr int kChatBubbleRadius = 14;

// Picks the digits and the date form: whatever is not English is treated as Arabic.
bool chatArabic() { return !classroomEnglish(); }

// The line depends on the kind alone; the notice's own text is not shown on this screen. The grade
// case leaves the switch so that its line also serves as the function's final return.
QString chatNoticeText(ClassroomNoticeKind kind)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (kind) {
    case ClassroomNoticeKind::assignment:
        return l10n.liveChatNoticeAssignment();
    case ClassroomNoticeKind::turn:
        return l10n.liveChatNoticeTurn();
    case ClassroomNoticeKind::grade:
        break;
    }
    return l10n.liveChatNoticeGrade();
}

// One message: the student's own at the end side in the primary tint, the
// teacher's at the start side in gold. Names and texts are plain text.
class ChatBubble : public QWidget {
public:
    // Ownership is settled in the initialiser list because the object name, the side chosen in
    // refreshChat() and the tint in paintEvent() all rest on it.
    ChatBubble(const ChatMessage& message, QWidget* parent = nullptr) : QWidget(parent), m_own(!message.fromTeacher)
    {
        setObjectName(m_own ? u"chatBubbleOwn"_qs : u"chatBubbleTeacher"_qs);
        setMaximumWidth(ClassroomChatScreen::kBubbleMaxWidth);
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        auto* column = new QVBoxLayout(this);
        // The vertical margin is 12 / 2 + 2 = 8, against 12 at the sides.
        column->setContentsMargins(kChatBubblePadding, kChatBubblePadding / 2 + 2, kChatBubblePadding,
                                   kChatBubblePadding / 2 + 2);
        column->setSpacing(2);
        column->addWidget(content_ui::text(message.senderName, ZorvaTextRole::LabelMedium, std::nullopt, this));
        ZorvaText* text = content_ui::text(message.text, ZorvaTextRole::BodyMedium, std::nullopt, this);
        text->setObjectName(u"chatBubbleText"_qs);
        column->addWidget(text);
        column->addWidget(content_ui::text(formatTasmeeDate(message.sentAt(), chatArabic()), ZorvaTextRole::BodySmall,
                                           scheme.hint, this));
    }
    bool own() const { return m_own; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The tint is looked up at each paint, unlike the hint colour of the date line, which is
        // fixed when the bubble is built.
        const QColor tint = m_own ? ZorvaScheme::of(*this).primary : ZorvaEduTheme::goldOn(palette());
        content_ui::paintCard(*this, kChatBubbleRadius, withOpacity(tint, 0.14), withOpacity(tint, 0.3));
    }

private:
    bool m_own;
};

// The lines of the newest notices on a gold tint.
class ChatNoticeStrip : public QWidget {
public:
    ChatNoticeStrip(const std::vector<ClassroomNotice>& newestFirst, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"chatNotices"_qs);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(kChatBubblePadding, kChatBubblePadding, kChatBubblePadding, kChatBubblePadding);
        column->setSpacing(4);
        // Relies on the list being newest first: with five notices, indexes 0 to 2 are shown and
        // the two oldest are left out. The explicit size_t is needed because the list size and
        // kNoticeLines have different types.
        const size_t shown = std::min<size_t>(newestFirst.size(), ClassroomChatScreen::kNoticeLines);
        for (size_t i = 0; i < shown; ++i) {
            ZorvaText* line = content_ui::text(chatNoticeText(newestFirst[i].kind), ZorvaTextRole::BodyMedium,
                                               std::nullopt, this);
            line->setObjectName(u"chatNoticeLine"_qs);
            column->addWidget(line);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor gold = ZorvaEduTheme::goldOn(palette());
        content_ui::paintCard(*this, 8, withOpacity(gold, 0.16), withOpacity(gold, 0.4));
    }
};

// Each upload ends in one line for the student.
QString chatAttachmentMessage(const AttachmentAnswer& answer)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (answer.outcome) {
    case AttachmentOutcome::accepted:
        return l10n.liveChatFileAccepted();
    case AttachmentOutcome::tooLarge:
        // The limit it met; a teacher's computer that does not say is taken to mean the file's own.
        switch (answer.limit.value_or(AttachmentLimit::file)) {
        case AttachmentLimit::sessionBytes:
            // The limit is held in bytes and shown in whole megabytes, so 5242880 bytes would read
            // as 5.
            return fillIn(l10n.liveChatSessionBytesFull(),
                          {{u"mb", arabicDigits(classroom_attachments::kMaxSessionBytes / (1024 * 1024), chatArabic())}});
        case AttachmentLimit::sessionFiles:
            return fillIn(l10n.liveChatSessionFilesFull(),
                          {{u"count", arabicDigits(classroom_limits::kMaxSessionFiles, chatArabic())}});
        case AttachmentLimit::storage:
            return l10n.liveChatFileNotStored();
        // Leaves only the inner switch, so the answer that names no limit ends at the same file
        // size message below.
        case AttachmentLimit::file:
            break;
        }
        return fillIn(l10n.liveChatFileTooLarge(),
                      {{u"mb", arabicDigits(classroom_attachments::kMaxFileBytes / (1024 * 1024), chatArabic())}});
    case AttachmentOutcome::wrongType:
        return l10n.liveChatFileWrongType();
    case AttachmentOutcome::nameTooLong:
        return fillIn(l10n.liveChatFileNameTooLong(),
                      {{u"count", arabicDigits(classroom_attachments::kMaxNameLength, chatArabic())}});
    case AttachmentOutcome::unknownStudent:
        break;
    }
    return l10n.liveChatNotOnRoster();
}

} // namespace

// Without a navigator above the context it returns at once and no screen is made. Otherwise the
// new screen goes to the navigator without a parent.
QCoro::Task<void> openClassroomChat(QWidget* context, ProfileManager& profiles)
{
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new ClassroomChatScreen(profiles);
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"classroom-chat"_qs);
    co_await std::move(shown);
}

ClassroomChatScreen::ClassroomChatScreen(ProfileManager& profiles, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles)
{
    // Single shot, so attempts do not overlap: enter() arms it again only after a refusal, and the
    // 2 s are counted from the end of the failed attempt, however long that took.
    m_rejoin.setSingleShot(true);
    m_rejoin.setInterval(kRejoinMs);
    connect(&m_rejoin, &QTimer::timeout, this, [this] { fireAndForget(enter(), u"lesson chat: join"_qs); });
    m_body = content_ui::pageWithBar(this, AppLocalizations::of().liveRoomChatTitle());
    // The form is usable before the student id has been read; until then join() finds an empty id
    // and stops with a message.
    showForm();
    fireAndForget(loadStudentId(), u"lesson chat"_qs);
}

ClassroomChatScreen::~ClassroomChatScreen()
{
    // Stopped first so that no new attempt to join begins while the rest is taken down.
    m_rejoin.stop();
    // The inbox polls through the client: it goes first. What is still under way ends
    // now, while this screen is whole, rather than as its members go.
    m_inbox.reset();
    // There is no client if the student left the screen while still on the form.
    if (m_client)
        m_client->abandonUnderWay();
}

QCoro::Task<> ClassroomChatScreen::loadStudentId()
{
    // Turns null when the screen is destroyed. It is tested after the wait, before any member is
    // touched.
    QPointer<ClassroomChatScreen> alive(this);
    const StudentWorkStore store(m_profiles);
    QCoro::Task<QString> reading = store.studentId();
    const QString id = co_await std::move(reading);
    if (!alive)
        co_return;
    // Set before ready() is emitted, so a listener may call join() straight away. The loaded flag
    // says that the reading is over, not that an id was found: the id can still be empty.
    m_studentId = id;
    m_loaded = true;
    emit ready();
}

// Builds the form in a fresh widget and keeps plain pointers to its fields; the widget owns them,
// and join() clears the pointers when the form is replaced.
void ClassroomChatScreen::showForm()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(kChatPadding, kChatPadding, kChatPadding, kChatPadding);
    column->setSpacing(kChatGap);
    column->addWidget(content_ui::text(l10n.liveChatIntro(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint, body));
    auto* place = new QHBoxLayout;
    place->setSpacing(kChatGap);
    m_address = liveClassroomField(l10n.liveChatAddress(), u"chatAddress"_qs, false, body);
    m_port = liveClassroomField(l10n.liveChatPort(), u"chatPort"_qs, true, body);
    m_port->setText(QString::number(LanServerOptions::kPort));
    place->addWidget(m_address, 3);
    place->addWidget(m_port, 1);
    column->addLayout(place);
    m_code = liveClassroomField(l10n.lanPairingCode(), u"chatCode"_qs, true, body);
    column->addWidget(m_code);
    // Takes all three fields together, so it comes after the last of them is made and after the
    // port has its default.
    liveClassroomFillIn(m_address, m_port, m_code);
    m_formError = content_ui::text(QString(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).error, body);
    m_formError->setObjectName(u"chatFormError"_qs);
    // Hidden until join() has a problem to show.
    m_formError->hide();
    column->addWidget(m_formError);
    m_joinButton = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.liveChatJoin(), u"login"_qs, body);
    m_joinButton->setObjectName(u"chatJoin"_qs);
    connect(m_joinButton, &QPushButton::clicked, this, [this] { fireAndForget(join(), u"lesson chat"_qs); });
    column->addWidget(m_joinButton, 0, Qt::AlignLeading);
    column->addStretch(1);
    m_body->setBody(new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, body)));
}

QCoro::Task<> ClassroomChatScreen::join()
{
    // The busy flag covers an attempt under way; joined() is true from the moment the client
    // exists, even while the teacher's computer still refuses, so a second client is not made.
    if (m_busy || joined())
        co_return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const QString address = m_address->text().trimmed();
    // The address is passed along with the port text, and an empty result stands for a problem
    // with the place as a whole, hence the message about the address.
    const std::optional<quint16> port = liveClassroomPort(address, m_port->text());
    // One problem is shown at a time, the address before the missing student id.
    if (!port)
        m_error = l10n.liveChatBadAddress();
    else if (m_studentId.isEmpty())
        m_error = l10n.classroomImportTeacherFirst();
    else
        m_error.reset();
    if (m_error) {
        m_formError->setText(*m_error);
        m_formError->show();
        co_return;
    }
    // Set before showChat(), so that the first drawing of the chat already has the attach button
    // disabled.
    m_busy = true;
    // From here joined() is true, which refreshChat() needs before it draws anything.
    m_client = std::make_unique<LiveClassroomClient>(address, *port, m_code->text().trimmed());
    // The form does not come back: leaving the screen is the way to try other values.
    m_address = m_port = m_code = nullptr;
    m_formError = nullptr;
    m_joinButton = nullptr;
    // Comes after the form's pointers are cleared, so the field accessors return null once the
    // form is replaced.
    showChat();
    QPointer<ClassroomChatScreen> alive(this);
    QCoro::Task<> entering = enter();
    co_await std::move(entering);
    if (alive) {
        // Cleared after the first attempt whether it was taken or refused. Later attempts come
        // from the timer and leave the flag alone; until one succeeds, the missing inbox keeps
        // attaching off.
        m_busy = false;
        refreshChat();
    }
}

// Joins the lesson, then polls; a refused join is shown and tried again every
// 2 s, as the poller would, until the teacher's computer takes it.
QCoro::Task<> ClassroomChatScreen::enter()
{
    // An inbox means the lesson has been entered, so a further call does nothing.
    if (m_inbox || !m_client)
        co_return;
    QPointer<ClassroomChatScreen> alive(this);
    // Read again on each attempt, so a profile changed between two attempts is used. Without an
    // active profile the name is empty.
    const std::optional<ProfileModel> active = m_profiles.activeProfile();
    const QString name = active ? ProfileDisplayName::displayName(*active, AppLocalizations::of()) : QString();
    // Carries the result out of the try block, so one check of the screen's life serves both the
    // success and the failure path.
    bool entered = false;
    try {
        QCoro::Task<> joining = m_client->join(m_studentId, name, QSysInfo::machineHostName());
        co_await std::move(joining);
        entered = true;
    } catch (const ClassroomLanException& failure) {
        // The screen may have gone by the time the failure arrives, so even storing the message
        // needs the check.
        if (alive)
            m_joinError = failure.message();
    } catch (const std::exception&) {
        if (alive)
            m_joinError = AppLocalizations::of().liveLanFailed();
    }
    if (!alive)
        co_return;
    if (!entered) {
        // Draws the new join error first, then waits for the next attempt.
        refreshChat();
        m_rejoin.start();
        co_return;
    }
    // An old refusal must not outlast success; from here on chatError() reads the inbox instead.
    m_joinError.reset();
    m_inbox = std::make_unique<StudentInboxService>(*m_client, m_studentId, name);
    // Connected before start(), so changes reported while it starts are drawn too.
    connect(m_inbox.get(), &Observable::changed, this, &ClassroomChatScreen::refreshChat);
    QCoro::Task<> starting = m_inbox->start();
    co_await std::move(starting);
    // After an attempt made by the timer this is what enables attaching. During the first attempt
    // the busy flag is still set, and join() redraws once more after clearing it.
    if (alive)
        refreshChat();
}

std::optional<QString> ClassroomChatScreen::chatError() const
{
    // Once there is an inbox its answer is final, even when it is empty: there is no falling back
    // to the join error.
    if (m_inbox)
        return m_inbox->error();
    return m_joinError;
}

// Builds the parts that stay for the rest of the screen's life. Only the contents of the two slots
// are replaced later, so a half-typed message survives each refresh.
void ClassroomChatScreen::showChat()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kChatPadding, kChatGap, kChatPadding, kChatGap);
    column->setSpacing(kChatGap);
    m_notices = new ZorvaBodySlot(page);
    column->addWidget(m_notices);
    m_messages = new ZorvaBodySlot(page);
    column->addWidget(m_messages, 1);
    m_chatError = content_ui::text(QString(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).error, page);
    m_chatError->setObjectName(u"chatError"_qs);
    column->addWidget(m_chatError);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_attach = new ZorvaButton(ZorvaButton::Kind::Text, QString(), u"attach_file"_qs, page);
    m_attach->setObjectName(u"chatAttach"_qs);
    m_attach->setToolTip(l10n.liveChatAttach());
    // The button has an icon and no text, so a screen reader depends on this name.
    m_attach->setAccessibleName(l10n.liveChatAttach());
    connect(m_attach, &QPushButton::clicked, this, [this] { fireAndForget(attach(), u"lesson chat: attach"_qs); });
    row->addWidget(m_attach);
    m_message = new QLineEdit(page);
    m_message->setObjectName(u"chatMessage"_qs);
    m_message->setPlaceholderText(l10n.liveRoomWriteMessage());
    connect(m_message, &QLineEdit::returnPressed, this, &ClassroomChatScreen::send);
    row->addWidget(m_message, 1);
    m_send = new ZorvaButton(ZorvaButton::Kind::Filled, QString(), u"send"_qs, page);
    m_send->setObjectName(u"chatSend"_qs);
    m_send->setToolTip(l10n.liveRoomSend());
    m_send->setAccessibleName(l10n.liveRoomSend());
    connect(m_send, &QPushButton::clicked, this, &ClassroomChatScreen::send);
    row->addWidget(m_send);
    column->addLayout(row);
    m_body->setBody(page);
    // Must follow the creation of the slots and the buttons, which it fills and enables.
    refreshChat();
}

void ClassroomChatScreen::refreshChat()
{
    // restyle() can call this while the form is still up, when neither the client nor the slots
    // exist.
    if (!joined() || !m_messages)
        return;
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    // Before the lesson is entered there is no inbox, and empty lists stand in for it.
    const std::vector<ClassroomNotice> notices = m_inbox ? m_inbox->notices() : std::vector<ClassroomNotice>{};
    m_notices->setBody(notices.empty() ? nullptr : new ChatNoticeStrip(notices));
    const std::vector<ChatMessage> messages = m_inbox ? m_inbox->messages() : std::vector<ChatMessage>{};
    if (messages.empty()) {
        auto* empty = new QWidget;
        auto* centre = new QVBoxLayout(empty);
        // An empty chat has two meanings: connected with nothing said yet, or still waiting for a
        // connection.
        ZorvaText* line = content_ui::text(m_inbox && m_inbox->connected() ? l10n.liveRoomNothingSaid()
                                                                           : l10n.liveChatConnecting(),
                                           ZorvaTextRole::BodyMedium, scheme.hint, empty);
        line->setObjectName(u"chatEmptyLine"_qs);
        line->setAlignment(Qt::AlignHCenter);
        centre->addStretch(1);
        centre->addWidget(line);
        centre->addStretch(1);
        m_messages->setBody(empty);
    } else {
        auto* list = new QWidget;
        auto* listColumn = new QVBoxLayout(list);
        listColumn->setContentsMargins(0, 0, 0, 0);
        listColumn->setSpacing(8);
        for (const ChatMessage& message : messages) {
            auto* bubble = new ChatBubble(message, list);
            // Leading and trailing follow the layout direction, so the student's own bubbles are
            // on the right in a left-to-right language and on the left in Arabic.
            listColumn->addWidget(bubble, 0, bubble->own() ? Qt::AlignTrailing : Qt::AlignLeading);
        }
        // Takes up the spare height, so a few bubbles stay together at the top.
        listColumn->addStretch(1);
        auto* scroll = new ZorvaScrollArea(new ZorvaContentBounds(ZorvaContentWidth::Reading, list));
        scroll->setObjectName(u"chatScroll"_qs);
        m_messages->setBody(scroll);
        QPointer<ZorvaScrollArea> guard(scroll);
        // The scroll range is not known until the new list has been laid out, so the jump to the
        // newest message waits for the next turn of the event loop. With the scroll area as
        // context, the call is dropped if another refresh has already destroyed it.
        QTimer::singleShot(0, scroll, [guard] {
            if (guard)
                guard->verticalScrollBar()->setValue(guard->verticalScrollBar()->maximum());
        });
    }
    const std::optional<QString> problem = chatError();
    m_chatError->setText(problem.value_or(QString()));
    m_chatError->setVisible(problem.has_value());
    // Attaching needs an inbox and no join or upload under way. The send button is left enabled,
    // since send() makes its own check.
    m_attach->setEnabled(!m_busy && m_inbox);
}

void ClassroomChatScreen::send()
{
    // Before the lesson is entered the typed text stays in the field.
    if (!m_inbox || !m_message)
        return;
    // Copied before the field is cleared, or nothing would be left to send.
    const QString text = m_message->text();
    m_message->clear();
    fireAndForget(m_inbox->send(text), u"lesson chat: send"_qs);
}

QCoro::Task<> ClassroomChatScreen::attach()
{
    if (!m_inbox || m_busy)
        co_return;
    QPointer<ClassroomChatScreen> alive(this);
    const ClassroomFiles files = ClassroomFiles::of(this);
    // The extensions are joined as "png *.jpg *.jpeg" and so on, so the first one carries no "*."
    // of its own.
    QCoro::Task<QStringList> choosing = files.open(
        this, AppLocalizations::of().classroomZorvaFiles(), classroom_attachments::allowedExtensions().join(u" *."_qs), false);
    const QStringList paths = co_await std::move(choosing);
    // Cancelling ends here with the busy flag untouched and without the attached() signal.
    if (paths.isEmpty() || !alive)
        co_return;
    m_busy = true;
    refreshChat();
    QString message;
    try {
        const QFileInfo info(paths.first());
        // The starting answer is what remains when the read gives none of the kinds tested below:
        // the file is reported as too large and nothing is sent.
        AttachmentAnswer outcome{AttachmentOutcome::tooLarge, AttachmentLimit::file};
        // Only a plain file is read (a link the student made is followed): a pipe would
        // hold the screen for ever, a device send without end. A file past the limit
        // is not read, and one that grew since it was looked at no further than it.
        StoredRead read;
        try {
            read = readStoredFile(info.absoluteFilePath(), classroom_attachments::kMaxFileBytes, Links::Followed);
        } catch (const FileSystemError& error) {
            // ELOOP means links that lead round in a circle. It is reported as a wrong type, like
            // anything else that is not a plain file; other errors go on to the outer handlers.
            if (error.osError() != ELOOP)
                throw;
            read.kind = StoredRead::Kind::NotRegular;
        }
        // Ends in the general handler below, which leaves the message empty.
        if (read.kind == StoredRead::Kind::Missing)
            throw std::runtime_error("the attachment is gone");
        if (read.kind == StoredRead::Kind::NotRegular || read.kind == StoredRead::Kind::Link)
            outcome = AttachmentAnswer{AttachmentOutcome::wrongType, std::nullopt};
        if (read.kind == StoredRead::Kind::Bytes) {
            LiveClassroomClient& client = *m_client;
            // The bytes are moved rather than copied, and only the file's name goes along, not its
            // folder.
            QCoro::Task<AttachmentAnswer> sending =
                client.sendAttachment(std::move(read.bytes), info.fileName(), m_studentId);
            outcome = co_await std::move(sending);
        }
        // Uses locals only, so it may run before the check that the screen still exists.
        message = chatAttachmentMessage(outcome);
    } catch (const ClassroomLanException& failure) {
        message = failure.message();
    } catch (const std::exception&) {
    }
    if (!alive)
        co_return;
    // Empty after a failure that has no text of its own; then no notice appears, but the signal
    // below is still sent.
    if (!message.isEmpty())
        content_ui::notice(this, message);
    m_busy = false;
    refreshChat();
    // Sent last, so a listener finds busy() false and the chat already redrawn.
    emit attached(message);
}

void ClassroomChatScreen::restyle()
{
    // Bubbles take their hint colour when they are built, so a theme change has to build them
    // again. While the form is up this does nothing.
    refreshChat();
}

} // namespace zorva
