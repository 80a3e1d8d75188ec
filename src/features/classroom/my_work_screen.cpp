/*
 * Shows a student's assignments as a list to tick off and runs the import, export and network
 * exchange around it. Data takes one path: load reads the assignments, done ids and paired teacher
 * from the store into members, and setBusy and showList then work out the buttons and the page
 * from those. Actions that change the store therefore end by calling load again. Clicks start
 * coroutines through fireAndForget, and since the screen can close while one waits, the screen's
 * own coroutines hold a QPointer and check it before they touch members again. m_busy and
 * m_doneSaves together decide whether the buttons are held.
 */
#include "features/classroom/my_work_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/classroom/live/classroom_chat_screen.h"
#include "features/classroom/live/live_tasmee_screen.h"
#include "features/content_status/content_ui.h"
#include "features/mushaf/mushaf_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

QCoro::Task<void> openMyWork(QWidget* context)
{
    // Without a navigator for `context` there is nowhere to push the screen, so nothing is
    // created.
    ZorvaNavigator* navigator = ZorvaNavigator::of(context);
    if (!navigator)
        co_return;
    auto* screen = new MyWorkScreen(ProfileManager::instance());
    screen->setLiveTasmeeOpener([](QWidget* from) { return openLiveTasmee(from); });
    QCoro::Task<> shown = navigator->pushAndWait(screen, u"my-work"_qs);
    co_await std::move(shown);
}

MyWorkScreen::MyWorkScreen(ProfileManager& profiles, OpenPage openPage, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_openPage(std::move(openPage)), m_store(profiles)
{
    // Filled in here so that the tiles can call m_openPage without testing it; calling an empty
    // std::function would throw.
    if (!m_openPage)
        m_openPage = [](QWidget* context, int page) { return openMushaf(context, page); };
    const AppLocalizations& l10n = AppLocalizations::of();
    m_import = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomImportAssignments(), u"download"_qs);
    m_import->setObjectName(u"importAssignments"_qs);
    connect(m_import, &QPushButton::clicked, this, [this] { fireAndForget(importFile(), u"my work import"_qs); });
    m_send = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomSendMyWork(), u"usb"_qs);
    m_send->setObjectName(u"sendMyWork"_qs);
    connect(m_send, &QPushButton::clicked, this, [this] { fireAndForget(exportWork(), u"my work export"_qs); });
    m_chat = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveRoomChatTitle(), u"forum"_qs);
    m_chat->setObjectName(u"lessonChat"_qs);
    connect(m_chat, &QPushButton::clicked, this,
            [this] { fireAndForget(openClassroomChat(this, m_profiles), u"my work: lesson chat"_qs); });
    m_liveTasmee = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveTasmeeTitle(), u"back_hand"_qs);
    m_liveTasmee->setObjectName(u"liveTasmee"_qs);
    connect(m_liveTasmee, &QPushButton::clicked, this, [this] {
        // Tested at the click and not at construction, because setLiveTasmeeOpener can only be
        // called once the constructor is done.
        if (m_openLiveTasmee)
            fireAndForget(m_openLiveTasmee(this), u"my work: live tasmee"_qs);
        else
            fireAndForget(openLiveTasmee(this), u"my work: live tasmee"_qs);
    });
    m_getOverLan = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveLanGet(), u"wifi"_qs);
    m_getOverLan->setObjectName(u"getOverLan"_qs);
    connect(m_getOverLan, &QPushButton::clicked, this,
            [this] { fireAndForget(overLan(StudentLanMode::receive), u"my work: over the network"_qs); });
    m_sendOverLan = new ZorvaButton(ZorvaButton::Kind::Text, l10n.liveLanSend(), u"send"_qs);
    m_sendOverLan->setObjectName(u"sendOverLan"_qs);
    connect(m_sendOverLan, &QPushButton::clicked, this,
            [this] { fireAndForget(overLan(StudentLanMode::send), u"my work: over the network"_qs); });
    // Has to come after the six buttons are made, since it uses their pointers. No teacher has
    // been read yet, so paired() is false and only the import and the network fetch start enabled.
    setBusy(false);
    m_body = content_ui::pageWithBar(this, l10n.classroomMyWorkTitle(),
                                     {m_chat, m_liveTasmee, m_getOverLan, m_sendOverLan, m_import, m_send});
    // The loading body goes in before load starts, so the page that load builds replaces it and
    // not the other way round.
    m_body->setBody(classroomLoading());
    fireAndForget(load(), u"my work"_qs);
}

// Stores the requested state and works out the buttons again. Callers pass m_busy itself to
// refresh them after m_doneSaves or m_teacher changed. A setBusy(false) while a tick is still
// being saved leaves the buttons held until toggleDone has counted down to 0.
void MyWorkScreen::setBusy(bool busy)
{
    m_busy = busy;
    // Work sent or taken in while a tick is still being kept would leave that tick out.
    const bool held = busy || m_doneSaves > 0;
    // Import and the network fetch do not ask for paired(): a profile without a teacher gets one
    // by importing.
    m_import->setEnabled(!held);
    m_send->setEnabled(!held && paired());
    m_getOverLan->setEnabled(!held);
    for (ZorvaButton* pairedOnly : {m_chat, m_liveTasmee, m_sendOverLan})
        pairedOnly->setEnabled(!held && paired());
}

QCoro::Task<> MyWorkScreen::load()
{
    QPointer<MyWorkScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const StudentWorkStore store = m_store;
    QCoro::Task<std::vector<Assignment>> r1 = store.assignments();
    std::vector<Assignment> assignments = co_await std::move(r1);
    QCoro::Task<QStringList> r2 = store.doneIds();
    QStringList done = co_await std::move(r2);
    QCoro::Task<PairedTeacher> r3 = store.teacher();
    PairedTeacher teacher = co_await std::move(r3);
    // The members are replaced only after the last read, so the page is not drawn from a mix of
    // old and new values. If the screen closed meanwhile, none of them may be touched.
    if (!alive)
        co_return;
    m_assignments = std::move(assignments);
    m_done = std::move(done);
    m_teacher = std::move(teacher);
    m_loading = false;
    // The teacher may have changed, so the buttons that need one are worked out again. Passing
    // m_busy keeps them held when importFile is what called load.
    setBusy(m_busy);
    showList();
    emit loaded();
}

void MyWorkScreen::showList()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // These point into the page about to be replaced. The empty state has no tiles, checks or
    // teacher line, so the accessors then give empty lists and null.
    m_tiles.clear();
    m_checks.clear();
    m_teacherLine = nullptr;
    if (m_assignments.empty()) {
        m_body->setBody(new ClassroomEmptyState(l10n.classroomMyWorkEmptyHint(), u"assignment"_qs, l10n.classroomNoAssignmentsTitle()));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    QWidget* body = column->parentWidget();
    auto* header = new QHBoxLayout;
    m_teacherLine = content_ui::text(fillIn(l10n.classroomYourTeacher(),
                                            {{u"name", m_teacher.name},
                                             {u"fingerprint", DeviceIdentity::fingerprintOf(m_teacher.publicKeyHex)}}),
                                     ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint, body);
    m_teacherLine->setObjectName(u"teacherLine"_qs);
    auto* unpairButton = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomUnpairTeacher(), QString(), body);
    unpairButton->setObjectName(u"unpairTeacher"_qs);
    connect(unpairButton, &QPushButton::clicked, this, [this] { fireAndForget(unpair(), u"my work"_qs); });
    header->addWidget(m_teacherLine, 1);
    header->addWidget(unpairButton);
    column->addLayout(header);
    // One time for the whole list, so the overdue colour and the deadline text of a tile are
    // judged at the same moment.
    const qint64 now = Clock::system().now().toMSecsSinceEpoch();
    for (const Assignment& assignment : m_assignments) {
        const bool done = m_done.contains(assignment.id);
        auto* check = new QCheckBox(body);
        check->setObjectName(u"doneCheck"_qs);
        // Set before the signal is connected; otherwise building the page would itself call
        // toggleDone for assignments already done, and the load that follows would build the page
        // again.
        check->setChecked(done);
        check->setAccessibleName(assignment.title);
        // The lambda holds its own copy of the assignment, because load replaces m_assignments
        // while the checkbox may still exist.
        connect(check, &QCheckBox::toggled, this,
                [this, assignment](bool on) { fireAndForget(toggleDone(assignment, on), u"my work"_qs); });
        m_checks << check;
        const QString range = classroomPageRange(assignment.from, assignment.to);
        QWidget* trailing = nullptr;
        if (!assignment.note.isEmpty()) {
            QAbstractButton* noteButton = content_ui::barIconButton(u"sticky_note_2"_qs, l10n.classroomNote(), u"assignmentNote"_qs);
            const QString note = assignment.note;
            connect(noteButton, &QAbstractButton::clicked, this, [this, note] {
                const AppLocalizations& texts = AppLocalizations::of();
                // The text and the widget are passed as parameters and not captured: a coroutine
                // keeps its parameters in its own frame, while captures live in the temporary
                // lambda object, which is gone once the statement ends and the dialog is still
                // open.
                fireAndForget(content_ui::withoutAnswer([](QWidget* context, QString body) -> QCoro::Task<bool> {
                                  const AppLocalizations& t = AppLocalizations::of();
                                  QCoro::Task<std::optional<QVariant>> showing =
                                      content_ui::showMessage(context, t.classroomNote(), body, {{t.classroomClose(), false, false}});
                                  co_await std::move(showing);
                                  co_return true;
                              }(this, note)),
                              texts.classroomNote());
            });
            trailing = noteButton;
        }
        std::optional<QColor> accent;
        // A ticked assignment loses the overdue colour even when its deadline has passed.
        if (assignment.isOverdue(now) && !done)
            accent = classroomOverdueRed(*this);
        // An assignment without a title shows its page range as the title, and the range still
        // opens the subtitle. Tapping the tile opens the first page of that range.
        auto* tile = new ZorvaActionTile({.icon = u"menu_book"_qs,
                                          .startControl = check,
                                          .title = assignment.title.isEmpty() ? range : assignment.title,
                                          .subtitle = range + classroomJoiner() + classroomDeadlineText(assignment, now),
                                          .color = accent,
                                          .trailing = trailing,
                                          .strikeTitle = done,
                                          .onTap = [this, assignment] {
                                              fireAndForget(m_openPage(this, int(assignment.from)), u"my work"_qs);
                                          }},
                                         body);
        m_tiles << tile;
        column->addWidget(tile);
    }
    column->addStretch(1);
    m_body->setBody(page);
}

// Takes the assignment by value, since the coroutine can outlast the tile and the list entry it
// came from.
QCoro::Task<> MyWorkScreen::toggleDone(Assignment assignment, bool done)
{
    QPointer<MyWorkScreen> alive(this);
    // A count and not a flag: with two ticks being saved, the first to finish brings it from 2 to
    // 1 and the buttons stay held until the second ends as well.
    ++m_doneSaves;
    setBusy(m_busy);
    try {
        QCoro::Task<> saving = m_store.setDone(assignment.id, done);
        co_await std::move(saving);
    } catch (...) {
        // A failed save has to be counted down too, or the buttons would stay disabled for as long
        // as the screen is open. The exception still goes on to the caller.
        if (alive) {
            --m_doneSaves;
            setBusy(m_busy);
        }
        throw;
    }
    if (!alive)
        co_return;
    --m_doneSaves;
    setBusy(m_busy);
    // The strike-through and the overdue colour are fixed when a tile is made, so the page is
    // built again to show the new tick.
    co_await alive->load();
}

QCoro::Task<> MyWorkScreen::unpair()
{
    QPointer<MyWorkScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking = classroomConfirm(this, l10n.classroomUnpairBody(), l10n.classroomUnpairTeacher(),
                                                l10n.classroomUnpairTitle());
    const bool yes = co_await std::move(asking);
    // The screen may have closed while the question was open, and m_store goes with it, so this
    // check comes before the store is used.
    if (!yes || !alive)
        co_return;
    QCoro::Task<> removing = m_store.unpairTeacher();
    co_await std::move(removing);
    // Reading the store again also refreshes m_teacher, from which paired() and the buttons
    // follow.
    if (alive)
        co_await alive->load();
}

// Turns the expected refusals (an unreadable file, a locked key, a rejected file) into a message
// with `changed` left false. Exceptions are not caught here; importFile handles them. It touches
// no widget, so it can finish after the screen that started it has closed.
QCoro::Task<AssignmentFileImport> importAssignmentFileAt(ProfileManager& profiles, QString path)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    AssignmentFileImport done;
    const ClassroomFileText read = classroomReadCourierFile(path);
    // Only the QString alternative holds the file's text; anything else is a reason it could not
    // be read.
    if (!std::holds_alternative<QString>(read)) {
        done.message = classroomFileProblem(read);
        co_return done;
    }
    QCoro::Task<std::optional<DeviceIdentity>> opening = classroomOpenIdentity(u"assignment import"_qs);
    const std::optional<DeviceIdentity> identity = co_await std::move(opening);
    if (!identity) {
        done.message = l10n.classroomKeyLocked();
        co_return done;
    }
    const ClassroomCourierService courier(*identity, profiles, Clock::system());
    QCoro::Task<AssignmentFileOutcome> importing = courier.importAssignmentFile(std::get<QString>(read));
    const AssignmentFileOutcome outcome = co_await std::move(importing);
    if (const auto* failure = std::get_if<CourierFailure>(&outcome)) {
        done.message = classroomRejectionLabel(failure->rejection);
        co_return done;
    }
    const AssignmentImportResult& result = std::get<AssignmentImportResult>(outcome);
    // Set for each outcome the courier did not reject, duplicate and empty included, so importFile
    // loads the list again after those too.
    done.changed = true;
    switch (result.outcome) {
    case AssignmentImportOutcome::accepted:
        done.message = classroomDigits(fillIn(l10n.classroomImportAdded(), {{u"count", QString::number(result.added)}}));
        break;
    case AssignmentImportOutcome::duplicate:
        done.message = l10n.classroomImportNothingNew();
        break;
    case AssignmentImportOutcome::updated:
        done.message =
            classroomDigits(fillIn(l10n.classroomImportUpdated(), {{u"count", QString::number(result.updated)}}));
        break;
    case AssignmentImportOutcome::teacherMismatch:
        done.message = fillIn(l10n.classroomImportOtherTeacher(), {{u"name", result.teacherName}});
        break;
    case AssignmentImportOutcome::empty:
        done.message = l10n.classroomImportEmpty();
        break;
    }
    co_return done;
}

// Gives nothing both when the choice is cancelled and when `context` is gone by the time it ends.
// The widget is not used after that check, so `alive` is not tested again once the import runs.
QCoro::Task<std::optional<AssignmentFileImport>> importAssignmentFileChosen(QWidget* context,
                                                                           ProfileManager& profiles)
{
    QPointer<QWidget> alive(context);
    const ClassroomFiles files = ClassroomFiles::of(context);
    QCoro::Task<QStringList> choosing =
        files.open(context, AppLocalizations::of().classroomZorvaFiles(), u"zorvaassign"_qs, false);
    const QStringList paths = co_await std::move(choosing);
    if (paths.isEmpty() || !alive)
        co_return std::nullopt;
    QCoro::Task<AssignmentFileImport> importing = importAssignmentFileAt(profiles, paths.first());
    std::optional<AssignmentFileImport> done = co_await std::move(importing);
    co_return done;
}

QCoro::Task<> MyWorkScreen::importFile()
{
    if (m_busy)
        co_return;
    QPointer<MyWorkScreen> alive(this);
    const ClassroomFiles files = ClassroomFiles::of(this);
    QCoro::Task<QStringList> choosing =
        files.open(this, AppLocalizations::of().classroomZorvaFiles(), u"zorvaassign"_qs, false);
    const QStringList paths = co_await std::move(choosing);
    if (paths.isEmpty() || !alive)
        co_return;
    // Busy starts only after a file is chosen, so a cancelled choice has nothing to undo.
    setBusy(true);
    AssignmentFileImport done;
    try {
        QCoro::Task<AssignmentFileImport> importing = importAssignmentFileAt(m_profiles, paths.first());
        done = co_await std::move(importing);
    } catch (...) {
        // Without this a thrown import would leave the screen busy, and later imports and exports
        // would return at their first check.
        if (alive)
            setBusy(false);
        throw;
    }
    if (!alive)
        co_return;
    content_ui::notice(this, done.message);
    if (done.changed) {
        // m_busy is still true here, so the setBusy inside load keeps the buttons held until the
        // list is up to date.
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
    if (!alive)
        co_return;
    setBusy(false);
    emit finished(done.message);
}

QCoro::Task<> MyWorkScreen::exportWork()
{
    if (m_busy)
        co_return;
    QPointer<MyWorkScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    setBusy(true);
    QString message;
    try {
        // A local reference to the manager, because after the next wait the screen may be gone and
        // m_profiles could no longer be read through it.
        ProfileManager& profiles = m_profiles;
        QCoro::Task<std::optional<DeviceIdentity>> opening = classroomOpenIdentity(u"work export"_qs);
        const std::optional<DeviceIdentity> identity = co_await std::move(opening);
        std::optional<QString> text;
        if (identity) {
            const ClassroomCourierService courier(*identity, profiles, Clock::system());
            QCoro::Task<std::optional<QString>> building = courier.buildSubmissionFile();
            text = co_await std::move(building);
        }
        // The identity and the file text were made without the screen; from here on its members
        // and the save dialog need it alive.
        if (!alive)
            co_return;
        if (!identity) {
            message = l10n.classroomKeyLocked();
        } else if (!text) {
            // The courier gave no submission text, so the student is told to import from the
            // teacher first.
            message = l10n.classroomImportTeacherFirst();
        } else {
            const std::optional<ProfileModel> active = m_profiles.activeProfile();
            const QString name =
                active ? ProfileDisplayName::displayName(*active, l10n) : l10n.classroomFirstProfile();
            const ClassroomFiles files = ClassroomFiles::of(this);
            QCoro::Task<std::optional<QString>> choosing =
                files.save(this, name + u".zorvasubmit"_qs, l10n.classroomZorvaFiles(), u"zorvasubmit"_qs);
            const std::optional<QString> path = co_await std::move(choosing);
            // The save runs only when a path was chosen and the screen is still open. A cancelled
            // choice or a failed save leaves `message` empty.
            if (path && alive && classroomSaveFile(this, *path, text->toUtf8()))
                message = l10n.classroomWorkSaved();
        }
    } catch (...) {
        if (alive)
            setBusy(false);
        throw;
    }
    if (!alive)
        co_return;
    // With an empty message no notice appears, but `finished` is still emitted, with an empty
    // text, so a listener learns that the export ended.
    if (!message.isEmpty())
        content_ui::notice(this, message);
    setBusy(false);
    emit finished(message);
}

QCoro::Task<> MyWorkScreen::overLan(StudentLanMode mode)
{
    if (m_busy)
        co_return;
    QPointer<MyWorkScreen> alive(this);
    QCoro::Task<std::optional<StudentLanResult>> showing = showStudentLanDialog(this, m_profiles, mode);
    const std::optional<StudentLanResult> result = co_await std::move(showing);
    // No result means there is nothing to show or load again, and `finished` is not emitted.
    if (!result || !alive)
        co_return;
    content_ui::notice(this, result->message);
    // Loaded again in both modes, whatever the result's message says.
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    if (alive)
        emit finished(result->message);
}

void MyWorkScreen::restyle()
{
    // During the first load m_assignments is still empty, so drawing now would replace the loading
    // body with the "no assignments" page. load draws the list itself when it ends, with the theme
    // of that moment.
    if (!m_loading)
        showList();
}

} // namespace zorva
