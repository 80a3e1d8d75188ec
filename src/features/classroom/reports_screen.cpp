/*
 * Shows report cards for the students of one group or of the whole class, and saves the same
 * reports as CSV. load() reads five lists from the store into members, chooseGroup() turns them
 * into m_reports, and showReports() makes the page from those. Picking another group reuses the
 * lists in memory, and a theme change repeats just the last step. Both coroutines hold a QPointer
 * to the screen and test it after waiting, before they touch the widget again.
 */
#include "features/classroom/reports_screen.h"

#include "base/async.h"
#include "features/classroom/classroom_ui.h"
#include "features/content_status/content_ui.h"
#include "features/tasmee/tasmee_screens.h"
#include "features/tasmee/tasmee_session_bar.h"
#include "l10n/app_localizations.h"
#include "profiles/profile_manager.h"
#include "utils/arabic_digits.h"
#include "widgets/zorva_body_slot.h"
#include "widgets/zorva_button.h"
#include "widgets/zorva_choice.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace zorva {

namespace {

constexpr int kReportCardPadding = 16;
constexpr int kReportCardRadius = 16;
constexpr int kReportFactColumns = 3;

// Reads the colour scheme at paint time, so a repaint picks up the current surface and divider
// colours.
class ReportCardFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ZorvaScheme scheme = ZorvaScheme::of(*this);
        content_ui::paintCard(*this, kReportCardRadius, scheme.surface, scheme.divider);
    }
};

QString reportPercent(int value) { return arabicPercent(value, !classroomEnglish()); }

} // namespace

ReportsScreen::ReportsScreen(ProfileManager& profiles, QWidget* parent) : ZorvaThemedWidget(parent), m_store(profiles)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_export = new ZorvaButton(ZorvaButton::Kind::Filled, l10n.classroomExportCsv(), u"table_chart"_qs);
    m_export->setObjectName(u"exportCsv"_qs);
    m_export->setEnabled(false);
    connect(m_export, &QPushButton::clicked, this, [this] { fireAndForget(exportCsv(), u"reports export"_qs); });
    m_body = content_ui::pageWithBar(this, l10n.classroomReportsTitle(), {m_export});
    // The placeholder goes in before load() is called. A QCoro task runs at once up to its first
    // suspension, so a load that finished without waiting would otherwise have its page replaced
    // by the placeholder.
    m_body->setBody(classroomLoading());
    fireAndForget(load(), u"reports"_qs);
}

QCoro::Task<> ReportsScreen::load()
{
    QPointer<ReportsScreen> alive(this);
    // A copy: the screen may close while the reads run.
    const ClassroomStore store = m_store;
    // The reads run one after another into locals. The members change together further down, so a
    // page rebuilt in the meantime doesn't mix old lists with new ones.
    QCoro::Task<std::vector<RosterStudent>> r1 = store.roster();
    std::vector<RosterStudent> students = co_await std::move(r1);
    QCoro::Task<std::vector<Halaqa>> r2 = store.halaqat();
    std::vector<Halaqa> halaqat = co_await std::move(r2);
    QCoro::Task<std::vector<Assignment>> r3 = store.assignmentsIssued();
    std::vector<Assignment> assignments = co_await std::move(r3);
    QCoro::Task<std::vector<Submission>> r4 = store.submissions();
    std::vector<Submission> submissions = co_await std::move(r4);
    QCoro::Task<std::vector<Grade>> r5 = store.grades();
    std::vector<Grade> grades = co_await std::move(r5);
    if (!alive)
        co_return;
    m_students = std::move(students);
    m_halaqat = std::move(halaqat);
    m_assignments = std::move(assignments);
    m_submissions = std::move(submissions);
    m_grades = std::move(grades);
    m_loading = false;
    // m_group is empty on the first load, which means every group. A later load keeps the scope
    // that was chosen.
    chooseGroup(m_group);
    emit loaded();
}

void ReportsScreen::chooseGroup(const QString& halaqaId)
{
    m_group = halaqaId;
    // An empty id goes to build() as nullopt, for every group. The input is the lists already in
    // memory, so changing the scope needs no store read.
    m_reports = ClassroomReport::build(m_assignments, m_grades,
                                       halaqaId.isEmpty() ? std::nullopt : std::optional<QString>(halaqaId), m_halaqat,
                                       m_students, m_submissions);
    showReports();
}

void ReportsScreen::showReports()
{
    const AppLocalizations& l10n = AppLocalizations::of();
    m_export->setEnabled(!m_reports.empty());
    // These point into the page about to be replaced, so they are dropped first. m_scope stays
    // null when there are no students or no groups.
    m_cards.clear();
    m_scope = nullptr;
    if (m_students.empty()) {
        m_body->setBody(new ClassroomEmptyState(l10n.classroomAddStudentsFirst(), u"insights"_qs, l10n.classroomNoReportsTitle()));
        return;
    }
    QVBoxLayout* column = nullptr;
    QWidget* page = classroomScrollColumn(column);
    QWidget* body = column->parentWidget();
    column->addWidget(content_ui::text(l10n.classroomReportsNote(), ZorvaTextRole::BodyMedium, ZorvaScheme::of(*this).hint, body));
    if (!m_halaqat.empty()) {
        m_scope = new QComboBox(body);
        m_scope->setObjectName(u"reportScope"_qs);
        m_scope->setAccessibleName(l10n.classroomScope());
        m_scope->addItem(l10n.classroomEveryGroup(), QString());
        for (const Halaqa& halaqa : m_halaqat) {
            m_scope->addItem(halaqa.name, halaqa.id);
            // The entry just added has index count() - 1: with the second of two groups chosen,
            // count() is 3 and index 2 is selected. Without a match the first entry, every group,
            // stays selected.
            if (halaqa.id == m_group)
                m_scope->setCurrentIndex(m_scope->count() - 1);
        }
        // activated comes from a choice by the user and not from setCurrentIndex(), so making the
        // page again doesn't set off another rebuild.
        connect(m_scope, &QComboBox::activated, this, [this](int index) {
            const QString id = m_scope->itemData(index).toString();
            // Rebuilt after this slot returns: the box is replaced with the page.
            QMetaObject::invokeMethod(this, [this, id] { chooseGroup(id); }, Qt::QueuedConnection);
        });
        auto* row = new QHBoxLayout;
        row->addWidget(content_ui::text(l10n.classroomScope(), ZorvaTextRole::LabelLarge, std::nullopt, body));
        row->addWidget(m_scope, 1);
        column->addLayout(row);
    }
    for (const StudentReport& report : m_reports) {
        QWidget* made = card(report);
        made->setParent(body);
        m_cards << made;
        column->addWidget(made);
    }
    column->addStretch(1);
    m_body->setBody(page);
}

// Builds the frame without a parent, so the caller must give it one. The completion percentage
// supplies both the large figure and, through its tasmee grade, that figure's colour.
QWidget* ReportsScreen::card(const StudentReport& report)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    auto* frame = new ReportCardFrame;
    frame->setObjectName(u"reportCard"_qs);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(kReportCardPadding, kReportCardPadding, kReportCardPadding, kReportCardPadding);
    auto* top = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(content_ui::text(report.student.name, ZorvaTextRole::TitleMedium, std::nullopt, frame));
    names->addWidget(content_ui::text(report.halaqaName.isEmpty() ? l10n.classroomNoGroup() : report.halaqaName,
                                      ZorvaTextRole::BodySmall, scheme.hint, frame));
    top->addLayout(names, 1);
    const int percent = report.completionPercent();
    ZorvaText* completion =
        content_ui::text(reportPercent(percent), ZorvaTextRole::TitleLarge, tasmeeGradeColor(tasmeeGradeOf(percent), palette()), frame);
    completion->setObjectName(u"reportCompletion"_qs);
    top->addWidget(completion);
    column->addLayout(top);
    const QString digitsDone = classroomDigits(QString::number(report.doneCount) + u" / "_qs + QString::number(report.issuedCount));
    const std::optional<QDateTime> last = report.lastActivity();
    // The order here is the order on screen. A gradeAverage of 0 reads as not graded, while
    // pagesLast7Days is an optional: a known 0 is printed and a missing value reads as unknown.
    const QList<std::pair<QString, QString>> facts{
        {l10n.classroomFactAssignments(), digitsDone},
        {l10n.classroomFactSessions(), classroomDigits(QString::number(report.sessionCount))},
        {l10n.classroomFactAverageSession(), reportPercent(report.sessionAverage)},
        {l10n.classroomFactAverageMark(), report.gradeAverage == 0 ? l10n.classroomNotGraded() : reportPercent(report.gradeAverage)},
        {l10n.classroomFactPages(),
         report.pagesLast7Days ? classroomDigits(QString::number(*report.pagesLast7Days)) : l10n.classroomUnknown()},
        {l10n.classroomFactLast(), last ? formatTasmeeDate(*last, !classroomEnglish()) : l10n.classroomNothingSubmitted()},
    };
    auto* grid = new QGridLayout;
    // Fills row by row: index 4 goes to row 4 / 3 = 1, column 4 % 3 = 1, so the six facts make two
    // rows of three.
    for (int i = 0; i < int(facts.size()); ++i) {
        auto* cell = new QVBoxLayout;
        cell->addWidget(content_ui::text(facts[i].first, ZorvaTextRole::LabelSmall, scheme.hint, frame));
        ZorvaText* value = content_ui::text(facts[i].second, ZorvaTextRole::BodyMedium, std::nullopt, frame);
        value->setObjectName(u"reportFact"_qs);
        cell->addWidget(value);
        grid->addLayout(cell, i / kReportFactColumns, i % kReportFactColumns);
    }
    column->addLayout(grid);
    if (!report.worstWords.empty()) {
        column->addWidget(content_ui::text(l10n.classroomMostMissed(), ZorvaTextRole::TitleSmall, std::nullopt, frame));
        auto* chips = new QWidget(frame);
        auto* flow = new ZorvaFlow(8, false, chips);
        for (const SubmittedMistake& mistake : report.worstWords) {
            // An empty t falls back to s and a joined by a colon: s 2, a 255 and n 3 give "2:255
            // ×3" before classroomDigits() converts the digits.
            const QString word = mistake.t.isEmpty() ? QString::number(mistake.s) + u':' + QString::number(mistake.a) : mistake.t;
            auto* chip = new ZorvaChoiceChip(classroomDigits(word + u"  ×"_qs + QString::number(mistake.n)), false, chips);
            chip->setObjectName(u"reportWord"_qs);
            chip->setEnabled(false);
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }
    return frame;
}

QCoro::Task<> ReportsScreen::exportCsv()
{
    QPointer<ReportsScreen> alive(this);
    const ClassroomFiles files = ClassroomFiles::of(this);
    QCoro::Task<std::optional<QString>> choosing = files.save(this, u"zorva-report.csv"_qs, u"CSV"_qs, u"csv"_qs);
    const std::optional<QString> path = co_await std::move(choosing);
    if (!path || !alive)
        co_return;
    // m_reports is read after the dialog closes, so the file holds the reports of the scope chosen
    // by then. The notice depends on the write succeeding.
    if (classroomSaveFile(this, *path, ClassroomReport::toCsv(m_reports).toUtf8()))
        content_ui::notice(this, AppLocalizations::of().classroomReportSaved());
}

void ReportsScreen::restyle()
{
    // Until the first load ends m_students is empty, and showReports() would swap the loading
    // placeholder for the empty state.
    if (!m_loading)
        showReports();
}

} // namespace zorva
