/*
 * Tests the reciter scan against real folders and signed packs in a temporary directory. The
 * fixture builds a user and a machine area, and its helpers fill them in three ways: packs
 * installed from a file, packs laid down by hand for the whole machine, and loose folders. After a
 * change made behind the registry's back, the registry has to scan again before
 * InstalledReciters::scan() can see it. The last test goes further and plays an installed clip
 * through the media backend.
 */
#include "features/audio/installed_reciters.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/quran_content_adapter.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "mushafcore/testing/reciter_state.h"
#include "mushafcore/testing/test_media.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_hosts.h"
#include "mushafcore/mpv_media_backend.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReciterKind;

// A real MP3, because the last test decodes it. It is encoded on first use and the bytes are
// shared after that, so every clip in this file has the same size.
QByteArray installedClip()
{
    namespace fx = mushafcore::fixtures;
    static const QByteArray clip = fx::readFile(fx::lameMp3(
        QStringLiteral("installed_clip"), fx::speechWav(QStringLiteral("installed_clip"), QStringLiteral("one")),
        {QStringLiteral("-b"), QStringLiteral("64")}));
    return clip;
}

// The bytes of every file below a folder, walked by Qt rather than the code under test.
qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    // Hidden files are included because they take space too; links are left out so that nothing is
    // counted through them.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// The position must exist in the built-in list, as at() does not return a fallback.
const ReaderInfo& ayahReader(int position)
{
    return mushafcore::ReadersConstants::builtInAyahReaders().at(position);
}

// Members are built in the order they are declared, and each needs earlier ones: the paths need
// the directory, the registry the paths, the root the registry and the key, the adapter the root.
// Moving a declaration can hand a constructor an object that does not exist yet.
class InstalledRecitersTest : public ::testing::Test {
protected:
    InstalledRecitersTest()
        : m_paths(ContentPaths::under(m_dir.path(QStringLiteral("user")), m_dir.path(QStringLiteral("machine")))),
          m_registry(m_paths),
          m_root(m_paths, m_registry, m_key.publicHex, m_dir.path(QStringLiteral("assets"))),
          m_adapter(m_root)
    {
        // The pack folder is created before the registry's first scan looks at the area.
        QDir().mkpath(m_paths.packs);
        test::wait(m_registry.scan());
        // Routes mushafcore's content lookups to this test's root, which is what lets locate()
        // find the installed clip in the last test.
        mushafcore::QuranContent::setSource(&m_adapter);
    }

    // A signed pack file with one clip per given path, named in Arabic and English.
    QString packFile(const QString& id, const QStringList& provides, const QStringList& clips,
                     const Json& names = Json{{"ar", "قارئ جديد"}, {"en", "Newcomer"}})
    {
        // The same list feeds the manifest and the pack, so the files declared and the files
        // packed agree. The name is put in before signing, since the signature is made over the
        // finished manifest.
        QList<test::TestPackFile> files;
        for (const QString& clip : clips)
            files.append({clip, installedClip()});
        Json manifest = test::manifestJson(id, QStringLiteral("1.0.0"), provides, files);
        manifest["name"] = names;
        return m_dir.write(id + QStringLiteral(".zorvapack"), test::signedPack(m_key, manifest, files));
    }
    // Returns the result instead of asserting success, because one test expects a refusal.
    PackInstallResult install(const QString& file)
    {
        return test::wait(m_root.installPack(file, QStringLiteral("1.0.0")));
    }
    // A pack deployed for every user, as an administrator would leave it.
    void machinePack(const QString& id, const QString& folder)
    {
        // Written straight into the machine's pack folder, so installPack() is bypassed and the
        // registry does not know the pack until its next scan.
        const QString dir = QDir(m_paths.machinePacks).filePath(id);
        const QString clip = QStringLiteral("audio/reciter/") + folder + QStringLiteral("/001001.mp3");
        // m_dir.write() takes a path relative to the temporary directory, so the absolute path is
        // converted back.
        m_dir.write(QDir(m_dir.path()).relativeFilePath(QDir(dir).filePath(clip)), installedClip());
        PackManifest manifest = PackManifest::fromBytes(
            jsonBytes(test::manifestJson(id, QStringLiteral("1.0.0"), {QStringLiteral("audio/reciter/") + folder},
                                         {{clip, installedClip()}})));
        // Comes after the clip is in place, so the folder is complete when it is marked as
        // installed.
        ContentRegistry::markInstalled(dir, manifest);
    }
    void looseFolder(const QString& folder, int clips)
    {
        // The ayah is one digit after "00100", so the names are right for up to nine clips: ayah 2
        // gives 001002.mp3.
        for (int ayah = 1; ayah <= clips; ++ayah)
            m_dir.write(QStringLiteral("machine/content/audio/reciter/%1/00100%2.mp3").arg(folder).arg(ayah), installedClip());
    }

    // Declared first, so it is built before the other members and destroyed after them.
    mushafcore::test::ReciterStateGuard m_state;
    test::TempDir m_dir;
    test::TestKeyPair m_key = test::TestKeyPair::generate();
    ContentPaths m_paths;
    ContentRegistry m_registry;
    ContentRoot m_root;
    QuranContentAdapter m_adapter;
};

} // namespace

// Also covers the missing base folder: no loose folder was created, and that must give an empty
// list and not an error.
TEST_F(InstalledRecitersTest, NothingInstalledListsNothing)
{
    EXPECT_TRUE(test::wait(InstalledReciters::scan(m_root)).isEmpty());
}

// Seven sources are set up and six are expected: two loose folders and four of the five packs.
// They cover a known and an unknown folder for both loose reciters and packs, a surah reciter, and
// a machine-wide pack.
TEST_F(InstalledRecitersTest, LooseFoldersAndReciterPacksAreListedWithTheirSizes)
{
    const QString khalid = ayahReader(2).readerNamePath;
    const QString salim = ayahReader(0).readerNamePath;
    // Two clips here and one in the other folder, so that swapped sizes would show.
    looseFolder(salim, 2);
    looseFolder(QStringLiteral("stranger_64kbps"), 1);
    // Other prefixes before the reciter's: listed once, as that ayah reciter.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(packFile(
        QStringLiteral("reciter.ayah.") + khalid, {QStringLiteral("quran/extra"), QStringLiteral("audio/reciter/") + khalid},
        {QStringLiteral("quran/extra/notes.mp3"), QStringLiteral("audio/reciter/") + khalid + QStringLiteral("/001001.mp3")}))));
    // Two folders deep below "audio/surah": the surah reciter of the first.
    const QString surahFolder = mushafcore::ReadersConstants::builtInSurahReaders().at(0).readerNamePath;
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(packFile(
        QStringLiteral("reciter.surah.part"), {QStringLiteral("audio/surah/") + surahFolder + QStringLiteral("/part1")},
        {QStringLiteral("audio/surah/") + surahFolder + QStringLiteral("/part1/001.mp3")}))));
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(packFile(
        QStringLiteral("reciter.ayah.newcomer"), {QStringLiteral("audio/reciter/newcomer")},
        {QStringLiteral("audio/reciter/newcomer/001001.mp3")}))));
    // A pack that only names the reciters' root names no reciter.
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(packFile(
        QStringLiteral("reciter.root"), {QStringLiteral("audio/reciter")}, {QStringLiteral("audio/reciter/x/001001.mp3")}))));
    machinePack(QStringLiteral("reciter.ayah.machine"), ayahReader(1).readerNamePath);
    // Needed for the machine-wide pack, which was placed without the registry.
    test::wait(m_registry.scan());

    const QList<InstalledReciter> found = test::wait(InstalledReciters::scan(m_root));
    QStringList folders;
    for (const InstalledReciter& reciter : found)
        folders << reciter.folder;
    // Loose folders first (in the file system's order), then packs by pack id.
    ASSERT_EQ(found.size(), 6) << folders.join(u' ').toStdString();
    // A directory iterator promises no order, so the loose folders are sorted before comparing.
    // The order of the packs is defined and is compared as it stands.
    QStringList loose = folders.mid(0, 2);
    loose.sort();
    EXPECT_EQ(loose, (QStringList{salim, QStringLiteral("stranger_64kbps")}));
    // The order is that of the pack ids, not of installation: the machine pack was added last but
    // comes second, because "machine" sorts before "newcomer".
    EXPECT_EQ(folders.mid(2), (QStringList{khalid, ayahReader(1).readerNamePath, QStringLiteral("newcomer"), surahFolder}))
        << "reciter.ayah.<khalid>, reciter.ayah.machine, reciter.ayah.newcomer, reciter.surah.part; reciter.root names none";

    for (const InstalledReciter& reciter : found.mid(0, 2)) {
        EXPECT_EQ(reciter.kind, ReciterKind::ayah);
        EXPECT_FALSE(reciter.packId);
        EXPECT_FALSE(reciter.removable);
        // The expected size comes from a separate walk of the same folder.
        EXPECT_EQ(reciter.bytes, bytesUnder(m_dir.path(QStringLiteral("machine/content/audio/reciter/")) + reciter.folder));
        if (reciter.folder == salim) {
            EXPECT_EQ(reciter.reader, ayahReader(0));
            // Exact, since a loose folder holds nothing besides its clips.
            EXPECT_EQ(reciter.bytes, 2 * installedClip().size());
            // The names of a loose folder hold just an "ar" entry, so an English name can only
            // have come from the catalogue.
            EXPECT_EQ(reciter.nameFor(QStringLiteral("en")), QStringLiteral("Salim an-Nasiri"));
        } else {
            EXPECT_FALSE(reciter.reader);
            EXPECT_EQ(reciter.names, (LanguageTexts{{QStringLiteral("ar"), QStringLiteral("stranger_64kbps")}}));
            // Without a catalogue entry or an English name, the "ar" entry is used, and that holds
            // the folder's own name.
            EXPECT_EQ(reciter.nameFor(QStringLiteral("en")), QStringLiteral("stranger_64kbps"));
        }
    }
    const InstalledReciter& pack = found[2];
    EXPECT_EQ(pack.packId, QStringLiteral("reciter.ayah.") + khalid);
    EXPECT_EQ(pack.reader, ayahReader(2));
    EXPECT_TRUE(pack.removable);
    // The whole pack directory is measured, not the reciter's folder inside it.
    EXPECT_EQ(pack.bytes, bytesUnder(m_paths.packDir(*pack.packId)));
    EXPECT_GT(pack.bytes, 2 * installedClip().size()) << "the pack's own files count too";
    EXPECT_EQ(pack.nameFor(QStringLiteral("en")), QStringLiteral("Khalid al-Halabi"));
    EXPECT_FALSE(found[3].removable) << "a machine-wide pack is not the user's to remove";
    EXPECT_EQ(found[3].reader, ayahReader(1));
    const InstalledReciter& newcomer = found[4];
    EXPECT_EQ(newcomer.folder, QStringLiteral("newcomer"));
    EXPECT_FALSE(newcomer.reader);
    EXPECT_EQ(newcomer.nameFor(QStringLiteral("en")), QStringLiteral("Newcomer"));
    // There is no French name, so the Arabic one is taken although an English one exists.
    EXPECT_EQ(newcomer.nameFor(QStringLiteral("fr")), QStringLiteral("قارئ جديد"));
    EXPECT_EQ(found[5].folder, surahFolder);
    EXPECT_EQ(found[5].kind, ReciterKind::surah);
    // Found by the first folder below "audio/surah", although the pack provides only a part
    // further down.
    EXPECT_EQ(found[5].reader, mushafcore::ReadersConstants::builtInSurahReaders().at(0));
}

TEST(InstalledReciters, APacksReciterIsTheFirstFolderBelowAReciterRoot)
{
    // A manifest with nothing but its prefixes is enough, as reciterOf() reads no other field.
    const auto of = [](QStringList provides) {
        PackManifest manifest;
        manifest.provides = std::move(provides);
        return InstalledReciters::reciterOf(manifest);
    };
    using Found = std::optional<InstalledReciters::PackReciter>;
    EXPECT_EQ(of({QStringLiteral("audio/reciter/a_64kbps")}), (Found{{QStringLiteral("a_64kbps"), ReciterKind::ayah}}));
    EXPECT_EQ(of({QStringLiteral("audio/surah/b/c")}), (Found{{QStringLiteral("b"), ReciterKind::surah}}));
    // Repeated slashes after the root are dropped and do not give an empty folder name.
    EXPECT_EQ(of({QStringLiteral("audio/reciter//d")}), (Found{{QStringLiteral("d"), ReciterKind::ayah}}));
    // The bare root names nobody, so the search moves on to the next prefix, even one of the other
    // kind.
    EXPECT_EQ(of({QStringLiteral("audio/reciter"), QStringLiteral("audio/surah/e")}),
              (Found{{QStringLiteral("e"), ReciterKind::surah}}));
    // None of these counts: the first only begins with the same letters as a root, the second lies
    // outside both roots, and the third is a root itself.
    EXPECT_EQ(of({QStringLiteral("audio/reciters/f"), QStringLiteral("audio/word"), QStringLiteral("audio/reciter")}), Found());
    // Mixed separators and trailing ones in a single path.
    EXPECT_EQ(InstalledReciters::basename(QStringLiteral("/a/b\\c//")), QStringLiteral("c"));
}

// The whole road without a network: a signed reciter pack installed from a file
// is found by the scan and the reader, and its clip plays on libmpv with no sound device.
TEST_F(InstalledRecitersTest, AnInstalledReciterPlaysWithNoNetwork)
{
    const ReaderInfo& reader = ayahReader(2);
    const QString clipId = QStringLiteral("audio/reciter/") + reader.readerNamePath + QStringLiteral("/001001.mp3");
    ASSERT_TRUE(std::holds_alternative<PackInstalled>(install(packFile(
        QStringLiteral("reciter.ayah.") + reader.readerNamePath, {QStringLiteral("audio/reciter/") + reader.readerNamePath},
        {clipId}))));
    // An installed reciter is known to the player's side as well, and so is not streamed.
    EXPECT_TRUE(mushafcore::ReciterPacks::isInstalled(ReciterKind::ayah, reader));
    EXPECT_FALSE(mushafcore::ReciterStreams::instance().streams(ReciterKind::ayah, reader));

    // A misfiled pack (a clip outside the folder it declares) is refused and changes nothing.
    const PackInstallResult refused = install(packFile(
        QStringLiteral("reciter.ayah.misfiled"), {QStringLiteral("audio/reciter/misfiled_64kbps")},
        {QStringLiteral("audio/reciter/") + reader.readerNamePath + QStringLiteral("/001002.mp3")}));
    // The clip carries the folder of a reciter already installed, so accepting it would have
    // slipped a second file in among that reciter's recitations.
    ASSERT_TRUE(std::holds_alternative<PackInstallFailed>(refused));
    EXPECT_TRUE(std::get<PackInstallFailed>(refused).message.contains(QStringLiteral("outside every declared provides prefix")));

    const QList<InstalledReciter> found = test::wait(InstalledReciters::scan(m_root));
    // Still one: the refused pack left no entry behind.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].reader, reader);
    const std::optional<QString> file = mushafcore::QuranContent::source().locate(clipId);
    ASSERT_TRUE(file);
    // The clip of the refused pack must not be reachable under the good reciter's folder either.
    EXPECT_FALSE(mushafcore::QuranContent::source().locate(QStringLiteral("audio/reciter/") + reader.readerNamePath
                                                           + QStringLiteral("/001002.mp3")));

    mushafcore::MpvMediaBackend player(mushafcore::MpvMediaBackend::Options{QStringLiteral("null")});
    // Connected before open() and play(), so a completion that comes early is still recorded.
    QSignalSpy completed(&player, &mushafcore::MediaBackend::completed);
    test::wait(player.open({QUrl::fromLocalFile(*file)}));
    // The duration is optional; it is checked before the next line reads it.
    ASSERT_TRUE(player.duration().has_value());
    EXPECT_GT(player.duration()->count(), 100000);
    player.play();
    // wait() notices only signals that arrive after it is called. The size is checked first,
    // because a short clip may have finished already and the wait would then run into its limit of
    // 20 seconds.
    ASSERT_TRUE(completed.size() > 0 || completed.wait(20000)) << "the clip plays to its end";
    EXPECT_EQ(player.processingState(), mushafcore::ProcessingState::completed);
}

} // namespace zorva
