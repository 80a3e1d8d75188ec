#pragma once
// One card per student with the figures that matter for follow-up, for every
// group or one, and their export as a CSV file for a spreadsheet.

#include "features/classroom/classroom_report.h"
#include "features/classroom/classroom_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

class QComboBox;

namespace zorva {

class ProfileManager;
class ZorvaBodySlot;
class ZorvaButton;

class ReportsScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    explicit ReportsScreen(ProfileManager& profiles, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::vector<StudentReport>& reports() const { return m_reports; }
    ZorvaButton* exportButton() const { return m_export; }
    QComboBox* scopeBox() const { return m_scope; }
    QList<QWidget*> cards() const { return m_cards; }

    QCoro::Task<> load();
    QCoro::Task<> exportCsv();
    void chooseGroup(const QString& halaqaId);

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();

private:
    void showReports();
    QWidget* card(const StudentReport& report);

    ClassroomStore m_store;
    bool m_loading = true;
    QString m_group;
    std::vector<RosterStudent> m_students;
    std::vector<Halaqa> m_halaqat;
    std::vector<Assignment> m_assignments;
    std::vector<Submission> m_submissions;
    std::vector<Grade> m_grades;
    std::vector<StudentReport> m_reports;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaButton* m_export = nullptr;
    QComboBox* m_scope = nullptr;
    QList<QWidget*> m_cards;
};

} // namespace zorva
