/*
 * Repeats a chosen section of the current ayah on a player of its own, beside the main recitation
 * player. Preparing opens the ayah's file and learns its length, and starting does nothing until
 * that has succeeded. While looping, a timer and the player's position reports both lead to one
 * lap check, which seeks back or stops after the last lap. The two players must not sound
 * together: starting pauses the recitation, and a recitation that starts again ends the loop.
 */
#include "mushafcore/ayah_section_repeat_service.h"

#include "audio/audio_log.h"
#include "base/async.h"
#include "mushafcore/audio_ctrl.h"

#include <QCoroSignal>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

const QString kSectionLog = QStringLiteral("SectionRepeat");

// The pointer is a local static, built on first use, so it can be emptied and filled again while
// the program runs.
std::unique_ptr<AyahSectionRepeatService>& held()
{
    static std::unique_ptr<AyahSectionRepeatService> service;
    return service;
}

AyahSectionRepeatService::PlayerFactory& factory()
{
    static AyahSectionRepeatService::PlayerFactory make;
    return make;
}

} // namespace

AyahSectionRepeatService& AyahSectionRepeatService::instance()
{
    if (!held())
        held().reset(new AyahSectionRepeatService());
    return *held();
}

// Takes effect when a player is next created; an instance that already has one keeps it.
void AyahSectionRepeatService::setPlayerFactory(PlayerFactory make) { factory() = std::move(make); }

void AyahSectionRepeatService::resetInstance() { held().reset(); }

Micros AyahSectionRepeatService::previewWindow(Micros length)
{
    // Eight percent of the section, within limits: 10 s gives 800 ms, 3 s gives 240 and is raised
    // to 400, 40 s gives 3200 and is cut to 2500.
    const double ms = std::chrono::duration<double, std::milli>(length).count() * 0.08;
    return std::chrono::milliseconds(std::clamp<qint64>(std::llround(ms), 400, 2500));
}

QCoro::Task<std::optional<Micros>> AyahSectionRepeatService::prepareCurrentAyah()
{
    AudioCtrl* ctrl = AudioCtrl::instance();
    const std::optional<QString> path = ctrl ? ctrl->currentAyahPath() : std::nullopt;
    // Cleared before the first wait, so start() refuses to play while another file is being
    // opened.
    m_prepared = false;
    if (!path)
        co_return std::nullopt;
    // The service can be destroyed during any wait below, so this is checked after each one before
    // a member is touched.
    QPointer<AyahSectionRepeatService> self(this);
    co_await stopLoopOnly();
    if (!self)
        co_return std::nullopt;
    try {
        if (!m_player) {
            if (!factory())
                throw MediaError(QStringLiteral("no player"));
            m_player = factory()();
        }
        MediaBackend* player = m_player.get();
        QList<QUrl> items;
        items.append(QUrl::fromLocalFile(*path));
        co_await player->open(items);
        if (!self)
            co_return std::nullopt;
        std::optional<Micros> duration = player->duration();
        // Some players learn the length only after opening; the wait is limited, and without a
        // length the ayah counts as not prepared.
        if (!duration) {
            const auto reported = co_await qCoro(player, &MediaBackend::durationChanged,
                                                 std::chrono::duration_cast<std::chrono::milliseconds>(kDurationWait));
            if (!self)
                co_return std::nullopt;
            if (reported)
                duration = *reported;
        }
        m_prepared = duration.has_value();
        if (m_prepared)
            co_return duration;
    } catch (const std::exception& error) {
        audioLog(kSectionLog, QStringLiteral("AyahSectionRepeat.prepare error: ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<> AyahSectionRepeatService::start(std::optional<int> count, Micros end, Micros begin)
{
    if (!m_prepared || !m_player)
        co_return;
    m_start = begin;
    m_end = end;
    m_count = count;
    m_laps = 0;
    if (AudioCtrl* ctrl = AudioCtrl::instance()) {
        try {
            ctrl->player().pause();
        } catch (...) {
        }
    }
    // Set before the loop is armed, because the lap check returns early while it is false.
    isLooping.set(true);
    try {
        m_player->seek(m_start);
        armLoop();
        guardMainPlayer();
        m_player->play();
    } catch (const std::exception& error) {
        audioLog(kSectionLog, QStringLiteral("AyahSectionRepeat.start error: ") + QString::fromUtf8(error.what()));
        isLooping.set(false);
    }
    co_return;
}

QCoro::Task<> AyahSectionRepeatService::stop()
{
    QObject::disconnect(m_mainWatch);
    co_await stopLoopOnly();
    isLooping.set(false);
}

void AyahSectionRepeatService::applyEdit(Micros end, bool preview, Micros begin)
{
    m_start = begin;
    m_end = end;
    m_laps = 0;
    if (!isLooping.get() || !m_player)
        return;
    if (!preview) {
        m_player->seek(m_start);
        return;
    }
    // Previews just the approach to the new end: for 2 s to 12 s it plays from 11.2 s. A section
    // shorter than the window plays from its start.
    const Micros from = m_end - previewWindow(m_end - m_start);
    m_player->seek(from > m_start ? from : m_start);
}

QCoro::Task<> AyahSectionRepeatService::stopLoopOnly()
{
    if (m_timer) {
        m_timer->stop();
        // Deleted later because the last lap is stopped from inside this timer's own signal.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    QObject::disconnect(m_positionCheck);
    if (m_player) {
        try {
            m_player->pause();
        } catch (...) {
        }
    }
    co_return;
}

void AyahSectionRepeatService::armLoop()
{
    if (m_timer)
        m_timer->deleteLater();
    QObject::disconnect(m_positionCheck);
    m_timer = new QTimer(this);
    m_timer->setInterval(kLapCheck);
    connect(m_timer, &QTimer::timeout, this, &AyahSectionRepeatService::onLapCheck);
    m_timer->start();
    // Engines that report positions check at each report too, so no lap runs long for want of a tick.
    m_positionCheck = connect(m_player.get(), &MediaBackend::positionChanged, this, &AyahSectionRepeatService::onLapCheck);
}

void AyahSectionRepeatService::onLapCheck()
{
    if (!isLooping.get() || !m_player || m_player->position() < m_end)
        return;
    ++m_laps;
    // With a count of 3, the first two arrivals at the end seek back and the third stops. No
    // count, or one of zero or less, loops until stopped.
    if (m_count && *m_count > 0 && m_laps >= *m_count) {
        zorva::fireAndForget(stop(), QStringLiteral("SectionRepeat: last lap"));
        return;
    }
    m_player->seek(m_start);
}

void AyahSectionRepeatService::guardMainPlayer()
{
    QObject::disconnect(m_mainWatch);
    AudioCtrl* ctrl = AudioCtrl::instance();
    if (!ctrl)
        return;
    m_mainWatch = connect(&ctrl->player(), &MediaBackend::playingChanged, this, [this](bool playing) {
        if (playing && isLooping.get())
            zorva::fireAndForget(stop(), QStringLiteral("SectionRepeat: recitation started"));
    });
}

} // namespace mushafcore
