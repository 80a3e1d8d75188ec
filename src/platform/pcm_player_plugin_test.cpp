// The PCM player channel answered by the real plug-in library of this build, in
// the calls that need no speaker: refusals, the ring's count, unknown methods,
// and a channel without the library.

#include "platform/pcm_player_plugin.h"

#include "support/temp_dir.h"
#include "support/wait.h"
#include "utils/build_info.h"

#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Gives an empty string for a reply that is no error, so a comparison with an expected code fails
// cleanly instead of throwing as std::get would.
QString pcmPluginCode(const ChannelReply& reply)
{
    const auto* error = std::get_if<ChannelError>(&reply);
    return error ? error->code : QString();
}

TEST(PcmPlayerPluginTest, AnswersTheChannelWithTheLibrarysRefusals)
{
    PcmPlayerPlugin plugin(QFile::decodeName(buildinfo::pcmPlayerLibrary()));
    ASSERT_TRUE(plugin.available());
    // A channel of the test's own leaves the process-wide one from pcmPlayerChannel() without a
    // handler.
    MethodChannel channel(QString::fromLatin1(kPcmPlayerChannelName));
    plugin.registerWith(channel.host());
    MethodChannelEnd& app = channel.app();

    // The byte array passes the type check in answer(), so this refusal comes from the library, as
    // no start came before.
    const ChannelReply early = test::wait(app.invoke(u"write"_qs, QByteArray(640, '\0')));
    EXPECT_EQ(pcmPluginCode(early), u"not_started"_qs);
    EXPECT_EQ(std::get<ChannelError>(early).message, u"the player is not running"_qs);
    // Text is turned down by answer() itself before the library is called, hence bad_args rather
    // than not_started.
    EXPECT_EQ(pcmPluginCode(test::wait(app.invoke(u"write"_qs, u"text"_qs))), u"bad_args"_qs);

    const QVariantMap threeChannels{{u"sampleRate"_qs, qint64(16000)}, {u"channels"_qs, qint64(3)}};
    const ChannelReply refused = test::wait(app.invoke(u"start"_qs, threeChannels));
    EXPECT_EQ(pcmPluginCode(refused), u"bad_args"_qs);
    EXPECT_EQ(std::get<ChannelError>(refused).details, QVariant(threeChannels)) << "the call's argument comes back";
    // The missing channel count falls back to 1, which leaves the rate of 0 as the value to
    // refuse.
    EXPECT_EQ(pcmPluginCode(test::wait(app.invoke(u"start"_qs, QVariantMap{{u"sampleRate"_qs, qint64(0)}}))),
              u"bad_args"_qs);

    EXPECT_EQ(std::get<QVariant>(test::wait(app.invoke(u"queuedBytes"_qs))).toLongLong(), 0);
    EXPECT_TRUE(std::holds_alternative<QVariant>(test::wait(app.invoke(u"flush"_qs))));
    EXPECT_TRUE(std::holds_alternative<QVariant>(test::wait(app.invoke(u"stop"_qs))));
    // A name no branch of answer() knows ends in its last else.
    EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(test::wait(app.invoke(u"volume"_qs))));
}

TEST(PcmPlayerPluginTest, WithoutTheLibraryTheChannelHasNoHandler)
{
    test::TempDir dir;
    // One path for each way binding can fail: an absolute path with no file behind it, a bare name
    // rejected before the loader is asked, and a library that exists but lacks the player's
    // exports.
    for (const QString& path : {dir.path() + u"/libzorva_pcm_player.so"_qs, u"libzorva_pcm_player.so"_qs,
                                QFile::decodeName(buildinfo::opusLibrary())}) {
        SCOPED_TRACE(path.toStdString());
        PcmPlayerPlugin plugin(path);
        EXPECT_FALSE(plugin.available());
        MethodChannel channel(QString::fromLatin1(kPcmPlayerChannelName));
        plugin.registerWith(channel.host());
        EXPECT_FALSE(channel.host().hasHandler());
        // With no handler installed, even a method the plug-in knows is reported as not
        // implemented.
        EXPECT_TRUE(std::holds_alternative<ChannelNotImplemented>(test::wait(channel.app().invoke(u"start"_qs))));
    }
}

} // namespace
} // namespace zorva
