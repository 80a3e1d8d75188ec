#pragma once
// The work that came back: one card per received submission with the
// student's tasmee sessions and scores, the assignments they marked done and
// the words they miss most. Submission files are imported here, and the
// teacher gives each session and each done assignment a mark and a note.

#include "features/classroom/classroom_store.h"
#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

class QSlider;

namespace zorva {

class ProfileManager;
class ZorvaBodySlot;
class ZorvaButton;
class ZorvaText;

class SubmissionsScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kWorstWords = 8;

    explicit SubmissionsScreen(ProfileManager& profiles, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    const std::vector<Submission>& submissions() const { return m_submissions; }
    // The computers whose work waits for the teacher's word.
    const std::vector<PendingDevice>& pendingDevices() const { return m_pending; }
    // Trusts (pins its key and files its work) or refuses a waiting computer.
    QCoro::Task<> answerDevice(QString studentId, QString publicKeyHex, bool trusted);
    ZorvaButton* importButton() const { return m_import; }
    QList<QWidget*> cards() const { return m_cards; }

    QCoro::Task<> load();
    QCoro::Task<> importFiles();
    QCoro::Task<> grade(Submission submission, SubmittedSession session);
    QCoro::Task<> gradeAssignment(Submission submission, Assignment assignment);

    // "Page 7", "Pages 10–12" (ascending, gaps not shown) or "No pages".
    static QString pagesText(std::vector<int> pages);

protected:
    // Texts take their colours when made: a theme change makes the page again.
    void restyle() override;

signals:
    void loaded();
    void imported();

private:
    void showList();
    QWidget* card(const Submission& submission);
    QCoro::Task<> saveGrade(Grade start, int initialScore);

    ProfileManager& m_profiles;
    ClassroomStore m_store;
    bool m_loading = true;
    bool m_busy = false;
    std::vector<Submission> m_submissions;
    std::vector<PendingDevice> m_pending;
    std::vector<Grade> m_grades;
    std::vector<Assignment> m_assignments;
    ZorvaBodySlot* m_body = nullptr;
    ZorvaButton* m_import = nullptr;
    QList<QWidget*> m_cards;
};

// The mark dialog: a slider from 0 to 100 and a note.
class GradeDialog : public QWidget {
    Q_OBJECT
public:
    GradeDialog(int score, const QString& note, QWidget* parent = nullptr);
    QSlider* slider() const { return m_slider; }
    ZorvaText* markText() const { return m_mark; }

private:
    void showMark();

    QSlider* m_slider;
    ZorvaText* m_mark;
};

} // namespace zorva
