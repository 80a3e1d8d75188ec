#pragma once
// The sounds of a read-to-a-teacher call and the window's call for attention.
// A ring tone plays one packaged call sound, once or repeated with a fixed pause,
// until stopped; CallAttention bundles the three window-attention hooks so a
// call can be given others in tests.

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class Clock;
class ClockTimer;

// In this order.
enum class RingSound { incoming, ringback, chime };
QString toName(RingSound sound);
// The packaged asset, "assets/sounds/call/...".
QString ringSoundAsset(RingSound sound);
// The silence between two plays; nothing for a sound that plays once.
std::optional<std::chrono::milliseconds> ringSoundPause(RingSound sound);

class RingTone : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the sound unless it already plays.
    virtual QCoro::Task<> start() = 0;
    // Stops at once, a pending repeat too.
    virtual QCoro::Task<> stop() = 0;
    // Stops and lets go of the player; a later start makes a new one.
    virtual QCoro::Task<> dispose() = 0;
    virtual bool playing() const = 0;
};

class MediaRingTone final : public RingTone {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<mushafcore::MediaBackend>()>;
    struct Devices {
        BackendFactory makeBackend;
        // The folder that "assets/..." paths are under.
        QString assetRoot;
        Clock* clock = nullptr;
        // Stops a recitation that sounds; a repeating ring must not talk over it.
        std::function<QCoro::Task<>()> silenceRecitation;
    };

    MediaRingTone(RingSound sound, Devices devices, QObject* parent = nullptr);
    ~MediaRingTone() override;

    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> dispose() override;
    bool playing() const override { return m_playing; }
    RingSound sound() const { return m_sound; }

private:
    mushafcore::MediaBackend& player();
    void onCompleted();
    void playFromStart();

    RingSound m_sound;
    Devices m_devices;
    std::unique_ptr<mushafcore::MediaBackend> m_player;
    std::unique_ptr<ClockTimer> m_repeat;
    bool m_playing = false;
};

using RingToneFactory = std::function<std::unique_ptr<RingTone>(RingSound)>;
// Every owner makes its tone through this; tests replace it. By default a
// MediaRingTone on the application's media player and packaged assets.
RingToneFactory& ringToneFactory();

struct CallAttention {
    std::function<bool()> isInFront;
    std::function<void(QString title, QString body)> summon;
    std::function<void()> dismiss;

    // The window's own: the host's front-window state, dock attention and notification.
    static CallAttention window();
};

} // namespace zorva
