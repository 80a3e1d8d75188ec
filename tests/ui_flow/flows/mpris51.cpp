// The desktop's media session as a sound applet meets it: a surah played from the
// listening screen over a loopback recitation server shows in MPRIS on the chain's
// own session bus with its title and reciter, and the applet's PlayPause and Next
// reach the recitation and what the listening screen shows. In Arabic.

#include "flows/flow_support.h"
#include "flows/loopback_recitation.h"

#include "base/async.h"
#include "content/content_root.h"
#include "features/listening/listening_screen.h"
#include "mpris_media_session.h"
#include "widgets/handed_down.h"

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_names.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace mpris51_flow {

using namespace zorva;

namespace {

const QString kMprisName = QString::fromLatin1(host::MprisMediaSession::kServiceName);
const QString kMprisPath = QString::fromLatin1(host::MprisMediaSession::kObjectPath);
const QString kMprisPlayer = QString::fromLatin1(host::MprisMediaSession::kPlayerInterface);
const QString kAppletConnection = u"flow-sound-applet"_qs;

mushafcore::AudioCtrl* mprisFlowAudio() { return mushafcore::AudioCtrl::instance(); }

// The applet's own connection to the chain's bus; its calls are answered by this
// very process, so the reply is awaited on the event loop.
QDBusMessage appletCall(const QString& interface, const QString& method, const QVariantList& arguments = {})
{
    QDBusConnection applet(kAppletConnection);
    QDBusMessage message = QDBusMessage::createMethodCall(kMprisName, kMprisPath, interface, method);
    message.setArguments(arguments);
    QDBusPendingCall pending = applet.asyncCall(message);
    flow::waitFor([&pending] { return pending.isFinished(); });
    return pending.isFinished() ? pending.reply() : QDBusMessage();
}

QVariant appletProperty(const QString& name)
{
    const QDBusMessage reply =
        appletCall(u"org.freedesktop.DBus.Properties"_qs, u"Get"_qs, {kMprisPlayer, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

QVariantMap appletMetadata()
{
    const QVariant value = appletProperty(u"Metadata"_qs);
    return value.userType() == qMetaTypeId<QDBusArgument>() ? qdbus_cast<QVariantMap>(value.value<QDBusArgument>())
                                                            : value.toMap();
}

QString appletTitle() { return appletMetadata().value(u"xesam:title"_qs).toString(); }

QStringList appletArtists()
{
    const QVariant artists = appletMetadata().value(u"xesam:artist"_qs);
    return artists.userType() == qMetaTypeId<QDBusArgument>() ? qdbus_cast<QStringList>(artists.value<QDBusArgument>())
                                                              : artists.toStringList();
}

void mpris51()
{
    using flow::check;
    flow::waitForHome();
    const QDBusConnection applet = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kAppletConnection);
    check(applet.isConnected(), u"the chain has a session bus of its own"_qs);
    ContentRoot* root = handedDown<ContentRoot*>(flow::mainWindow()).value_or(nullptr);
    check(root != nullptr, u"the content root is there"_qs);
    if (!applet.isConnected() || !root || !mprisFlowAudio())
        return flow::quitFromTheMenu();

    // The recitation server on loopback in place of the build's archive.
    const QByteArray clip = flow::standInRecitationClip();
    check(!clip.isEmpty(), u"the stand-in clip is read"_qs);
    if (!flow::recitationOverLoopback(clip))
        return flow::quitFromTheMenu();
    check(flow::waitFor([] { return mprisFlowAudio()->state().audioServiceReady.get(); }),
          u"the recitation's media session runs"_qs);
    check(flow::waitFor([&applet] { return applet.interface()->isServiceRegistered(kMprisName).value(); }),
          u"the desktop finds the player on the bus"_qs);

    auto* screen = flow::openFromHome<ListeningScreen>(u"listening"_qs);
    check(screen != nullptr, u"Listen opens from home"_qs);
    if (!screen)
        return flow::quitFromTheMenu();
    check(flow::waitFor([&] { return screen->view() == u"ready"; }), u"the listening screen reads the 114 surahs"_qs);
    const mushafcore::ReaderInfo reciter = mushafcore::ReadersConstants::activeSurah().at(0);
    ListeningSurahRow* row = flow::tapSurahOf(*screen, reciter, 1);
    if (!row)
        return flow::quitFromTheMenu();
    check(flow::waitFor([] { return mprisFlowAudio()->state().playing.get(); }), u"surah 1 plays"_qs);

    // The applet's view: the surah's Arabic name leads until the reader has been
    // shown in another language, and the reciter as the app names him.
    const std::vector<mushafcore::SurahModel>& surahs = mushafcore::QuranCtrl::instance().surahs();
    check(surahs.size() == 114, u"the reader's surahs are loaded"_qs);
    if (surahs.size() != 114)
        return flow::quitFromTheMenu();
    check(flow::waitFor([] { return appletProperty(u"PlaybackStatus"_qs) == u"Playing"_qs; }),
          u"the applet sees the recitation playing"_qs);
    check(flow::waitFor([&] { return appletTitle() == surahs[0].name; }), u"the applet shows surah 1's name"_qs);
    check(appletArtists() == QStringList{mushafcore::ReciterNames::display(reciter.name, u"ar"_qs)},
          u"the applet shows the reciter"_qs);
    const QString playingMark = row->mark();
    flow::picture(u"playing-ar"_qs);

    // PlayPause from the applet pauses the recitation, and the screen shows it.
    appletCall(kMprisPlayer, u"PlayPause"_qs);
    check(flow::waitFor([] { return !mprisFlowAudio()->state().playing.get(); }),
          u"the applet's PlayPause pauses the recitation"_qs);
    check(flow::waitFor([] { return appletProperty(u"PlaybackStatus"_qs) == u"Paused"_qs; }),
          u"the applet sees the pause"_qs);
    check(flow::waitFor([&] { return row->mark() != playingMark; }), u"surah 1's row no longer shows it playing"_qs);
    flow::settle();
    flow::picture(u"paused-by-applet-ar"_qs);

    appletCall(kMprisPlayer, u"PlayPause"_qs);
    check(flow::waitFor([] { return mprisFlowAudio()->state().playing.get(); }),
          u"a second PlayPause plays on"_qs);

    // Next from the applet: surah 2, on the applet and on the screen.
    appletCall(kMprisPlayer, u"Next"_qs);
    check(flow::waitFor([] { return mprisFlowAudio()->listeningSurahNumber() == 2; }),
          u"the applet's Next goes to surah 2"_qs);
    check(flow::waitFor([&] { return appletTitle() == surahs[1].name; }), u"the applet shows surah 2's name"_qs);
    check(flow::waitFor([&] {
              ListeningSurahRow* second = screen->surahRow(2);
              return second && second->isCurrent();
          }),
          u"the listening screen marks surah 2"_qs);
    flow::settle(800);
    flow::picture(u"next-by-applet-ar"_qs);

    fireAndForget(mprisFlowAudio()->stopAllAudio(), u"flow stop"_qs);
    QDBusConnection::disconnectFromBus(kAppletConnection);
    flow::quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("mpris51", mpris51);

} // namespace mpris51_flow
