/*
 * Shows the submissions received from students, and lets the teacher import more, answer waiting
 * computers and give marks. Data moves in a loop: load() reads the store into the member vectors,
 * showList() builds widgets from those vectors, and an import, an answered computer or a saved
 * mark writes to the store and then calls load() again. Both kinds of mark go through saveGrade(),
 * which opens GradeDialog and reads back its score and note. The slow work runs in coroutines that
 * can outlast the screen, so they hold a QPointer to it and test that after waiting, before
 * touching members.
 */
#include "features/classroom/submissions_screen.h"

#include "base/async.h"
#include "base_ui/zorva_dialog.h"
#include "base_ui/zorva_scroll_area.h"
#include "features/classroom/classroom_courier_service.h"
#include "features/classroom/classroom_ui.h"
#include "features/classroom/device_identity.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/tasmee/tasmee_session_bar.h"
#include "l10n/app_localizations.h"
#include "l10n/plural.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "utils/clock.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kSubmissionCardPadding = 16;
constexpr int kSubmissionCardRadius = 16;
constexpr int kSubmissionGap = 6;

QString submissionPercent(int score) { return arabicPercent(score, !classroomEnglish()); }

// The switch has no default: needsReview breaks out to the last return, which also serves a value
// outside the enum, so the function returns a text on every path.
QString submissionGradeBand(int score)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    switch (tasmeeGradeOf(score)) {
    case TasmeeGrade::excellent:
        return l10n.classroomGradeExcellent();
    case TasmeeGrade::veryGood:
        return l10n.classroomGradeVeryGood();
    case TasmeeGrade::good:
        return l10n.classroomGradeGood();
    case TasmeeGrade::needsReview:
        break;
    }
    return l10n.classroomGradeNeedsReview();
}

// An absent grade gives the "not graded" text, which differs from a grade with score 0. The note
// is joined on only when there is one, so a mark without a note does not end in a dangling joiner.
QString submissionGradeLabel(const std::optional<Grade>& grade)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (!grade)
        return l10n.classroomNotGraded();
    QString text = fillIn(l10n.classroomGraded(), {{u"score", submissionPercent(grade->score)}});
    if (!grade->note.isEmpty())
        text += classroomJoiner() + grade->note;
    return text;
}

// A card on the whole widget, for the submission cards.
class SubmissionCardFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The scheme is read at each paint, so the card's surface and border follow the theme on the
    // next repaint. The texts on the card do not; they need the rebuild that restyle() does.
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, kSubmissionCardRadius, scheme.surface, scheme.divider);
    }
};

struct GradeDraftValue {
    int score = 0;
    QString note;
};

} // namespace

// Returns its result through the ZorvaDialog around it, as a list of two strings: the score, then
// the note. saveGrade() reads them by position, so the order and number of entries must change in
// both places together.
GradeDialog::GradeDialog(int score, const QString& note, QWidget* parent) : QWidget(parent)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(content_ui::text(l10n.classroomGradeTitle(), ZorvaTextRole::TitleMedium, std::nullopt, this));
    column->addWidget(content_ui::text(l10n.classroomOwnMark(), ZorvaTextRole::BodySmall, ZorvaScheme::of(*this).hint, this));
    auto* row = new QHBoxLayout;
    m_mark = content_ui::text(QString(), ZorvaTextRole::HeadlineSmall, std::nullopt, this);
    m_mark->setObjectName(u"gradeMark"_qs);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(u"gradeSlider"_qs);
    // The range must be set before the value. A new QSlider runs from 0 to 99, so setting 100
    // first would store 99, and widening the range afterwards would not bring the 100 back.
    m_slider->setRange(0, 100);
    // A score outside the slider's range is pulled to the nearer end, so 104 opens at 100 and -3
    // at 0.
    m_slider->setValue(std::clamp(score, 0, 100));
    connect(m_slider, &QSlider::valueChanged, this, &GradeDialog::showMark);
    row->addWidget(m_mark);
    row->addWidget(m_slider, 1);
    column->addLayout(row);
    auto* noteField = new QPlainTextEdit(note, this);
    noteField->setObjectName(u"gradeNote"_qs);
    noteField->setPlaceholderText(l10n.classroomNoteForStudent());
    noteField->setAccessibleName(l10n.classroomNoteForStudent());
    // Room for two lines of the field's own font plus 16 pixels, so the height grows with the
    // font; a longer note scrolls inside the field.
    noteField->setFixedHeight(noteField->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(noteField);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = classroomCancelButton(this);
    auto* save = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomSave(), QString(), this);
    save->setObjectName(u"dialogSave"_qs);
    // The slider and the note are read at the click, so Save returns what is on screen then. The
    // note is trimmed, so one made of spaces comes back empty and is treated as no note by
    // submissionGradeLabel(). Outside a ZorvaDialog the click does nothing.
    connect(save, &QPushButton::clicked, this, [this, noteField] {
        if (ZorvaDialog* dialog = ZorvaDialog::of(this))
            dialog->done(QStringList{QString::number(m_slider->value()), noteField->toPlainText().trimmed()});
    });
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);
    // The label was created empty and the slider was connected after its value was set, so no
    // signal has filled it yet. Without this call the mark would stay blank until the slider
    // moved.
    showMark();
}

// Runs once from the constructor and then on each change of the slider. The colour comes from the
// grade band of the score, so the style is set anew together with the text and changes as the
// slider crosses from one band to another.
void GradeDialog::showMark()
{
    // The mark shown is the mark Save stores: the slider only holds whole numbers.
    const int score = m_slider->value();
    ZorvaTextStyle style = ZorvaScheme::of(*this).text(ZorvaTextRole::HeadlineSmall);
    style.weight = 700;
    style.color = tasmeeGradeColor(tasmeeGradeOf(score), palette());
    m_mark->setTextStyle(style);
    m_mark->setText(submissionPercent(score));
}

// The loading view is put up first and load() is started last. A QCoro task runs at once up to its
// first real wait, so load() may reach showList(), which needs m_body, before the constructor
// returns.
SubmissionsScreen::SubmissionsScreen(ProfileManager& profiles, QWidget* parent)
    : ZorvaThemedWidget(parent), m_profiles(profiles), m_store(profiles)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_import = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomImportSubmissions(), u"usb"_qs);
    m_import->setObjectName(u"importSubmissions"_qs);
    connect(m_import, &QPushButton::clicked, this, [this] { fireAndForget(importFiles(), u"submissions import"_qs); });
    m_body = content_ui::pageWithBar(this, l10n.classroomSubmissionsTitle(), {m_import});
    m_body->setBody(classroomLoading());
    fireAndForget(load(), u"submissions"_qs);
}

// Takes the pages by value because it sorts them, leaving the session's own list in its stored
// order. Only the two ends go into the text: 14, 3, 9 is shown as the range from 3 to 14. Empty
// input is handled before front() and back(), which need at least one element.
QString SubmissionsScreen::pagesText(std::vector<int> pages)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    if (pages.empty())
        return l10n.classroomNoPages();
    if (pages.size() == 1)
        return classroomDigits(fillIn(l10n.classroomOnePage(), {{u"page", QString::number(pages[0])}}));
    std::sort(pages.begin(), pages.end());
    return classroomPageRange(pages.front(), pages.back());
}

// Reads the four lists one after another into locals and moves them into the members only when all
// have arrived. No wait stands between the moves and showList(), so the page is not built from new
// submissions and old grades. If a read throws, the members and the page stay as they were.
QCoro::Task<> SubmissionsScreen::load()
{
    QPointer<SubmissionsScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const ClassroomStore store = m_store;
    QCoro::Task<std::vector<Submission>> readingSubmissions = store.submissions();
    std::vector<Submission> submissions = co_await std::move(readingSubmissions);
    QCoro::Task<std::vector<PendingDevice>> readingPending = store.pendingDevices();
    std::vector<PendingDevice> pending = co_await std::move(readingPending);
    QCoro::Task<std::vector<Grade>> readingGrades = store.grades();
    std::vector<Grade> grades = co_await std::move(readingGrades);
    QCoro::Task<std::vector<Assignment>> readingAssignments = store.assignmentsIssued();
    std::vector<Assignment> assignments = co_await std::move(readingAssignments);
    if (!alive)
        co_return;
    m_submissions = std::move(submissions);
    m_pending = std::move(pending);
    m_grades = std::move(grades);
    m_assignments = std::move(assignments);
    // Set once the first load has data and not turned back on by later ones, so during a reload
    // the old list stays on screen and restyle() can still rebuild it.
    m_loading = false;
    showList();
    // Sent after the page is in place, so a listener finds cards() and submissions() already
    // matching.
    emit loaded();
}

// Builds the whole page again from the member vectors without reading the store, so it can be
// called as often as needed once they are filled.
void SubmissionsScreen::showList()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // The list points at widgets of the page about to be replaced, so it is emptied before the new
    // page is made. It also stays empty when the early return below shows the empty state.
    m_cards.clear();
    // Both lists must be empty. A waiting computer with no filed submission still needs its panel,
    // or the teacher could not answer it.
    if (m_submissions.empty() && m_pending.empty()) {
        m_body->setBody(new ClassroomEmptyState(l10n.classroomNoSubmissionsHint(), u"inbox"_qs, l10n.classroomNoSubmissionsTitle()));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    if (!m_pending.empty()) {
        std::vector<ClassroomDeviceRow> rows;
        for (const PendingDevice& device : m_pending)
            rows.push_back({device.studentId, device.studentName, device.publicKeyHex, device.sentName});
        // The panel keeps this callback, so it holds a guarded pointer instead of a bare one; an
        // answer that arrives after the screen is gone does nothing.
        QPointer<SubmissionsScreen> self(this);
        ClassroomDevicesPanel::Answer answer = [self](ClassroomDeviceRow row, bool trusted) -> QCoro::Task<> {
            if (!self)
                co_return;
            // The captured pointer is used before the wait and not after it. Captures live in the
            // lambda object, not in the coroutine's frame, so they may be gone by the time the
            // coroutine resumes; row and the task are the coroutine's own.
            QCoro::Task<> answering = self->answerDevice(row.studentId, row.publicKeyHex, trusted);
            co_await std::move(answering);
        };
        auto* devices = new ClassroomDevicesPanel(std::move(rows), std::move(answer), column->parentWidget());
        column->addWidget(devices);
    }
    for (const Submission& submission : m_submissions) {
        QWidget* made = card(submission);
        made->setParent(column->parentWidget());
        m_cards << made;
        column->addWidget(made);
    }
    // Takes up the spare height, so a few cards stay at the top instead of being spread down the
    // page.
    column->addStretch(1);
    m_body->setBody(page);
}

// Builds one card from the submission and from m_grades and m_assignments, so those must be loaded
// first. The sections for done assignments, sessions and missed words appear only when they have
// entries. The card has no parent yet; showList() gives it one.
QWidget* SubmissionsScreen::card(const Submission& submission)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* frame = new SubmissionCardFrame;
    frame->setObjectName(u"submissionCard"_qs);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(kSubmissionCardPadding, kSubmissionCardPadding, kSubmissionCardPadding, kSubmissionCardPadding);
    column->setSpacing(kSubmissionGap);
    auto* header = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(content_ui::text(submission.studentName, ZorvaTextRole::TitleMedium, std::nullopt, frame));
    names->addWidget(content_ui::text(formatTasmeeDate(submission.submittedAt(), !classroomEnglish()) + classroomJoiner() +
                                          DeviceIdentity::fingerprintOf(submission.key),
                                      ZorvaTextRole::BodySmall, scheme.hint, frame));
    header->addLayout(names, 1);
    const int average = submission.averageScore();
    ZorvaText* averageText = content_ui::text(submissionPercent(average), ZorvaTextRole::TitleLarge,
                                              tasmeeGradeColor(tasmeeGradeOf(average), palette()), frame);
    averageText->setObjectName(u"submissionAverage"_qs);
    header->addWidget(averageText);
    column->addLayout(header);

    // Finds this student's kept grade, for an assignment when assignmentId is given and otherwise
    // for a session. The session case also demands an empty assignmentId in the grade, so a mark
    // given to an assignment cannot appear on a session row. The first match wins; grade() and
    // gradeAssignment() search by the same rules and must stay in step, or the dialog would open
    // with another mark than the row shows.
    const auto gradeOf = [&](const QString& assignmentId, const QString& sessionId) -> std::optional<Grade> {
        for (const Grade& grade : m_grades)
            if (grade.studentId == submission.studentId &&
                (assignmentId.isEmpty() ? grade.sessionId == sessionId && grade.assignmentId.isEmpty()
                                        : grade.assignmentId == assignmentId))
                return grade;
        return std::nullopt;
    };
    // Adds one line with a title, the current grade beneath it and a button that runs onGrade.
    // Both sections share it. The click is connected with the screen as context, so it is cut off
    // when the screen is destroyed.
    const auto row = [&](const QString& title, const QString& gradeText, std::function<void()> onGrade) {
        auto* line = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->addWidget(content_ui::text(title, ZorvaTextRole::BodyMedium, std::nullopt, frame));
        ZorvaText* graded = content_ui::text(gradeText, ZorvaTextRole::BodySmall, scheme.hint, frame);
        graded->setObjectName(u"gradeLabel"_qs);
        texts->addWidget(graded);
        line->addLayout(texts, 1);
        auto* button = new ZorvaButton(ZorvaButton::Kind::Text, l10n.classroomGrade(), QString(), frame);
        button->setObjectName(u"gradeButton"_qs);
        connect(button, &QPushButton::clicked, this, std::move(onGrade));
        line->addWidget(button);
        column->addLayout(line);
    };

    // The submission carries only ids of done work, so titles and page ranges come from the issued
    // assignments. An id is shown only if it belongs to an assignment issued to this same student;
    // others are left out. The order is that of m_assignments, not of the ids in the submission.
    std::vector<Assignment> done;
    for (const Assignment& assignment : m_assignments)
        if (assignment.studentId == submission.studentId &&
            std::find(submission.done.begin(), submission.done.end(), assignment.id) != submission.done.end())
            done.push_back(assignment);
    if (!done.empty()) {
        column->addWidget(content_ui::text(l10n.classroomMarkedDone(), ZorvaTextRole::TitleSmall, std::nullopt, frame));
        // The click handlers below capture the submission and the assignment by value. The loop
        // variables are gone by the time of a click, and load() replaces the vectors they came
        // from.
        for (const Assignment& assignment : done)
            row(assignment.title.isEmpty() ? classroomPageRange(assignment.from, assignment.to) : assignment.title,
                submissionGradeLabel(gradeOf(assignment.id, QString())), [this, submission, assignment] {
                    fireAndForget(gradeAssignment(submission, assignment), u"submissions grade"_qs);
                });
    }
    if (!submission.sessions.empty()) {
        column->addWidget(content_ui::text(l10n.classroomSessionsHeading(), ZorvaTextRole::TitleSmall, std::nullopt, frame));
        for (const SubmittedSession& session : submission.sessions)
            row(pagesText(session.pages) + classroomJoiner() + submissionPercent(session.score) + classroomJoiner() +
                    submissionGradeBand(session.score),
                submissionGradeLabel(gradeOf(QString(), session.id)),
                [this, submission, session] { fireAndForget(grade(submission, session), u"submissions grade"_qs); });
    }
    if (!submission.mistakes.empty()) {
        column->addWidget(content_ui::text(l10n.classroomMostMissed(), ZorvaTextRole::TitleSmall, std::nullopt, frame));
        // Sorts a copy, since the submission is const and its own order must stay. The sort is
        // stable, so words with equal counts keep their order: counts 2, 5, 2 become 5, then the
        // first 2, then the second. The list is then cut to kWorstWords, so with 11 words the
        // three at the end are dropped.
        std::vector<SubmittedMistake> worst = submission.mistakes;
        std::stable_sort(worst.begin(), worst.end(), [](const SubmittedMistake& a, const SubmittedMistake& b) { return a.n > b.n; });
        if (worst.size() > size_t(kWorstWords))
            worst.resize(size_t(kWorstWords));
        auto* chips = new QWidget(frame);
        auto* flow = new ZorvaFlow(8, false, chips);
        for (const SubmittedMistake& mistake : worst) {
            // When t is empty the chip shows s and a with a colon between them: s 2, a 5 and n 3
            // give "2:5  ×3" before classroomDigits() is applied to the whole text.
            const QString word = mistake.t.isEmpty() ? QString::number(mistake.s) + u':' + QString::number(mistake.a) : mistake.t;
            auto* chip = new ZorvaChoiceChip(classroomDigits(word + u"  ×"_qs + QString::number(mistake.n)), false, chips);
            chip->setObjectName(u"missedWord"_qs);
            // The chips only display the words, so they are disabled and take no clicks.
            chip->setEnabled(false);
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return frame;
}

// Asks for a mark and stores it. The student, assignment and session ids in start say what is
// being marked and pass through unchanged, while the score, note and time are replaced by the
// dialog's answer. A dialog closed without a result, or a screen closed meanwhile, leaves the
// store untouched.
QCoro::Task<> SubmissionsScreen::saveGrade(Grade start, int initialScore)
{
    QPointer<SubmissionsScreen> alive(this);
    const QString note = start.note;
    ZorvaDialog::Builder builder = [initialScore, note](ZorvaDialog&) -> QWidget* { return new GradeDialog(initialScore, note); };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(this, std::move(builder));
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !alive)
        co_return;
    // The order is the one GradeDialog's Save uses: 0 is the score, 1 the note. value() gives an
    // empty string for a missing entry, so a short list yields score 0 or an empty note instead of
    // reading past the end.
    const QStringList parts = result->toStringList();
    start.score = parts.value(0).toInt();
    start.note = parts.value(1);
    // Taken after the dialog has closed, so a teacher who leaves it open for ten minutes gets the
    // time of saving, not of opening.
    start.at = Clock::system().now().toMSecsSinceEpoch();
    QCoro::Task<> saving = m_store.saveGrade(start);
    co_await std::move(saving);
    // The page is built from m_grades, so the new mark shows only after the store is read again.
    if (alive)
        co_await alive->load();
}

// Opens the dialog for one session. The empty assignmentId marks the grade as a session's. Without
// an earlier grade the slider starts at the session's own score; with one it starts there: for a
// session scored 82 and already marked 90, the dialog opens at 90 with the kept note. The 82
// placed in the grade is overwritten on Save.
QCoro::Task<> SubmissionsScreen::grade(Submission submission, SubmittedSession session)
{
    Grade grade{submission.studentId, QString(), session.id, session.score, QString(), 0};
    int initial = session.score;
    for (const Grade& kept : m_grades)
        if (kept.studentId == submission.studentId && kept.assignmentId.isEmpty() && kept.sessionId == session.id) {
            grade.note = kept.note;
            initial = kept.score;
            break;
        }
    QCoro::Task<> saving = saveGrade(grade, initial);
    co_await std::move(saving);
}

// The counterpart of grade() for a done assignment, with the session id left empty. An assignment
// has no measured score to start from, so the first mark is offered as 100; later ones start from
// the kept mark and note.
QCoro::Task<> SubmissionsScreen::gradeAssignment(Submission submission, Assignment assignment)
{
    Grade grade{submission.studentId, assignment.id, QString(), 100, QString(), 0};
    int initial = 100;
    for (const Grade& kept : m_grades)
        if (kept.studentId == submission.studentId && kept.assignmentId == assignment.id) {
            grade.note = kept.note;
            initial = kept.score;
            break;
        }
    QCoro::Task<> saving = saveGrade(grade, initial);
    co_await std::move(saving);
}

// Imports the chosen files one by one and gathers counts and problem lines, so a refused file does
// not stop the rest. The screen may close midway: the loop uses locals and not the members, so the
// remaining files are still imported, but no report is shown.
QCoro::Task<> SubmissionsScreen::importFiles()
{
    if (m_busy)
        co_return;
    QPointer<SubmissionsScreen> alive(this);
    const AppLocalizations& l10n = AppLocalizations::of();
    const ClassroomFiles files = ClassroomFiles::of(this);
    QCoro::Task<QStringList> choosing = files.open(this, l10n.classroomZorvaFiles(), u"zorvasubmit"_qs, true);
    const QStringList paths = co_await std::move(choosing);
    if (paths.isEmpty() || !alive)
        co_return;
    // Set after the chooser has returned, so cancelling it leaves nothing to undo. From here on, a
    // further call returns at its first check.
    m_busy = true;
    m_import->setEnabled(false);
    int accepted = 0;
    int duplicates = 0;
    QStringList problems;
    try {
        // Taken while the screen is known to exist. The courier is made after a wait, when
        // m_profiles can no longer be reached if the screen has closed; the profile manager itself
        // must outlive the import.
        ProfileManager& profiles = m_profiles;
        QCoro::Task<std::optional<DeviceIdentity>> opening = classroomOpenIdentity(u"submissions import"_qs);
        const std::optional<DeviceIdentity> identity = co_await std::move(opening);
        // Without the identity no file is read. The import still runs on to the report, which then
        // shows zero accepted, zero duplicates and this one problem.
        if (!identity)
            problems << l10n.classroomKeyLocked();
        if (identity) {
            const ClassroomCourierService courier(*identity, profiles, Clock::system());
            for (const QString& path : paths) {
                const QString fileName = QFileInfo(path).fileName();
                const ClassroomFileText read = classroomReadCourierFile(path);
                if (!std::holds_alternative<QString>(read)) {
                    problems << fillIn(l10n.classroomFileProblem(), {{u"file", fileName}, {u"reason", classroomFileProblem(read)}});
                    continue;
                }
                QCoro::Task<SubmissionFileOutcome> importing = courier.importSubmissionFile(std::get<QString>(read));
                const SubmissionFileOutcome outcome = co_await std::move(importing);
                if (const auto* failure = std::get_if<CourierFailure>(&outcome)) {
                    problems << fillIn(l10n.classroomFileProblem(),
                                       {{u"file", fileName}, {u"reason", classroomRejectionLabel(failure->rejection)}});
                    continue;
                }
                // One file can hold several results, and the counts are of results, not files: a
                // file with two accepted and one duplicate adds 2 and 1. Duplicates are counted in
                // the summary but add no problem line.
                for (const SubmissionImportResult& result : std::get<SubmissionFileResult>(outcome).results) {
                    switch (result.outcome) {
                    case SubmissionImportOutcome::accepted:
                        ++accepted;
                        break;
                    case SubmissionImportOutcome::duplicate:
                        ++duplicates;
                        break;
                    case SubmissionImportOutcome::unknownStudent:
                        // A result without a student name is reported under its file name, so the
                        // line still tells the teacher which file to look at.
                        problems << fillIn(l10n.classroomNotOnRoster(),
                                           {{u"name", result.studentName.isEmpty() ? fileName : result.studentName}});
                        break;
                    case SubmissionImportOutcome::identityMismatch:
                        problems << fillIn(l10n.classroomOtherMachine(), {{u"name", result.studentName}});
                        break;
                    case SubmissionImportOutcome::awaitingConfirmation:
                        problems << fillIn(l10n.classroomAwaitingDevice(), {{u"name", result.studentName}});
                        break;
                    }
                }
            }
        }
    } catch (...) {
        // An error in the import must not leave the button disabled and m_busy set, or later
        // imports would return at once. The error is then passed on to the caller.
        if (alive) {
            m_busy = false;
            m_import->setEnabled(true);
        }
        throw;
    }
    if (!alive)
        co_return;
    // The reload also runs when nothing was accepted, because a result awaiting confirmation can
    // change the waiting computers. It comes before the button is enabled and imported() is sent,
    // so listeners find the new lists in place.
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
    if (!alive)
        co_return;
    const QString summary = classroomDigits(fillIn(
        l10n.classroomImportSummary(), {{u"accepted", QString::number(accepted)}, {u"duplicate", QString::number(duplicates)}}));
    m_busy = false;
    m_import->setEnabled(true);
    emit imported();
    // A clean import gets a passing notice; the dialog is kept for reports with lines the teacher
    // has to read.
    if (problems.isEmpty()) {
        content_ui::notice(this, summary);
        co_return;
    }
    const QColor red = classroomOverdueRed(*this);
    // Everything the builder needs is captured by value, including the colour, so it does not
    // reach back into the screen or this coroutine's locals.
    ZorvaDialog::Builder builder = [summary, problems, red](ZorvaDialog&) -> QWidget* {
        const AppLocalizations& texts = AppLocalizations::of();
        auto* content = new QWidget;
        content->setObjectName(u"importReport"_qs);
        // As wide as the dialog allows: the scrolling lines give no width of their own.
        content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(8);
        column->addWidget(content_ui::text(texts.classroomImportResult(), ZorvaTextRole::TitleMedium, std::nullopt, content));
        column->addWidget(content_ui::text(summary, ZorvaTextRole::BodyMedium, std::nullopt, content));
        // However many files were refused, the title, the summary and Close stay
        // in view: the problem lines scroll between them.
        auto* lines = new QWidget;
        auto* linesColumn = new QVBoxLayout(lines);
        linesColumn->setContentsMargins(0, 0, 0, 0);
        linesColumn->setSpacing(8);
        for (const QString& line : problems) {
            ZorvaText* problem = content_ui::text(line, ZorvaTextRole::BodySmall, red, lines);
            problem->setObjectName(u"importProblem"_qs);
            linesColumn->addWidget(problem);
        }
        // Keeps a few problem lines together at the top of the scroll area when they do not fill
        // it.
        linesColumn->addStretch(1);
        auto* scroll = new ZorvaScrollArea(lines, content);
        scroll->setObjectName(u"importProblems"_qs);
        column->addWidget(scroll, 1);
        auto* close = new ZorvaButton(ZorvaButton::Kind::Text, texts.classroomClose(), QString(), content);
        QObject::connect(close, &QPushButton::clicked, content, [content] {
            if (ZorvaDialog* dialog = ZorvaDialog::of(content))
                dialog->dismiss();
        });
        column->addWidget(close, 0, Qt::AlignRight);
        return content;
    };
    QCoro::Task<std::optional<QVariant>> showing = showZorvaDialog(this, std::move(builder));
    co_await std::move(showing);
}

// Writes the teacher's answer to the store, then reloads so that the panel and the cards follow
// it. The notice is shown only for a trusted computer; a refusal just updates the page.
QCoro::Task<> SubmissionsScreen::answerDevice(QString studentId, QString publicKeyHex, bool trusted)
{
    QPointer<SubmissionsScreen> alive(this);
    const ClassroomStore store = m_store;
    // The name is looked up before the store is called, because during that wait the screen may
    // close or another load() may replace m_pending. With no matching student it stays empty.
    QString name;
    for (const PendingDevice& device : m_pending)
        if (device.studentId == studentId)
            name = device.studentName;
    if (trusted) {
        QCoro::Task<int> trusting = store.trustDevice(studentId, publicKeyHex);
        co_await std::move(trusting);
    } else {
        QCoro::Task<> refusing = store.refuseDevice(studentId, publicKeyHex);
        co_await std::move(refusing);
    }
    if (!alive)
        co_return;
    if (trusted)
        content_ui::notice(this, fillIn(AppLocalizations::of().classroomDeviceTrusted(), {{u"name", name}}));
    QCoro::Task<> reloading = load();
    co_await std::move(reloading);
}

// During the first load there is nothing to rebuild, and load() will make the page with the
// colours in force when it ends. Later the page is made again from the data already held.
void SubmissionsScreen::restyle()
{
    if (!m_loading)
        showList();
}

} // namespace zorva
