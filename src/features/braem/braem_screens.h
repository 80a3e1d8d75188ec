#pragma once
// The children's path outside the mushaf: the hub that lists the children of the
// active profile, one child's page with progress, rank, surahs and badges, and
// the form that adds or edits a child.

#include "features/braem/braem_child.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;

namespace zorva {

class ZorvaBodySlot;

class ProfileManager;
class ZorvaButton;
class ZorvaChoiceChip;
class ZorvaText;

struct BraemServices {
    ProfileManager* profiles = nullptr;
    // Opens the mushaf on the child's path; ends when it is closed.
    std::function<QCoro::Task<>(QWidget* context, QString childId)> read;
    // The shown name of the first surah with ayahs on a page; empty when there is none.
    std::function<QString(const QWidget* context, int page)> surahOnPage;
    // A surah's name in the interface language.
    std::function<QString(bool english, int surah)> surahName;
};

// A circular progress ring around the child's emoji.
class BraemAvatarRing : public QWidget {
    Q_OBJECT
public:
    BraemAvatarRing(const QString& avatar, double progress, const QColor& color, int size, QWidget* parent = nullptr);
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_avatar;
    double m_progress;
    QColor m_color;
};

// Adds a child (none given) or edits one; closes its dialog with true once saved.
class BraemChildFormDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList kAvatars{QStringLiteral("👦"), QStringLiteral("👧"), QStringLiteral("🐱"), QStringLiteral("🐤"), QStringLiteral("🐬"), QStringLiteral("🦋"),
                                             QStringLiteral("🌟"), QStringLiteral("🦁"), QStringLiteral("🐢"), QStringLiteral("🌸"), QStringLiteral("🚀"), QStringLiteral("🐼")};

    BraemChildFormDialog(ProfileManager& profiles, std::optional<BraemChild> child, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QAbstractButton* minusButton() const { return m_minus; }
    QAbstractButton* plusButton() const { return m_plus; }
    ZorvaButton* saveButton() const { return m_save; }
    QString goalText() const;
    BraemTrack track() const { return m_track; }
    int dailyGoal() const { return m_goal; }

    void setGender(BraemGender gender);
    void setAvatar(const QString& avatar);
    void setTrack(BraemTrack track);
    void changeGoal(int delta);
    QCoro::Task<> submit();

private:
    void refresh();

    ProfileManager& m_profiles;
    std::optional<BraemChild> m_child;
    BraemGender m_gender = BraemGender::male;
    QString m_avatar = QStringLiteral("👦");
    BraemTrack m_track = BraemTrack::shortSurahs;
    int m_goal = 2;
    bool m_saving = false;
    QLineEdit* m_name = nullptr;
    ZorvaChoiceChip* m_boy = nullptr;
    ZorvaChoiceChip* m_girl = nullptr;
    QList<QAbstractButton*> m_avatarButtons;
    QList<QAbstractButton*> m_trackButtons;
    QAbstractButton* m_minus = nullptr;
    QAbstractButton* m_plus = nullptr;
    ZorvaText* m_goalText = nullptr;
    ZorvaButton* m_save = nullptr;
};

// Shows the form in the application's dialog frame; true once a child was saved.
QCoro::Task<bool> showBraemChildForm(QWidget* context, ProfileManager& profiles, std::optional<BraemChild> child);

// The hub: one card per child of the active profile, newest first.
class BraemScreen : public QWidget {
    Q_OBJECT
public:
    explicit BraemScreen(BraemServices services, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::vector<BraemChild>& children() const { return m_children; }
    QCoro::Task<> load();
    QCoro::Task<> addChild();
    QCoro::Task<> openChild(QString id);

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    QWidget* buildList();

    BraemServices m_services;
    bool m_loading = true;
    std::vector<BraemChild> m_children;
    ZorvaBodySlot* m_holder = nullptr;
};

// One child's page. Asks once after opening whether a child who seems to have
// started mid-mushaf should move to the short surahs.
class BraemChildScreen : public QWidget {
    Q_OBJECT
public:
    BraemChildScreen(BraemServices services, QString childId, QWidget* parent = nullptr);

    bool loading() const { return m_loading; }
    const std::optional<BraemChild>& child() const { return m_child; }
    QAbstractButton* menuButton() const { return m_menu; }
    QCoro::Task<> load();
    QCoro::Task<> askAboutJump();
    QCoro::Task<> read();
    QCoro::Task<> edit();
    QCoro::Task<> removeChild();

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> start();
    void rebuild();
    QWidget* buildBody(const BraemChild& child);

    BraemServices m_services;
    QString m_id;
    bool m_loading = true;
    std::optional<BraemChild> m_child;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_holder = nullptr;
    QAbstractButton* m_menu = nullptr;
};

// The home screen's way in: pushes the hub as the route "braem".
QCoro::Task<> openBraem(QWidget* context);

} // namespace zorva
