/*
 * Builds the form for setting or changing an assignment and the page that lists those already
 * issued. The form collects a page range, title, deadline, note and recipients, checks them in
 * submit() and closes its dialog with a shared AssignmentDraft. compose() turns that draft into
 * one record per student, or into a changed copy of the edited record, saves it and calls load(),
 * which reads the store again and redraws through showList(). The slow work runs in coroutines
 * that can outlive their widget, so each one holds a QPointer and tests it before touching members
 * after a wait.
 */
#include "features/classroom/teacher_assignments_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/classroom/classroom_ui.h"
#include "features/content_status/content_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "mushafcore/quran_getters.h"
#include "profiles/profile_manager.h"
#include "theme/zorva_edu_theme.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_action_tile.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_date_picker.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kAssignNoteLines = 2;
constexpr qint64 kAssignFirstPage = 1;
// Seven days of 86400 seconds each; pickDue() adds it to the current time for its first
// suggestion.
constexpr qint64 kAssignWeekSeconds = 604800;

// A page typed with either kind of digit.
std::optional<qint64> assignmentPage(const QString& text) { return parseTypedInt(text); }

} // namespace

// Both lists are moved into members before the body runs, so the body must read m_halaqat and
// m_students, not the emptied parameters. Whether editing holds a value decides the form: with one
// the fields are prefilled and the recipient controls are left out, without one they are built and
// showScope() fills them.
AssignmentDialog::AssignmentDialog(std::vector<RosterStudent> students, std::vector<Halaqa> halaqat,
                                   std::optional<Assignment> editing, QWidget* parent)
    : QWidget(parent), m_students(std::move(students)), m_halaqat(std::move(halaqat)), m_editing(editing.has_value())
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kGap);
    column->addWidget(content_ui::text(m_editing ? l10n.classroomEditAssignment() : l10n.classroomNewAssignment(),
                                       ZorvaTextRole::TitleMedium, std::nullopt, this));
    m_title = new QLineEdit(editing ? editing->title : QString(), this);
    m_title->setObjectName(u"assignmentTitle"_qs);
    m_title->setPlaceholderText(l10n.classroomAssignmentTitleHint());
    m_title->setAccessibleName(l10n.classroomAssignmentTitleField());
    column->addWidget(content_ui::text(l10n.classroomAssignmentTitleField(), ZorvaTextRole::LabelMedium, std::nullopt, this));
    column->addWidget(m_title);
    auto* pages = new QHBoxLayout;
    // A new assignment's pages start empty, the mushaf's range shown as the hint:
    // a "1" already in the field turned a typed 562 into 1562.
    const QString firstPage = classroomDigits(QString::number(kAssignFirstPage));
    const QString lastPage = classroomDigits(QString::number(mushafcore::kQuranPageCount));
    // An edited page number is written with plain QString::number digits while the hints go
    // through classroomDigits(); assignmentPage() reads either kind back.
    m_from = new QLineEdit(editing ? QString::number(editing->from) : QString(), this);
    m_from->setObjectName(u"fromPage"_qs);
    m_from->setPlaceholderText(firstPage);
    m_from->setAccessibleName(l10n.classroomFromPage());
    m_to = new QLineEdit(editing ? QString::number(editing->to) : QString(), this);
    m_to->setObjectName(u"toPage"_qs);
    m_to->setPlaceholderText(lastPage);
    m_to->setAccessibleName(l10n.classroomToPage());
    // This is a hint to on-screen keyboards and does not stop other text from being typed or
    // pasted, so submit() still has to parse both fields.
    for (QLineEdit* field : {m_from, m_to})
        field->setInputMethodHints(Qt::ImhDigitsOnly);
    pages->addWidget(content_ui::text(l10n.classroomFromPage(), ZorvaTextRole::LabelMedium, std::nullopt, this));
    pages->addWidget(m_from, 1);
    pages->addWidget(content_ui::text(l10n.classroomToPage(), ZorvaTextRole::LabelMedium, std::nullopt, this));
    pages->addWidget(m_to, 1);
    column->addLayout(pages);

    auto* deadlineRow = new QHBoxLayout;
    m_deadline = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, this);
    m_deadline->setObjectName(u"deadlineText"_qs);
    auto* pick = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomPickDeadline(), u"event"_qs, this);
    pick->setObjectName(u"pickDeadline"_qs);
    connect(pick, &QPushButton::clicked, this, [this] { fireAndForget(pickDue(), u"assignment deadline"_qs); });
    // Made without a parent: it gets one when its row is added to the column. m_clearDue is kept
    // as a plain QWidget because showDeadline() just shows or hides it, hence the cast back to a
    // button for the signal.
    m_clearDue = content_ui::barIconButton(u"close"_qs, l10n.classroomClearDeadline(), u"clearDeadline"_qs);
    connect(static_cast<QAbstractButton*>(m_clearDue), &QAbstractButton::clicked, this, [this] { setDeadline(std::nullopt); });
    deadlineRow->addWidget(m_deadline, 1);
    deadlineRow->addWidget(pick);
    deadlineRow->addWidget(m_clearDue);
    column->addLayout(deadlineRow);

    // The recipient controls exist for a new assignment alone. When editing, m_scopeBox,
    // m_selectedText, m_selectAll and m_chipBox stay null, so code that uses them has to run under
    // the same condition.
    if (!m_editing) {
        m_scopeBox = new QComboBox(this);
        m_scopeBox->setObjectName(u"assignScope"_qs);
        m_scopeBox->setAccessibleName(l10n.classroomAssignTo());
        // The first entry carries an empty id, which scope() reads as no filter; the other entries
        // carry the id of their group.
        m_scopeBox->addItem(l10n.classroomEveryStudent(), QString());
        for (const Halaqa& halaqa : m_halaqat)
            m_scopeBox->addItem(halaqa.name, halaqa.id);
        // Connected after the entries are added. The first addItem() on an empty box already
        // changes the current index, and showScope() would then run while m_selectedText and
        // m_chipBox are still null.
        connect(m_scopeBox, &QComboBox::currentIndexChanged, this, [this] {
            m_scopeId = m_scopeBox->currentData().toString();
            showScope();
        });
        column->addWidget(content_ui::text(l10n.classroomAssignTo(), ZorvaTextRole::LabelMedium, std::nullopt, this));
        column->addWidget(m_scopeBox);
        auto* selectRow = new QHBoxLayout;
        m_selectedText = content_ui::text(QString(), ZorvaTextRole::BodyMedium, std::nullopt, this);
        m_selectAll = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomSelectAll(), QString(), this);
        m_selectAll->setObjectName(u"selectAll"_qs);
        auto* clear = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomClearSelection(), QString(), this);
        // Replaces the selection instead of adding to it: the set is emptied first, so ticks made
        // under another group are dropped and exactly the students of the present scope remain.
        connect(m_selectAll, &QPushButton::clicked, this, [this] {
            m_selected.clear();
            for (const RosterStudent& student : scope())
                m_selected.insert(student.id);
            showScope();
        });
        connect(clear, &QPushButton::clicked, this, [this] {
            m_selected.clear();
            showScope();
        });
        selectRow->addWidget(m_selectedText, 1);
        selectRow->addWidget(m_selectAll);
        selectRow->addWidget(clear);
        column->addLayout(selectRow);
        m_chipBox = new QWidget(this);
        // The flow installs itself as the layout of m_chipBox, which is where showScope() adds the
        // chips.
        new ZorvaFlow(8, false, m_chipBox);
        column->addWidget(m_chipBox);
    } else {
        // An existing assignment keeps its student. The id is visible through selected(), but
        // submit() leaves the student list of the draft empty when editing.
        m_selected.insert(editing->studentId);
    }
    m_note = new QPlainTextEdit(editing ? editing->note : QString(), this);
    m_note->setObjectName(u"assignmentNote"_qs);
    m_note->setPlaceholderText(l10n.classroomNote());
    m_note->setAccessibleName(l10n.classroomNote());
    // The fixed height leaves room for two lines, and a longer note scrolls inside. With a line
    // spacing of 18 pixels it is 18 * 2 + 16 = 52.
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * kAssignNoteLines + 16);
    column->addWidget(m_note);
    m_error = content_ui::text(QString(), ZorvaTextRole::BodySmall, ZorvaEduTheme::errorOn(palette()), this);
    m_error->setObjectName(u"assignmentError"_qs);
    m_error->hide();
    column->addWidget(m_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = classroomCancelButton(this);
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomSave(), QString(), this);
    save->setObjectName(u"dialogSave"_qs);
    connect(save, &QPushButton::clicked, this, &AssignmentDialog::submit);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    // Has to come before showDeadline(), which takes both the text and the visibility of the clear
    // button from m_due.
    if (editing && editing->dueAt())
        m_due = editing->dueAt();
    showDeadline();
    if (!m_editing)
        showScope();
}

// Returns copies in roster order, filtered by m_scopeId. With students in groups A, B and A,
// choosing A gives the first and third, and an empty id gives all three. A group without students
// gives an empty list, which submit() refuses.
std::vector<RosterStudent> AssignmentDialog::scope() const
{
    std::vector<RosterStudent> in;
    for (const RosterStudent& student : m_students)
        if (m_scopeId.isEmpty() || student.halaqaId == m_scopeId)
            in.push_back(student);
    return in;
}

// Redraws the count and the chips from m_selected and scope(); callers change those first and then
// call this. It uses widgets that exist only for a new assignment, so it must not run when
// editing.
void AssignmentDialog::showScope()
{
    // Counts the whole selection, including ticks on students the chosen group does not show. Two
    // ticked in one group and one in another read as 3 under either group.
    m_selectedText->setText(fillIn(AppLocalizations::of().classroomSelected(),
                                   {{u"count", classroomDigits(QString::number(m_selected.size()))}}));
    // m_chips holds plain pointers and chips() hands them out, so the list is emptied together
    // with the deletes.
    for (ZorvaChoiceChip* chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    for (const RosterStudent& student : scope()) {
        auto* chip = new ZorvaChoiceChip(student.name, m_selected.contains(student.id), m_chipBox);
        chip->setObjectName(u"studentChip"_qs);
        // The click handler needs its own copy of the id: student refers into the temporary list
        // returned by scope(), which is gone once the loop ends.
        const QString id = student.id;
        connect(chip, &QAbstractButton::clicked, this, [this, id] {
            if (m_selected.contains(id))
                m_selected.remove(id);
            else
                m_selected.insert(id);
            showScope();
        });
        m_chipBox->layout()->addWidget(chip);
        m_chips << chip;
    }
}

// The one way to change the deadline after construction, used by the date picker and the clear
// button, so that m_due and the shown text stay in step. An empty value removes the deadline.
void AssignmentDialog::setDeadline(std::optional<QDateTime> due)
{
    m_due = std::move(due);
    showDeadline();
}

void AssignmentDialog::showDeadline()
{
    // A throwaway assignment carrying just the due time lets the form use the same wording helper
    // as the list. A due of 0 stands for no deadline, here and in the draft.
    Assignment probe;
    probe.due = m_due ? m_due->toMSecsSinceEpoch() : 0;
    // The dialog says when it is due, never "overdue".
    m_deadline->setText(classroomDeadlineText(probe, 0));
    m_clearDue->setVisible(m_due.has_value());
}

// Asks for a day in a second dialog and stores it through setDeadline(). Dismissing that dialog
// leaves the earlier deadline as it was.
QCoro::Task<> AssignmentDialog::pickDue()
{
    QPointer<AssignmentDialog> alive(this);
    const QDateTime now = Clock::system().now();
    // Opens on the deadline already set, or else on the day a week from now.
    const QDate initial = m_due ? m_due->date() : now.addSecs(kAssignWeekSeconds).date();
    // The calendar runs from 1 January of last year to 1 January five years ahead, so past days
    // can be picked too.
    const QDate first(now.date().year() - 1, 1, 1);
    const QDate last(now.date().year() + 5, 1, 1);
    ZorvaDialog::Builder builder = [initial, first, last](ZorvaDialog&) -> QWidget* {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        QCalendarWidget* calendar = zorvaDatePicker(QLocale(), first, last, initial, content);
        calendar->setObjectName(u"deadlineCalendar"_qs);
        // A double click or Enter on a day closes the dialog at once, without the button. The
        // dialog is looked up at that moment because content has no parent yet while the builder
        // runs.
        QObject::connect(calendar, &QCalendarWidget::activated, content, [content](QDate day) {
            if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                dialog->done(day);
        });
        column->addWidget(calendar);
        auto* ok = new ZorvaButton(ZorvaButton::Kind::Filled, AppLocalizations::of().classroomSave(), QString(), content);
        ok->setObjectName(u"deadlineOk"_qs);
        QObject::connect(ok, &QPushButton::clicked, content, [content, calendar] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                dialog->done(calendar->selectedDate());
        });
        column->addWidget(ok, 0, Qt::AlignRight);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(this, std::move(builder));
    const std::optional<QVariant> day = co_await std::move(showing);
    // No value means the picker was dismissed; a null alive means the form was destroyed during
    // the wait, and m_due with it.
    if (!day || !alive)
        co_return;
    // The deadline is the last minute of the chosen day in local time, so the day itself still
    // counts as time to work.
    setDeadline(QDateTime(day->toDate(), QTime(23, 59)));
}

// Checks the form, reports the first problem found and stays open, or packs the draft and closes
// the dialog with it. Title and note may be empty; showList() falls back to the page range for a
// missing title.
void AssignmentDialog::submit()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const std::optional<qint64> from = assignmentPage(m_from->text());
    const std::optional<qint64> to = assignmentPage(m_to->text());
    const auto inMushaf = [](qint64 page) { return page >= kAssignFirstPage && page <= mushafcore::kQuranPageCount; };
    QString error;
    // Both pages must parse before they are compared, and their order is checked before the
    // bounds. From 10 to 5 is a bad range, from 0 to 5 is in order but out of the mushaf, and from
    // 7 to 7 is one valid page.
    if (!from || !to || *to < *from)
        error = l10n.classroomBadRange();
    else if (!inMushaf(*from) || !inMushaf(*to))
        error = classroomDigits(fillIn(l10n.classroomPageOutOfRange(),
                                       {{u"first", QString::number(kAssignFirstPage)},
                                        {u"last", QString::number(mushafcore::kQuranPageCount)}}));
    // With no student ticked, "Assign to" says whom: every student, or the chosen group.
    const bool wholeScope = !m_editing && m_selected.isEmpty();
    // Runs only while no page error is set, so that message is not overwritten. It catches an
    // untouched selection over a group that has no students.
    if (error.isEmpty() && wholeScope && scope().empty())
        error = l10n.classroomPickStudent();
    if (!error.isEmpty()) {
        m_error->setText(error);
        m_error->show();
        return;
    }
    AssignmentDraft draft;
    // Without ticks the draft takes the present scope. With ticks it walks the whole roster, not
    // scope(), so students ticked under another group are included, and they come in roster order
    // because a QSet has none. When editing, the list stays empty.
    if (wholeScope)
        draft.students = scope();
    else if (!m_editing)
        for (const RosterStudent& student : m_students)
            if (m_selected.contains(student.id))
                draft.students.push_back(student);
    draft.title = m_title->text().trimmed();
    draft.from = *from;
    draft.to = *to;
    draft.due = m_due ? m_due->toMSecsSinceEpoch() : 0;
    draft.note = m_note->toPlainText().trimmed();
    // The draft travels as a shared pointer inside a QVariant, and compose() has to ask for
    // exactly this type. Outside a dialog nothing is closed and the draft is dropped.
    if (ZorvaDialog* dialog = ZorvaDialog::of(this))
        dialog->done(QVariant::fromValue(std::make_shared<AssignmentDraft>(std::move(draft))));
}

// Shows the loading body and starts the first load(). The new button starts disabled because the
// roster is not known yet.
TeacherAssignmentsScreen::TeacherAssignmentsScreen(ProfileManager& profiles, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_store(profiles)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_new = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomNewAssignment(), u"add"_qs);
    m_new->setObjectName(u"newAssignment"_qs);
    m_new->setEnabled(false);
    connect(m_new, &QPushButton::clicked, this, [this] { fireAndForget(compose(std::nullopt), u"assignments"_qs); });
    m_body = content_ui::pageWithBar(this, l10n.classroomAssignmentsTitle(), {m_new});
    m_body->setBody(classroomLoading());
    // Must stay last: a QCoro task runs immediately up to its first real wait, and load() ends in
    // showList(), which needs m_new and m_body.
    fireAndForget(load(), u"assignments"_qs);
}

// Reads assignments, roster and groups one after another into locals, then swaps them in together,
// so the page is not drawn from a mix of old and new lists. A later call leaves the present list
// up until its reads are done.
QCoro::Task<> TeacherAssignmentsScreen::load()
{
    QPointer<TeacherAssignmentsScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const ClassroomStore store = m_store;
    QCoro::Task<std::vector<Assignment>> readingAssignments = store.assignmentsIssued();
    std::vector<Assignment> assignments = co_await std::move(readingAssignments);
    QCoro::Task<std::vector<RosterStudent>> readingRoster = store.roster();
    std::vector<RosterStudent> students = co_await std::move(readingRoster);
    QCoro::Task<std::vector<Halaqa>> readingGroups = store.halaqat();
    std::vector<Halaqa> halaqat = co_await std::move(readingGroups);
    if (!alive)
        co_return;
    m_assignments = std::move(assignments);
    m_students = std::move(students);
    m_halaqat = std::move(halaqat);
    // Cleared before showList() and the loaded signal, so a listener sees loading() as false and
    // restyle() may redraw from here on.
    m_loading = false;
    showList();
    emit loaded();
}

// Rebuilds the body from the members without reading the store, so load() and restyle() can both
// use it. An empty roster is tested first and takes precedence over an empty assignment list.
void TeacherAssignmentsScreen::showList()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_new->setEnabled(!m_students.empty());
    // Emptied before the early returns, so tiles() holds nothing when one of the empty states is
    // shown.
    m_tiles.clear();
    if (m_students.empty()) {
        m_body->setBody(new ClassroomEmptyState(l10n.classroomAddStudentsFirst(), u"groups"_qs, l10n.classroomNoStudentsTitle()));
        return;
    }
    if (m_assignments.empty()) {
        m_body->setBody(
            new ClassroomEmptyState(l10n.classroomNoAssignmentsHint(), u"assignment"_qs, l10n.classroomNoAssignmentsTitle()));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    // Taken once, so that the colour and the deadline text of all tiles are judged against the
    // same moment.
    const qint64 now = Clock::system().now().toMSecsSinceEpoch();
    for (const Assignment& assignment : m_assignments) {
        const QString range = classroomPageRange(assignment.from, assignment.to);
        QAbstractButton* remove = content_ui::barIconButton(u"delete"_qs, l10n.classroomDelete(), u"deleteAssignment"_qs);
        // The local button is also named remove, so the method has to be reached through this->.
        // The assignment is captured by value because the handler runs long after the loop.
        connect(remove, &QAbstractButton::clicked, this,
                [this, assignment] { fireAndForget(this->remove(assignment), u"assignments"_qs); });
        std::optional<QColor> accent;
        if (assignment.isOverdue(now))
            accent = classroomOverdueRed(*this);
        auto* tile = new ZorvaActionTile(
            {.icon = u"assignment"_qs,
             .title = assignment.title.isEmpty() ? range : assignment.title,
             .subtitle = QStringList{assignment.studentName, range, classroomDeadlineText(assignment, now)}.join(classroomJoiner()),
             .color = accent,
             .trailing = remove,
             .onTap = [this, assignment] { fireAndForget(compose(assignment), u"assignments"_qs); }},
            column->parentWidget());
        m_tiles << tile;
        column->addWidget(tile);
    }
    column->addStretch(1);
    m_body->setBody(page);
}

// Serves both uses: without a value it creates records for the students in the draft, with one it
// changes that record. Dismissing the dialog saves nothing.
QCoro::Task<> TeacherAssignmentsScreen::compose(std::optional<Assignment> assignment)
{
    QPointer<TeacherAssignmentsScreen> alive(this);
    // The form works on its own copies, so a load() that replaces the member lists does not reach
    // into an open dialog.
    const std::vector<RosterStudent> students = m_students;
    const std::vector<Halaqa> halaqat = m_halaqat;
    ZorvaDialog::Builder builder = [students, halaqat, assignment](ZorvaDialog&) -> QWidget* {
        // Scrolls only when the window is shorter than the form; a scroll area
        // expands by default, which would make the dialog as tall as it may be.
        auto* scroll = new ZorvaScrollArea(new AssignmentDialog(students, halaqat, assignment));
        scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return scroll;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(this, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !alive)
        co_return;
    const auto draft = result->value<std::shared_ptr<AssignmentDraft>>();
    // value() yields a null pointer when the dialog closed with something of another type.
    if (!draft)
        co_return;
    const qint64 now = Clock::system().now().toMSecsSinceEpoch();
    const std::optional<ProfileModel> active = m_profiles.activeProfile();
    const QString teacher = active ? ProfileDisplayName::displayName(*active, AppLocalizations::of()) : QString();
    std::vector<Assignment> toSave;
    if (assignment) {
        // Starting from a copy keeps the id, the student and the teacher's name; just the five
        // fields of the form are overwritten.
        Assignment edited = *assignment;
        edited.title = draft->title;
        edited.from = draft->from;
        edited.to = draft->to;
        edited.due = draft->due;
        edited.note = draft->note;
        toSave.push_back(edited);
    } else {
        for (const RosterStudent& student : draft->students) {
            // The student's id is appended so that records made in the same pass differ even if
            // the time part repeats. Three students give three ids.
            const QString id = classroomNewId(u"as_"_qs, classroomMicrosNow()) + u'_' + student.id;
            toSave.push_back({id, teacher, student.id, student.name, draft->title, draft->from, draft->to, now,
                              draft->due, draft->note});
        }
    }
    // One after another, and on a copy of the store: the screen may close meanwhile.
    const ClassroomStore store = m_store;
    for (const Assignment& record : toSave) {
        QCoro::Task<> saving = store.saveAssignment(record);
        co_await std::move(saving);
    }
    if (alive)
        co_await alive->load();
}

// Takes the assignment by value: it has to last through the confirmation, during which the tile
// that started this may be replaced. Declining leaves the record alone.
QCoro::Task<> TeacherAssignmentsScreen::remove(Assignment assignment)
{
    QPointer<TeacherAssignmentsScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    QCoro::Task<bool> asking = classroomConfirm(this, l10n.classroomDeleteAssignmentBody(), l10n.classroomDelete(),
                                                l10n.classroomDeleteAssignmentTitle());
    const bool yes = co_await std::move(asking);
    if (!yes || !alive)
        co_return;
    QCoro::Task<> removing = m_store.deleteAssignment(assignment.id);
    co_await std::move(removing);
    if (alive)
        co_await alive->load();
}

// While the first load is running the member lists are still empty, and showList() would replace
// the loading body with the message that there are no students.
void TeacherAssignmentsScreen::restyle()
{
    if (!m_loading)
        showList();
}

} // namespace zorva
