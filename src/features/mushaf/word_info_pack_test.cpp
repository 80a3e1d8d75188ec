// Word information and word audio read from a signed pack installed through the
// content root, as the application installs them: no such pack ships with the
// application, so the test builds one in the packs' own file formats.

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/quran_content_adapter.h"
#include "mushafcore/word_audio_service.h"
#include "mushafcore/word_info_ctrl.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::QiraatWordInfo;
using mushafcore::WordAudioPlayer;
using mushafcore::WordAudioService;
using mushafcore::WordInfoCtrl;
using mushafcore::WordInfoKind;
using mushafcore::WordRef;

class RecordingPlayer : public WordAudioPlayer {
public:
    QList<QString>* files = nullptr;
    QCoro::Task<> setFiles(QList<QString> paths) override
    {
        *files = paths;
        co_return;
    }
    void setLooping(bool) override {}
    QCoro::Task<> play() override { co_return; }
    QCoro::Task<> stop() override { co_return; }
};

QByteArray wordFile(const char* content, bool khilaf)
{
    const std::string json = std::string(R"([{"aya_number": 2, "words": [{"sura_number": 1, "sura_name": "الفاتحة",
        "aya_number": 2, "word_number": 1, "word": "ٱلْحَمْدُ", "content": ")") + content + R"(", "has_khilaf": )"
        + (khilaf ? "true" : "false") + "}]}]";
    return QByteArray::fromStdString(json);
}

TEST(WordInfoPackTest, ASignedWordPackFeedsTheWordSheetAndTheWordAudio)
{
    test::TempDir dir;
    const test::TestKeyPair key = test::TestKeyPair::generate();
    const QByteArray clip("RIFF....WAVEfmt a made-up word clip");
    const QList<test::TestPackFile> files{
        {QStringLiteral("word/meaning/1.json"), wordFile("الثناء على الله", false)},
        {QStringLiteral("word/info/qeraat/1.json"), wordFile("قرئ بضم الدال وكسرها", true)},
        {QStringLiteral("audio/word/001_002_001.mp3"), clip},
    };
    const Json manifest = test::manifestJson(
        QStringLiteral("word.info.test"), QStringLiteral("1.0.0"),
        {QStringLiteral("word/meaning"), QStringLiteral("word/info/qeraat"), QStringLiteral("audio/word")}, files);
    const QString pack = dir.write(QStringLiteral("word.zorvapack"), test::signedPack(key, manifest, files));

    const ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry(paths);
    ContentRoot root(paths, registry, key.publicHex, ::test::buildDir() + QStringLiteral("/assets"));
    test::wait(registry.scan());
    QuranContentAdapter adapter(root);
    mushafcore::QuranContent::setSource(&adapter);
    struct Restore {
        ~Restore() { mushafcore::QuranContent::setSource(nullptr); }
    } restore;

    QList<QString> played;
    WordAudioService audio(
        [&played] {
            auto player = std::make_unique<RecordingPlayer>();
            player->files = &played;
            return player;
        },
        [](int, int) { return 4; });
    audio.init();
    WordInfoCtrl ctrl(&audio);
    EXPECT_TRUE(ctrl.availableKinds().empty()) << "nothing installed yet";
    EXPECT_FALSE(ctrl.isWordAudioAvailable());

    ASSERT_TRUE(std::holds_alternative<PackInstalled>(test::wait(root.installPack(pack, QStringLiteral("1.0.0")))));
    mushafcore::WordMeaningPack::instance().contentChanged();
    EXPECT_EQ(ctrl.availableKinds(), (std::vector{WordInfoKind::meaning, WordInfoKind::recitations}));
    EXPECT_EQ(ctrl.defaultKind(), WordInfoKind::meaning);
    EXPECT_TRUE(ctrl.isWordAudioAvailable());

    const std::optional<QiraatWordInfo> meaning = test::wait(ctrl.getWordInfo(WordInfoKind::meaning, WordRef{1, 2, 1}));
    ASSERT_TRUE(meaning.has_value());
    EXPECT_EQ(meaning->word, QStringLiteral("ٱلْحَمْدُ"));
    EXPECT_EQ(meaning->content, QStringLiteral("الثناء على الله"));
    EXPECT_FALSE(meaning->hasKhilaf);
    test::wait(ctrl.prewarmRecitationsSurahs({1}));
    ASSERT_TRUE(ctrl.getRecitationsInfoSync(WordRef{1, 2, 1}).has_value());
    EXPECT_TRUE(ctrl.getRecitationsInfoSync(WordRef{1, 2, 1})->hasKhilaf);
    EXPECT_FALSE(test::wait(ctrl.getWordInfo(WordInfoKind::tasreef, WordRef{1, 2, 1})).has_value());

    // The clip is played from the installed file itself.
    test::wait(ctrl.playWordAudio(WordRef{1, 2, 1}));
    ASSERT_EQ(played.size(), 1);
    QFile file(played.front());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << played.front().toStdString();
    EXPECT_EQ(file.readAll(), clip);
    EXPECT_EQ(audio.currentWord.get(), (WordRef{1, 2, 1}));
    // Words of the ayah without clips are left out; no offline notice with a pack installed.
    int offline = 0;
    audio.onOffline = [&offline] { ++offline; };
    test::wait(ctrl.playAyahWordsAudio(WordRef{1, 2, 3}));
    EXPECT_EQ(played.size(), 1);
    EXPECT_EQ(audio.queue(), (std::vector<WordRef>{{1, 2, 1}}));
    EXPECT_EQ(offline, 0);
}

} // namespace
} // namespace zorva
