#pragma once
// The schools hub: the menu of the classroom tools, behind the home screen's
// "Schools" button. The teacher's classroom, the student's own work, and
// publishing to or receiving from computers on the local network.

#include "widgets/zorva_themed_widget.h"

#include <QCoroTask>

class QBoxLayout;

namespace zorva {

class ProfileManager;
class ZorvaActionTile;
class ZorvaText;

// Pushes the hub over `context`'s navigator; ends when it is popped.
QCoro::Task<void> openSchoolHub(QWidget* context);

class SchoolHubScreen : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kSidePadding = 24;
    static constexpr int kTopPadding = 16;
    static constexpr int kBottomPadding = 64;
    static constexpr int kHeadingAbove = 24;
    static constexpr int kHeadingBelow = 8;
    static constexpr int kTileGap = 8;

    // Watches `profiles` for the active profile: a teacher gets the classroom.
    explicit SchoolHubScreen(ProfileManager& profiles, QWidget* parent = nullptr);

    ZorvaText* titleText() const { return m_title; }
    ZorvaActionTile* classroomTile() const { return m_classroom; }
    ZorvaText* classroomHint() const { return m_hint; }
    ZorvaActionTile* myWorkTile() const { return m_myWork; }
    ZorvaActionTile* publishTile() const { return m_publish; }
    ZorvaActionTile* receiveTile() const { return m_receive; }
    QList<ZorvaText*> headings() const { return m_headings; }

protected:
    void restyle() override;

private:
    void showActiveProfile();
    ZorvaText* addHeading(QBoxLayout* column, const QString& text);
    void openClassroom();

    ProfileManager& m_profiles;
    ZorvaText* m_title;
    ZorvaActionTile* m_classroom = nullptr;
    ZorvaText* m_hint = nullptr;
    ZorvaActionTile* m_myWork = nullptr;
    ZorvaActionTile* m_publish = nullptr;
    ZorvaActionTile* m_receive = nullptr;
    QList<ZorvaText*> m_headings;
};

} // namespace zorva
