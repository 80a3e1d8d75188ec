/*
 * Shows the class list and runs the dialogs that change it. load() copies groups and students from
 * the store into members, and showLists() builds headers and tiles from them. The edit and delete
 * coroutines share one path: ask in a dialog, write to the store, then call load() again, so the
 * page shows what the store holds and not a local patch. Exporting a student's file leaves the
 * lists alone. The screen can close during a wait, so each coroutine keeps a QPointer and tests it
 * before using the widget again.
 */
#include "features/classroom/roster_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kRosterDialogPadding = 24;
constexpr int kRosterDialogGap = 12;
constexpr int kRosterHeaderAbove = 12;

// The buttons at the end of a dialog's last row, the cancelling one first.
QHBoxLayout* rosterDialogButtons(QWidget* content, std::function<void()> save)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* cancel = classroomCancelButton(content);
    auto* saveButton = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomSave(), QString(), content);
    saveButton->setObjectName(u"dialogSave"_qs);
    // content is the connection's context object, so the handler goes away together with the
    // dialog's content.
    QObject::connect(saveButton, &QPushButton::clicked, content, std::move(save));
    row->addWidget(cancel);
    row->addWidget(saveButton);
    return row;
}

// Starts a dialog body with its title. The caller gets the widget back and, through column, the
// layout to which it adds its own fields below the title.
QWidget* rosterDialogColumn(const QString& title, QVBoxLayout*& column)
{
    auto* content = new QWidget;
    column = new QVBoxLayout(content);
    column->setContentsMargins(kRosterDialogPadding, kRosterDialogPadding, kRosterDialogPadding, kRosterDialogPadding);
    column->setSpacing(kRosterDialogGap);
    column->addWidget(content_ui::text(title, ZorvaTextRole::TitleMedium, std::nullopt, content));
    return content;
}

// What the student dialog hands back: the name as typed, not yet trimmed, and the chosen group's
// id, empty for no group.
struct RosterStudentDraft {
    QString name;
    QString halaqaId;
};

// Asks for a student's name and group; an empty name makes it the adding dialog, any other the
// editing one. The arguments are taken by value because the coroutine goes on after the caller's
// expression has ended. The result is nullopt when the dialog closes without a value.
QCoro::Task<std::optional<RosterStudentDraft>> rosterStudentDialog(QWidget* context, std::vector<Halaqa> halaqat,
                                                                   QString name, QString halaqaId)
{
    // The builder captures copies, so it doesn't depend on this coroutine's parameters or on the
    // screen's lists when it runs.
    ZorvaDialog::Builder builder = [halaqat, name, halaqaId](ZorvaDialog& dialog) -> QWidget* {
        const AppLocalizations& l10n = AppLocalizations::of();
        QVBoxLayout* column = nullptr;
        QWidget* content =
            rosterDialogColumn(name.isEmpty() ? l10n.classroomAddStudent() : l10n.classroomEditStudent(), column);
        auto* field = new QLineEdit(name, content);
        field->setObjectName(u"studentName"_qs);
        field->setPlaceholderText(l10n.classroomName());
        field->setAccessibleName(l10n.classroomName());
        column->addWidget(field);
        auto* group = new QComboBox(content);
        group->setObjectName(u"studentGroup"_qs);
        group->setAccessibleName(l10n.classroomGroup());
        group->addItem(l10n.classroomNoGroup(), QString());
        for (const Halaqa& halaqa : halaqat) {
            group->addItem(halaqa.name, halaqa.id);
            // Preselects the student's present group. If no id matches, index 0 stays, which is
            // the entry for no group with its empty id.
            if (halaqa.id == halaqaId)
                group->setCurrentIndex(group->count() - 1);
        }
        column->addWidget(group);
        // The dialog is looked up from content at the click, and nothing happens if there is none.
        // The name must come first and the group id second, since the code after the wait reads
        // them by position.
        column->addLayout(rosterDialogButtons(content, [content, field, group] {
            if (ZorvaDialog* open = ZorvaDialog::of(content))
                open->done(QStringList{field->text(), group->currentData().toString()});
        }));
        dialog.setInitialFocus(field);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    const QStringList parts = result->toStringList();
    // value() gives an empty string for an index out of range, so a result of another shape yields
    // empty fields and not a failed access.
    co_return RosterStudentDraft{parts.value(0), parts.value(1)};
}

} // namespace

QCoro::Task<std::optional<QString>> showClassroomNameDialog(QWidget* context, QString title, QString name)
{
    ZorvaDialog::Builder builder = [title, name](ZorvaDialog& dialog) -> QWidget* {
        QVBoxLayout* column = nullptr;
        QWidget* content = rosterDialogColumn(title, column);
        auto* field = new QLineEdit(name, content);
        field->setObjectName(u"groupName"_qs);
        field->setPlaceholderText(AppLocalizations::of().classroomName());
        field->setAccessibleName(AppLocalizations::of().classroomName());
        column->addWidget(field);
        // One handler serves both the Return key in the field and the Save button, so both close
        // the dialog with the same text. Blank text is passed on as it is, and the caller decides
        // what to do with it.
        const auto save = [content, field] {
            if (ZorvaDialog* open = ZorvaDialog::of(content))
                open->done(field->text());
        };
        QObject::connect(field, &QLineEdit::returnPressed, content, save);
        column->addLayout(rosterDialogButtons(content, save));
        dialog.setInitialFocus(field);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(context, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result)
        co_return std::nullopt;
    co_return result->toString();
}

RosterScreen::RosterScreen(ProfileManager& profiles, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_store(profiles)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_addGroup = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomAddGroup(), u"create_new_folder"_qs);
    m_addGroup->setObjectName(u"addGroup"_qs);
    connect(m_addGroup, &QPushButton::clicked, this, [this] { fireAndForget(editHalaqa(std::nullopt), u"roster"_qs); });
    m_addStudent = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomAddStudent(), u"person_add"_qs);
    m_addStudent->setObjectName(u"addStudent"_qs);
    connect(m_addStudent, &QPushButton::clicked, this, [this] { fireAndForget(editStudent(std::nullopt), u"roster"_qs); });
    m_body = content_ui::pageWithBar(this, l10n.classroomRosterTitle(), {m_addGroup, m_addStudent});
    // Set before load() is called, because the task starts at once and might show the lists
    // without having waited.
    m_body->setBody(classroomLoading());
    fireAndForget(load(), u"roster"_qs);
}

QCoro::Task<> RosterScreen::load()
{
    QPointer<RosterScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const ClassroomStore store = m_store;
    QCoro::Task<std::vector<Halaqa>> readingGroups = store.halaqat();
    std::vector<Halaqa> halaqat = co_await std::move(readingGroups);
    QCoro::Task<std::vector<RosterStudent>> readingRoster = store.roster();
    std::vector<RosterStudent> students = co_await std::move(readingRoster);
    // Up to here the reads have filled locals from the copied store, so a closed screen can be
    // left without touching a member.
    if (!alive)
        co_return;
    m_halaqat = std::move(halaqat);
    m_students = std::move(students);
    m_loading = false;
    // The page is built before loaded() is sent, so a listener finds studentTiles() and
    // headerTexts() matching the new lists.
    showLists();
    emit loaded();
}

void RosterScreen::showLists()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The tiles belong to the page about to be replaced. Clearing both lists also keeps a rebuild
    // from adding to the earlier entries.
    m_tiles.clear();
    m_headers.clear();
    // The empty state needs both lists to be empty. A class with groups but no students still gets
    // its headers, with a count of 0, so the groups can be renamed or deleted.
    if (m_halaqat.empty() && m_students.empty()) {
        m_body->setBody(new ClassroomEmptyState(l10n.classroomRosterEmptyHint(), u"groups"_qs, l10n.classroomRosterEmptyTitle()));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    // Goes through the students once to count and once to add tiles for each group, so groups keep
    // the store's order and so do the students within them.
    for (const Halaqa& halaqa : m_halaqat) {
        const int count = int(std::count_if(m_students.begin(), m_students.end(),
                                            [&](const RosterStudent& s) { return s.halaqaId == halaqa.id; }));
        addGroup(column, halaqa.name, halaqa, count);
        for (const RosterStudent& student : m_students)
            if (student.halaqaId == halaqa.id)
                addStudent(column, student);
    }
    const bool ungrouped = std::any_of(m_students.begin(), m_students.end(),
                                       [](const RosterStudent& s) { return s.halaqaId.isEmpty(); });
    if (ungrouped) {
        // Students without a group come last. This header stands for no stored group, so nullopt
        // leaves out the rename and delete buttons and -1 leaves out the number.
        addGroup(column, l10n.classroomNoGroup(), std::nullopt, -1);
        for (const RosterStudent& student : m_students)
            if (student.halaqaId.isEmpty())
                addStudent(column, student);
    }
    column->addStretch(1);
    m_body->setBody(page);
}

void RosterScreen::addGroup(QVBoxLayout* column, const QString& title, std::optional<Halaqa> halaqa, int count)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // A negative count means the title alone. With 12 students the header is the title, the joiner
    // and 12 in the app's digits.
    const QString text = count < 0 ? title : title + classroomJoiner() + classroomDigits(QString::number(count));
    m_headers << text;
    auto* row = new QHBoxLayout;
    row->addWidget(content_ui::text(text, ZorvaTextRole::TitleSmall, std::nullopt, column->parentWidget()), 1);
    if (halaqa) {
        QAbstractButton* rename = content_ui::barIconButton(u"edit"_qs, l10n.classroomRenameGroup(), u"renameGroup"_qs);
        QAbstractButton* remove = content_ui::barIconButton(u"delete"_qs, l10n.classroomDelete(), u"deleteGroup"_qs);
        // The handlers hold their own copy of the group, because load() replaces m_halaqat and a
        // reference into it would dangle.
        const Halaqa group = *halaqa;
        connect(rename, &QAbstractButton::clicked, this, [this, group] { fireAndForget(editHalaqa(group), u"roster"_qs); });
        connect(remove, &QAbstractButton::clicked, this, [this, group] { fireAndForget(deleteHalaqa(group), u"roster"_qs); });
        row->addWidget(rename);
        row->addWidget(remove);
    }
    column->addSpacing(kRosterHeaderAbove);
    column->addLayout(row);
}

// Adds one tile: a tap on it edits the student, and the buttons at its end export the file or
// delete the student. The three handlers capture the student by value, so they don't point into
// m_students.
void RosterScreen::addStudent(QVBoxLayout* column, const RosterStudent& student)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* trailing = new QWidget;
    auto* buttons = new QHBoxLayout(trailing);
    buttons->setContentsMargins(0, 0, 0, 0);
    QAbstractButton* exportButton = content_ui::barIconButton(u"usb"_qs, l10n.classroomExportFile(), u"exportFile"_qs);
    QAbstractButton* remove = content_ui::barIconButton(u"person_remove"_qs, l10n.classroomDelete(), u"deleteStudent"_qs);
    buttons->addWidget(exportButton);
    buttons->addWidget(remove);
    connect(exportButton, &QAbstractButton::clicked, this,
            [this, student] { fireAndForget(exportAssignmentFile(student), u"roster export"_qs); });
    connect(remove, &QAbstractButton::clicked, this, [this, student] { fireAndForget(deleteStudent(student), u"roster"_qs); });
    // Without a public key there is nothing to take a fingerprint of, so the line says that
    // nothing was submitted.
    const QString subtitle =
        student.publicKeyHex.isEmpty()
            ? l10n.classroomNothingSubmitted()
            : fillIn(l10n.classroomDeviceFingerprint(), {{u"fingerprint", DeviceIdentity::fingerprintOf(student.publicKeyHex)}});
    auto* tile = new ZorvaActionTile({.icon = u"person"_qs,
                                      .title = student.name,
                                      .subtitle = subtitle,
                                      .trailing = trailing,
                                      .onTap = [this, student] { fireAndForget(editStudent(student), u"roster"_qs); }},
                                     column->parentWidget());
    m_tiles << tile;
    column->addWidget(tile);
}

// Renames the given group, or adds a new one for nullopt. The group comes by value so that it
// lasts through the waits.
QCoro::Task<> RosterScreen::editHalaqa(std::optional<Halaqa> halaqa)
{
    QPointer<RosterScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<std::optional<QString>> asking = showClassroomNameDialog(
        this, halaqa ? l10n.classroomRenameGroup() : l10n.classroomAddGroup(), halaqa ? halaqa->name : QString());
    const std::optional<QString> name = co_await std::move(asking);
    // Stops without saving if the dialog gave no name, if the name is blank once trimmed, or if
    // the screen has closed.
    if (!name || name->trimmed().isEmpty() || !alive)
        co_return;
    // A rename keeps the id, so students whose halaqaId refers to the group stay in it. Only a new
    // group gets a fresh id, made from the prefix and the current time in microseconds.
    const Halaqa saved{halaqa ? halaqa->id : classroomNewId(u"h_"_qs, classroomMicrosNow()), name->trimmed()};
    QCoro::Task<> saving = m_store.saveHalaqa(saved);
    co_await std::move(saving);
    if (alive)
        co_await alive->load();
}

QCoro::Task<> RosterScreen::deleteHalaqa(Halaqa halaqa)
{
    QPointer<RosterScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking = classroomConfirm(this, l10n.classroomDeleteGroupBody(), l10n.classroomDelete(),
                                                l10n.classroomDeleteGroupTitle());
    const bool yes = co_await std::move(asking);
    // Tested again after the question, since m_store is a member and can't be reached once the
    // screen is gone.
    if (!yes || !alive)
        co_return;
    QCoro::Task<> removing = m_store.deleteHalaqa(halaqa.id);
    co_await std::move(removing);
    if (alive)
        co_await alive->load();
}

QCoro::Task<> RosterScreen::editStudent(std::optional<RosterStudent> student)
{
    QPointer<RosterScreen> alive(this);
    QCoro::Task<std::optional<RosterStudentDraft>> asking = rosterStudentDialog(
        this, m_halaqat, student ? student->name : QString(), student ? student->halaqaId : QString());
    const std::optional<RosterStudentDraft> draft = co_await std::move(asking);
    if (!draft || draft->name.trimmed().isEmpty() || !alive)
        co_return;
    // Editing starts from the whole existing record and changes two fields, so the id and the
    // public key survive. A new student starts with a fresh id and the other fields empty or 0.
    RosterStudent saved = student.value_or(RosterStudent{classroomNewId(u"st_"_qs, classroomMicrosNow()), {}, {}, {}, 0});
    saved.name = draft->name.trimmed();
    saved.halaqaId = draft->halaqaId;
    QCoro::Task<> saving = m_store.saveStudent(saved);
    co_await std::move(saving);
    if (alive)
        co_await alive->load();
}

QCoro::Task<> RosterScreen::deleteStudent(RosterStudent student)
{
    QPointer<RosterScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking =
        classroomConfirm(this, l10n.classroomDeleteStudentBody(), l10n.classroomDelete(),
                         fillIn(l10n.classroomDeleteStudentTitle(), {{u"name", student.name}}));
    const bool yes = co_await std::move(asking);
    if (!yes || !alive)
        co_return;
    QCoro::Task<> removing = m_store.deleteStudent(student.id);
    co_await std::move(removing);
    if (alive)
        co_await alive->load();
}

// Works in a fixed order: open this device's identity, build the file's text with it, ask for a
// path, then write. The text is ready before the file dialog opens, so a later change to the class
// doesn't alter what is written.
QCoro::Task<> RosterScreen::exportAssignmentFile(RosterStudent student)
{
    QPointer<RosterScreen> alive(this);
    // Taken before the first wait, because m_profiles can't be read through a screen that has
    // closed. The profile manager itself must outlive this coroutine.
    ProfileManager& profiles = m_profiles;
    QCoro::Task<std::optional<DeviceIdentity>> opening = classroomOpenIdentity(u"roster export"_qs);
    const std::optional<DeviceIdentity> identity = co_await std::move(opening);
    // Without an identity the courier can't be made, so the export ends here. The notice needs a
    // living screen to appear on.
    if (!identity) {
        if (alive)
            content_ui::notice(alive, AppLocalizations::of().classroomKeyLocked());
        co_return;
    }
    const ClassroomCourierService courier(*identity, profiles, Clock::system());
    QCoro::Task<QString> building = courier.buildAssignmentFile(student);
    const QString text = co_await std::move(building);
    if (!alive)
        co_return;
    const ClassroomFiles files = ClassroomFiles::of(this);
    QCoro::Task<std::optional<QString>> choosing =
        files.save(this, student.name + u".zorvaassign"_qs, AppLocalizations::of().classroomZorvaFiles(), u"zorvaassign"_qs);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || !alive)
        co_return;
    // A failed write ends here, so the message that the file was saved isn't shown.
    if (!classroomSaveFile(this, *path, text.toUtf8()))
        co_return;
    content_ui::notice(this, fillIn(AppLocalizations::of().classroomAssignmentFileSaved(), {{u"name", student.name}}));
}

void RosterScreen::restyle()
{
    // While the first load runs the lists are empty, and showLists() would replace the placeholder
    // with the empty state.
    if (!m_loading)
        showLists();
}

} // namespace zorva
