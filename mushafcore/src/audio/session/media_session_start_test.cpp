// The recitation controller's start of the media session and of its artwork: a
// session the platform refuses tells the user once and recitation goes on without
// it; the artwork comes from the configured asset or file, else the packaged
// default, copied into the temporary folder the session reads it from.

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/audio_handler.h"
#include "mushafcore/media_session.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/testing/recitation_fixture.h"

#include "base/scratch_folder.h"

#include "support/log_capture.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

class ScriptedMediaSession final : public MediaSessionService {
public:
    enum class Answer { starts, refuses, breaks };
    explicit ScriptedMediaSession(Answer answer) : m_answer(answer) {}

    QCoro::Task<> start(AudioHandler& handler) override
    {
        if (m_answer == Answer::refuses)
            throw MediaSessionUnavailable(QStringLiteral("no session bus here"));
        if (m_answer == Answer::breaks)
            throw std::logic_error("the session broke");
        started = &handler;
        co_return;
    }
    void showUnavailableNotice() override { ++notices; }

    AudioHandler* started = nullptr;
    int notices = 0;

private:
    Answer m_answer;
};

class MediaSessionStartTest : public ::testing::Test, protected testing::RecitationRig {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_assets.isValid());
        m_previousRoot = PackagedAssets::root();
        PackagedAssets::setRoot(m_assets.path());
    }
    void TearDown() override
    {
        MediaSessionService::setCurrent(nullptr);
        PackagedAssets::setRoot(m_previousRoot);
    }

    void packageAsset(const QString& assetPath, const QByteArray& bytes)
    {
        const QString path = m_assets.filePath(assetPath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readUri(const std::optional<QUrl>& uri) const
    {
        QFile file(uri ? uri->toLocalFile() : QString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_assets;
    QString m_previousRoot;
};

TEST_F(MediaSessionStartTest, ARefusedSessionTellsTheUserOnceAndRecitationGoesOn)
{
    using Answer = ScriptedMediaSession::Answer;
    struct Case {
        std::optional<Answer> answer; // none: no service installed
        bool ready;
        int notices;
        const char* logged; // the start of the controller's log line, or null
    };
    const Case cases[] = {
        {Answer::starts, true, 0, nullptr},
        {Answer::refuses, false, 1, "[AudioCtrl] The host must offer the media-session service"},
        {Answer::breaks, false, 0, "[AudioCtrl] Unexpected error initializing AudioService: "},
        {std::nullopt, false, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::optional<ScriptedMediaSession> service;
        if (c.answer)
            service.emplace(*c.answer);
        MediaSessionService::setCurrent(service ? &*service : nullptr);
        ctrl.state().audioServiceReady.set(!c.ready);
        zorva::test::LogCapture log;
        zorva::test::wait(ctrl.initAudioService());
        const int answer = c.answer ? int(*c.answer) : -1;
        EXPECT_EQ(ctrl.state().audioServiceReady.get(), c.ready) << answer;
        if (service) {
            EXPECT_EQ(service->notices, c.notices) << answer;
            EXPECT_EQ(service->started == &ctrl.audioHandler(), c.ready) << answer;
        }
        if (c.logged) {
            EXPECT_EQ(log.linesStartingWith(QString::fromUtf8(c.logged)).size(), 1) << answer;
        }
    }
}

// A session whose start answers only after the event loop has run: long enough
// for the controller that asked to be replaced meanwhile.
class SlowMediaSession final : public MediaSessionService {
public:
    QCoro::Task<> start(AudioHandler&) override
    {
        ++starts;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(0);
        co_await qCoro(&timer, &QTimer::timeout);
        ++answered;
    }
    void showUnavailableNotice() override {}
    int starts = 0;
    int answered = 0;
};

// A controller installed over one still starting (as a second reader window or a
// test harness does) takes over; the first one's start, answered after it is gone,
// touches nothing of it.
TEST_F(MediaSessionStartTest, AControllerReplacedWhileItsSessionStartsIsLeftAlone)
{
    SlowMediaSession service;
    MediaSessionService::setCurrent(&service);
    AudioCtrl::install(std::make_unique<AudioCtrl>(player, reader, ctrlClock));
    ASSERT_EQ(service.starts, 1);
    AudioCtrl::install(std::make_unique<AudioCtrl>(player, reader, ctrlClock));
    ASSERT_EQ(service.starts, 2);
    zorva::test::drain();
    ASSERT_EQ(service.answered, 2);
    ASSERT_NE(AudioCtrl::instance(), nullptr);
    EXPECT_TRUE(AudioCtrl::instance()->state().audioServiceReady.get());
    AudioCtrl::resetInstance();
}

TEST_F(MediaSessionStartTest, TheArtworkComesFromItsSourceElseTheDefault)
{
    const QString defaultAsset = QStringLiteral("packages/mushafcore/assets/images/zorva_player_art.png");
    packageAsset(defaultAsset, "default art");
    packageAsset(QStringLiteral("assets/images/own_art.png"), "own art");
    const QString ownFile = m_assets.filePath(QStringLiteral("elsewhere/art.png"));
    packageAsset(QStringLiteral("elsewhere/art.png"), "file art");
    // The artwork's copy goes to the user's scratch folder (this test process's own home).
    const QDir scratch(zorva::scratchFolder());
    const QString copiedDefault = scratch.filePath(QStringLiteral("zorva_player_art.png"));

    struct Case {
        QString source;
        QString uriFile; // where the session's artwork is read from
        QByteArray bytes;
    };
    const Case cases[] = {
        {defaultAsset, copiedDefault, "default art"},
        {QStringLiteral("assets/images/own_art.png"), scratch.filePath(QStringLiteral("own_art.png")),
         "own art"},
        // A file path is used where it lies.
        {QStringLiteral("  ") + ownFile + QStringLiteral(" "), ownFile, "file art"},
        {QStringLiteral("assets/images/missing.png"), copiedDefault, "default art"},
        {m_assets.filePath(QStringLiteral("missing.png")), copiedDefault, "default art"},
        {QStringLiteral("   "), copiedDefault, "default art"},
    };
    for (const Case& c : cases) {
        QFile::remove(copiedDefault);
        ctrl.state().cachedArtUri.reset();
        ctrl.state().playerArtPath.set(c.source);
        zorva::test::wait(ctrl.setCachedArtUri());
        ASSERT_TRUE(ctrl.state().cachedArtUri) << c.source.toStdString();
        EXPECT_EQ(ctrl.state().cachedArtUri->toLocalFile(), c.uriFile) << c.source.toStdString();
        EXPECT_EQ(readUri(ctrl.state().cachedArtUri), c.bytes) << c.source.toStdString();
    }

    // Without the packaged default either, the failure is only logged.
    QFile::remove(m_assets.filePath(defaultAsset));
    ctrl.state().cachedArtUri.reset();
    ctrl.state().playerArtPath.set(QStringLiteral("assets/images/missing.png"));
    zorva::test::LogCapture log;
    zorva::test::wait(ctrl.setCachedArtUri());
    EXPECT_FALSE(ctrl.state().cachedArtUri);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[AudioCtrl] Exception in setCachedArtUri: ")).size(), 2)
        << "the asset, then the default";
}

} // namespace
} // namespace mushafcore
