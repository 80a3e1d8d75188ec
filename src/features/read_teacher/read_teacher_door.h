#pragma once
// The service door of read to a teacher, shown once the profile's account is
// signed in: the account bar, then (after the service's configuration came)
// the notice, the heading, one card per reading track, the teachers' tile and
// the donation card. The door asks for the configuration once; only Try again
// asks again. It never decides what a closed track does: its owner does.

#include "content/live/read_teacher_models.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class ReadTeacherService;
class ZorvaAccountSession;
class ZorvaActionTile;
class ZorvaBodySlot;
class ZorvaMessage;
class ZorvaText;

// The heading: the service's picture in a gold ring, its title and "Choose what you want to recite".
class ReadHero : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDiameter = 76;
    explicit ReadHero(QWidget* parent = nullptr);
    // Whether the packaged picture showed (else the phone icon stands in).
    bool showsPicture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_picture = false;
};

// "Maintenance" with a lock, in a pill of the secondary text colour.
class ReadMaintenanceBadge : public QWidget {
    Q_OBJECT
public:
    explicit ReadMaintenanceBadge(const QString& label, QWidget* parent = nullptr);
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};

// One reading track; a tap anywhere calls the action, open or not.
class ReadTrackCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 20;
    static constexpr int kTile = 60;
    static constexpr double kTileRadius = 16;
    static constexpr int kTileIcon = 30;
    static constexpr int kMarkRadius = 17;
    static constexpr int kArrow = 15;

    ReadTrackCard(ReadTrack track, bool open, std::function<void()> tap, QWidget* parent = nullptr);
    ReadTrack track() const { return m_track; }
    bool isOpen() const { return m_open; }
    // The whole card's label for assistive technology.
    QString label() const;
    void tap();
    ReadMaintenanceBadge* badge() const { return m_badge; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    ReadTrack m_track;
    bool m_open;
    std::function<void()> m_tap;
    ZorvaText* m_title;
    ZorvaText* m_caption = nullptr;
    ReadMaintenanceBadge* m_badge = nullptr;
};

// The service's donation: its title, the progress when one is known, and
// "Donate now" until the target is reached.
class ReadDonateCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kRadius = 20;
    static constexpr int kDisc = 44;
    static constexpr int kButtonHeight = 48;

    explicit ReadDonateCard(ReadDonation donation, QWidget* parent = nullptr);
    QString title() const;
    bool showsProgress() const { return m_progress != nullptr; }
    // Null once the campaign is complete.
    QWidget* donateButton() const { return m_button; }
    ZorvaText* completeText() const { return m_complete; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ReadDonation m_donation;
    QWidget* m_progress = nullptr;
    QWidget* m_button = nullptr;
    ZorvaText* m_complete = nullptr;
};

class ReadTeacherDoor : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, failed, ready };
    using TrackAction = std::function<void(ReadTrack track, const ReadConfig& config)>;

    ReadTeacherDoor(ZorvaAccountSession* session, std::shared_ptr<ReadTeacherService> service, TrackAction track,
                    std::function<void()> teacher, QWidget* parent = nullptr);

    State state() const { return m_state; }
    const std::optional<ReadConfig>& config() const { return m_config; }
    // Replaces the configuration request with a new one.
    void retry();

    // The parts shown now (null when not shown).
    ReadTrackCard* trackCard(ReadTrack track) const;
    ZorvaActionTile* teacherTile() const;
    ReadDonateCard* donateCard() const { return m_donate; }
    ZorvaMessage* failureView() const;
    QWidget* accountBar() const { return m_accountBar; }

signals:
    void stateChanged();

private:
    QCoro::Task<> load();
    void showBody();

    std::shared_ptr<ReadTeacherService> m_service;
    TrackAction m_track;
    std::function<void()> m_teacher;
    State m_state = State::loading;
    std::optional<ReadConfig> m_config;
    std::exception_ptr m_error;
    int m_request = 0;
    QWidget* m_accountBar;
    ZorvaBodySlot* m_slot;
    QPointer<ReadTrackCard> m_quran;
    QPointer<ReadTrackCard> m_mutoon;
    QPointer<ZorvaActionTile> m_teacherTile;
    QPointer<ReadDonateCard> m_donate;
    QPointer<ZorvaMessage> m_failure;
};

} // namespace zorva
