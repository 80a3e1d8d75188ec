/*
 * Lets a student fetch assignments from the teacher's computer or submit work to it, with one form
 * serving both modes. The constructor builds the widgets and starts reading the stored student id;
 * the action button stays disabled until that read ends. In receive mode without a stored id,
 * identify() fetches the roster to supply one. run() builds a client from the typed fields and
 * hands it to receive() or send(), whose returned text closes the dialog and whose exceptions
 * become the error line. The state lives in a few members, and refresh() derives the widgets from
 * them, so a change to those members must be followed by a call to it.
 */
#include "features/classroom/live/student_lan_dialog.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/live_classroom_client.h"
#include "features/classroom/student_work_store.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPointer>
#include <QSysInfo>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace zorva {
namespace {

constexpr int kStudentLanPadding = 24;
constexpr int kStudentLanGap = 12;
// Five digits and the field's padding.
constexpr int kStudentLanPortWidth = 96;

QString studentLanDisplayName(const ProfileManager& profiles)
{
    // Without an active profile the name is an empty string, not an error.
    const std::optional<ProfileModel> active = profiles.activeProfile();
    return active ? ProfileDisplayName::displayName(*active, AppLocalizations::of()) : QString();
}

// A hello nobody waits for: it keeps the client alive until it has been answered.
QCoro::Task<> studentLanHello(std::shared_ptr<LiveClassroomClient> client, QString machine, QString id, QString name)
{
    QCoro::Task<> saying = client->hello(machine, id, name);
    co_await std::move(saying);
}

} // namespace

QLineEdit* liveClassroomField(const QString& label, const QString& name, bool numeric, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    // Addresses, ports and codes read left to right in either language.
    field->setLayoutDirection(Qt::LeftToRight);
    field->setAlignment(Qt::AlignLeft);
    // The hint only suggests a keyboard to input methods and rejects nothing, so a numeric field
    // can still hold letters; liveClassroomPort() does the checking for ports.
    if (numeric)
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    return field;
}

void liveClassroomFillIn(QLineEdit* address, QLineEdit* port, QLineEdit* code)
{
    // With no remembered lesson the fields keep what they had, which lets a caller put in defaults
    // first.
    const std::optional<ClassroomTeacherPlace> place = LiveClassroomClient::lastJoined();
    if (!place)
        return;
    address->setText(place->host);
    port->setText(QString::number(place->port));
    code->setText(place->code);
}

std::optional<quint16> liveClassroomPort(const QString& address, const QString& port)
{
    // Surrounding spaces are accepted, other stray characters are not: " 8080 " gives 8080, while
    // "80a" and an empty field leave ok false.
    bool ok = false;
    const int value = port.trimmed().toInt(&ok);
    // The upper bound makes the narrowing to quint16 below lossless; 70000 would otherwise wrap to
    // 4464. Zero is refused as well.
    if (address.trimmed().isEmpty() || !ok || value <= 0 || value > 65535)
        return std::nullopt;
    return quint16(value);
}

QCoro::Task<std::optional<StudentLanResult>> showStudentLanDialog(QWidget* context, ProfileManager& profiles,
                                                                  StudentLanMode mode)
{
    // The builder holds profiles by reference and the dialog's content keeps that reference, so
    // the manager must outlive the dialog.
    ZorvaDialog::Builder builder = [&profiles, mode](ZorvaDialog& dialog) -> QWidget* {
        auto* content = new StudentLanDialog(profiles, mode);
        dialog.setInitialFocus(content->addressField());
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    // An empty result means the dialog was closed without a message. Otherwise the value is the
    // string that run() passed to done().
    if (!result)
        co_return std::nullopt;
    co_return StudentLanResult{result->toString()};
}

StudentLanDialog::StudentLanDialog(ProfileManager& profiles, StudentLanMode mode, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_mode(mode)
{
    setObjectName(u"studentLanDialog"_qs);
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kStudentLanPadding, kStudentLanPadding, kStudentLanPadding, kStudentLanPadding);
    column->setSpacing(kStudentLanGap);
    column->addWidget(content_ui::text(mode == StudentLanMode::receive ? l10n.liveLanReceiveTitle() : l10n.liveLanSendTitle(),
                                       ZorvaTextRole::TitleLarge, std::nullopt, this));
    m_hint = content_ui::text(l10n.liveLanHint(), ZorvaTextRole::BodySmall, std::nullopt, this);
    column->addWidget(m_hint);
    auto* place = new QHBoxLayout;
    place->setSpacing(kStudentLanGap);
    m_address = liveClassroomField(l10n.liveChatAddress(), u"studentLanAddress"_qs, false, this);
    m_port = liveClassroomField(l10n.liveChatPort(), u"studentLanPort"_qs, true, this);
    // The default port goes in first, so that liveClassroomFillIn() below can replace it with the
    // port of the last joined lesson.
    m_port->setText(QString::number(LanServerOptions::kPort));
    m_port->setMinimumWidth(kStudentLanPortWidth);
    place->addWidget(m_address, 3);
    place->addWidget(m_port, 1);
    column->addLayout(place);
    m_code = liveClassroomField(l10n.lanPairingCode(), u"studentLanCode"_qs, true, this);
    column->addWidget(m_code);
    liveClassroomFillIn(m_address, m_port, m_code);

    m_rosterSection = new QWidget(this);
    auto* roster = new QVBoxLayout(m_rosterSection);
    roster->setContentsMargins(0, 0, 0, 0);
    roster->setSpacing(8);
    m_rosterButton = new ZorvaButton(ZorvaButton::Kind::Outlined, l10n.liveLanShowRoster(), u"groups"_qs, m_rosterSection);
    m_rosterButton->setObjectName(u"studentLanShowRoster"_qs);
    connect(m_rosterButton, &QPushButton::clicked, this, [this] { fireAndForget(identify(), u"student lan: roster"_qs); });
    roster->addWidget(m_rosterButton, 0, Qt::AlignLeading);
    m_rosterEmpty = content_ui::text(l10n.liveLanRosterEmpty(), ZorvaTextRole::BodyMedium, std::nullopt, m_rosterSection);
    m_rosterEmpty->setObjectName(u"studentLanRosterEmpty"_qs);
    roster->addWidget(m_rosterEmpty);
    m_rosterRow = new QWidget(m_rosterSection);
    auto* choiceColumn = new QVBoxLayout(m_rosterRow);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(2);
    choiceColumn->addWidget(content_ui::text(l10n.liveLanMyName(), ZorvaTextRole::LabelMedium, std::nullopt, m_rosterRow));
    m_rosterChoice = new QComboBox(m_rosterRow);
    m_rosterChoice->setObjectName(u"studentLanRosterChoice"_qs);
    m_rosterChoice->setAccessibleName(l10n.liveLanMyName());
    // activated fires only when the user picks an entry, so the setCurrentIndex() call in
    // refresh() does not come back here and start another refresh.
    connect(m_rosterChoice, &QComboBox::activated, this, [this](int index) {
        m_studentId = m_rosterChoice->itemData(index).toString();
        refresh();
    });
    choiceColumn->addWidget(m_rosterChoice);
    roster->addWidget(m_rosterRow);
    column->addWidget(m_rosterSection);

    m_errorText = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, this);
    m_errorText->setObjectName(u"studentLanError"_qs);
    column->addWidget(m_errorText);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = classroomCancelButton(this);
    m_cancel->setObjectName(u"studentLanCancel"_qs);
    buttons->addWidget(m_cancel);
    m_action = new ZorvaButton(ZorvaButton::Kind::Filled,
                               mode == StudentLanMode::receive ? l10n.liveLanGet() : l10n.liveLanSend(),
                               mode == StudentLanMode::receive ? u"wifi"_qs : u"send"_qs, this);
    m_action->setObjectName(u"studentLanAction"_qs);
    connect(m_action, &QPushButton::clicked, this, [this] { fireAndForget(run(), u"student lan"_qs); });
    buttons->addWidget(m_action);
    column->addLayout(buttons);

    // Has to follow the creation of the widgets, because restyle() and the refresh() it ends with
    // use them without null checks.
    restyle();
    // Started last: its refresh() needs the finished form, and the listeners of ready() can
    // connect only once the constructor has returned if the read has to wait.
    fireAndForget(loadKnownStudentId(), u"student lan"_qs);
}

StudentLanDialog::~StudentLanDialog() = default;

QCoro::Task<> StudentLanDialog::loadKnownStudentId()
{
    // The dialog can be closed while the store is being read; the pointer tells the resumed
    // coroutine whether its members still exist.
    QPointer<StudentLanDialog> alive(this);
    const StudentWorkStore store(m_profiles);
    QCoro::Task<QString> reading = store.studentId();
    const QString id = co_await std::move(reading);
    if (!alive)
        co_return;
    // An id already chosen while the read was waiting is kept. Only an id taken from the store
    // sets m_knownId, which removes the roster section; an id picked from the roster must not, or
    // the list would vanish after the choice.
    if (!id.isEmpty() && !m_studentId) {
        m_studentId = id;
        m_knownId = true;
    }
    // Set even when the store had no id, since this flag means the read is over and not that
    // something was found.
    m_loaded = true;
    refresh();
    emit ready();
}

std::shared_ptr<LiveClassroomClient> StudentLanDialog::client() const
{
    // Reads the fields anew for each attempt, so a corrected address, port or code takes effect on
    // the next click. The code is passed on unchecked, even when empty.
    const std::optional<quint16> port = liveClassroomPort(m_address->text(), m_port->text());
    if (!port)
        return nullptr;
    return std::make_shared<LiveClassroomClient>(m_address->text().trimmed(), *port, m_code->text().trimmed());
}

std::shared_ptr<LiveClassroomClient> StudentLanDialog::clientOrComplain()
{
    std::shared_ptr<LiveClassroomClient> made = client();
    if (!made) {
        m_error = AppLocalizations::of().liveChatBadAddress();
        refresh();
        // No request was started, yet settled() is emitted so that a listener waiting for the
        // attempt to end is released on this path too.
        emit settled();
    }
    return made;
}

QCoro::Task<> StudentLanDialog::identify()
{
    // m_busy is shared with run(), so a roster fetch and an action cannot overlap.
    if (m_busy)
        co_return;
    std::shared_ptr<LiveClassroomClient> asking = clientOrComplain();
    if (!asking)
        co_return;
    // The client is held by this coroutine's own shared pointer, so it survives the dialog; the
    // members do not, hence the check after the wait.
    QPointer<StudentLanDialog> alive(this);
    m_busy = true;
    m_error.reset();
    refresh();
    // Outcomes are gathered in locals and copied to members only once the dialog is known to
    // exist.
    std::optional<QString> problem;
    std::optional<std::vector<ClassroomRosterEntry>> roster;
    try {
        QCoro::Task<std::vector<ClassroomRosterEntry>> reading = asking->roster();
        roster = co_await std::move(reading);
    } catch (const ClassroomLanException& failure) {
        problem = failure.message();
    } catch (const std::exception&) {
    }
    if (!alive)
        co_return;
    // A failed fetch leaves any earlier roster in place. An empty roster is stored as well, and is
    // different from none: it makes refresh() show the empty notice.
    if (roster) {
        m_roster = std::move(roster);
        // The first entry is preselected, matching what the combo box displays. With entries Ann
        // and Ben and no id yet, Ann's id is stored and the action button becomes available
        // without a click on the list.
        if (!m_studentId && !m_roster->empty())
            m_studentId = m_roster->front().id;
    }
    m_error = problem;
    m_busy = false;
    refresh();
    emit settled();
}

QCoro::Task<> StudentLanDialog::run()
{
    if (m_busy)
        co_return;
    // On failure the error has already been shown and settled() emitted, so the caller just
    // leaves.
    std::shared_ptr<LiveClassroomClient> made = clientOrComplain();
    const AppLocalizations& l10n = AppLocalizations::of();
    if (!made)
        co_return;
    QPointer<StudentLanDialog> alive(this);
    m_busy = true;
    m_error.reset();
    refresh();
    std::optional<QString> message;
    std::optional<QString> problem;
    try {
        // Both branches run as tasks owned by this coroutine's frame, so they can continue after
        // the dialog is gone.
        QCoro::Task<QString> acting = m_mode == StudentLanMode::receive ? receive(made) : send(made);
        message = co_await std::move(acting);
    } catch (const ClassroomLanException& failure) {
        // These exceptions carry text meant for the student. receive() and send() throw the same
        // type for their own refusals, so those land here too.
        problem = failure.message();
    } catch (const DeviceIdentityUnavailable& locked) {
        // The technical reason goes to the log only; the student sees a translated message about
        // the locked key.
        qDebug().noquote() << "student lan:" << locked.what();
        problem = l10n.classroomKeyLocked();
    } catch (const std::exception&) {
        // Comes after the two specific handlers, as it would otherwise catch any exception derived
        // from std::exception before they could give their more precise text.
        problem = l10n.liveLanFailed();
    }
    if (!alive)
        co_return;
    m_busy = false;
    // Any returned text closes the dialog, including "nothing new" or a refusal by the teacher's
    // side. Only a thrown exception keeps it open, with the error shown and the fields ready for
    // another try.
    if (message) {
        // Emitted before done() so listeners hear it while the dialog is still open. When the
        // widget has no enclosing ZorvaDialog, this signal is the sole sign of success.
        emit settled();
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(*message);
        co_return;
    }
    m_error = problem;
    refresh();
    emit settled();
}

QCoro::Task<QString> StudentLanDialog::receive(std::shared_ptr<LiveClassroomClient> client)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The button is normally disabled without an id, but run() is public and can be called
    // regardless of the button.
    if (!m_studentId || m_studentId->isEmpty())
        throw ClassroomLanException(l10n.liveLanPickName());
    // What is needed from the dialog is copied before the first wait, because the dialog may be
    // deleted while this coroutine is suspended. After this group only locals and the profile
    // manager are used; keep it so when adding steps.
    const QString id = *m_studentId;
    const QString name = studentLanDisplayName(m_profiles);
    const QString machine = QSysInfo::machineHostName();
    ProfileManager& profiles = m_profiles;
    // Joining comes first; a failure throws out of here before any document is requested or
    // imported.
    QCoro::Task<> joining = client->join(id, name, machine);
    co_await std::move(joining);
    QCoro::Task<QString> fetching = client->assignmentDocument(id);
    const QString document = co_await std::move(fetching);
    QCoro::Task<DeviceIdentity> opening = DeviceIdentity::open();
    const DeviceIdentity identity = co_await std::move(opening);
    const ClassroomCourierService courier(identity, profiles, Clock::system());
    QCoro::Task<AssignmentFileOutcome> importing = courier.importAssignmentFile(document);
    const AssignmentFileOutcome outcome = co_await std::move(importing);
    // Checked before std::get below, which would throw on this alternative. The student sees every
    // courier failure as a bad signature.
    if (std::holds_alternative<CourierFailure>(outcome))
        throw ClassroomLanException(l10n.liveLanBadSignature());
    // Sent only after the import went through, and not awaited, so a slow or failing hello neither
    // delays nor changes the result.
    fireAndForget(studentLanHello(client, machine, id, name), u"student lan: hello"_qs);
    const AssignmentImportResult& result = std::get<AssignmentImportResult>(outcome);
    switch (result.outcome) {
    case AssignmentImportOutcome::accepted:
    // New and updated assignments share one message, as the student has the same thing to do in
    // both cases.
    case AssignmentImportOutcome::updated:
        co_return l10n.liveLanArrived();
    case AssignmentImportOutcome::duplicate:
        co_return l10n.liveLanNothingNew();
    case AssignmentImportOutcome::teacherMismatch:
        co_return fillIn(l10n.liveLanOtherTeacher(), {{u"name", result.teacherName}});
    case AssignmentImportOutcome::empty:
        // Leaves the switch for the message after it, which also gives the coroutine a return
        // value should the outcome match no case.
        break;
    }
    co_return l10n.liveLanNoAssignments();
}

QCoro::Task<QString> StudentLanDialog::send(std::shared_ptr<LiveClassroomClient> client)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    ProfileManager& profiles = m_profiles;
    QCoro::Task<DeviceIdentity> opening = DeviceIdentity::open();
    const DeviceIdentity identity = co_await std::move(opening);
    const ClassroomCourierService courier(identity, profiles, Clock::system());
    // The file is built before any contact with the teacher's computer, so a profile that cannot
    // produce one fails without joining.
    QCoro::Task<std::optional<QString>> building = courier.buildSubmissionFile();
    const std::optional<QString> document = co_await std::move(building);
    // No document means the teacher's file has to be imported first, and the student is told that.
    if (!document)
        throw ClassroomLanException(l10n.classroomImportTeacherFirst());
    const StudentWorkStore store(profiles);
    QCoro::Task<QString> reading = store.studentId();
    // The id comes from the store, not from m_studentId, so a roster choice plays no part when
    // sending.
    const QString id = co_await std::move(reading);
    const QString name = studentLanDisplayName(profiles);
    const QString machine = QSysInfo::machineHostName();
    QCoro::Task<> joining = client->join(id, name, machine);
    co_await std::move(joining);
    // Here the hello goes out before the submission and is not awaited, so the two requests can
    // overlap; the shared pointer keeps the client for whichever ends last.
    fireAndForget(studentLanHello(client, machine, id, name), u"student lan: hello"_qs);
    QCoro::Task<ClassroomSubmitOutcome> submitting = client->submit(*document);
    const ClassroomSubmitOutcome outcome = co_await std::move(submitting);
    switch (outcome) {
    // Each outcome below is returned as text, so even an unknown student or a refusal closes the
    // dialog with its explanation.
    case ClassroomSubmitOutcome::accepted:
        co_return l10n.liveLanWorkReached();
    case ClassroomSubmitOutcome::duplicate:
        co_return l10n.liveLanAlreadyHas();
    case ClassroomSubmitOutcome::unknownStudent:
        co_return l10n.liveChatNotOnRoster();
    case ClassroomSubmitOutcome::awaitingTeacher:
        // The teacher compares this with the fingerprint the work arrived with.
        co_return fillIn(l10n.liveLanAwaitingTeacher(), {{u"fingerprint", identity.fingerprint()}});
    case ClassroomSubmitOutcome::refused:
        break;
    }
    co_return l10n.liveLanRefused();
}

void StudentLanDialog::refresh()
{
    // For receive mode with no stored id: before the fetch the section shows only the button;
    // afterwards m_studentId may be set by preselection, but m_roster is set too, so the section
    // stays and the student can still change the name.
    const bool receiving = m_mode == StudentLanMode::receive;
    // Shown while the name is unknown, and once fetched for as long as the dialog is open.
    const bool rosterShown = receiving && m_loaded && !m_knownId && (!m_studentId || m_roster);
    m_rosterSection->setVisible(rosterShown);
    m_rosterButton->setVisible(!m_roster);
    m_rosterButton->setEnabled(!m_busy);
    m_rosterEmpty->setVisible(m_roster && m_roster->empty());
    m_rosterRow->setVisible(m_roster && !m_roster->empty());
    // The list is filled when the counts differ, so ordinary refreshes leave it alone: 0 items
    // against 3 roster entries rebuilds it, 3 against 3 does not. The blocker silences the index
    // changes caused by clearing and refilling.
    if (m_roster && m_rosterChoice->count() != int(m_roster->size())) {
        QSignalBlocker quiet(m_rosterChoice);
        m_rosterChoice->clear();
        for (const ClassroomRosterEntry& entry : *m_roster)
            m_rosterChoice->addItem(entry.name, entry.id);
    }
    // An id that is not on the list gives -1 from findData(), which leaves the box with nothing
    // selected.
    if (m_studentId)
        m_rosterChoice->setCurrentIndex(m_rosterChoice->findData(*m_studentId));
    m_errorText->setText(m_error.value_or(QString()));
    m_errorText->setVisible(m_error.has_value());
    m_cancel->setEnabled(!m_busy);
    // The last condition holds the button back only while a name still has to be picked. In send
    // mode the roster is never shown, so a missing id does not disable it.
    m_action->setEnabled(m_loaded && !m_busy && !(rosterShown && !m_studentId));
}

void StudentLanDialog::restyle()
{
    // The tints depend on the current scheme, so they are computed again on each call instead of
    // being stored.
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_hint->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodySmall, scheme.hint));
    m_errorText->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.error));
    m_rosterEmpty->setTextStyle(tintedTextStyle(scheme, ZorvaTextRole::BodyMedium, scheme.error));
    refresh();
}

} // namespace zorva
