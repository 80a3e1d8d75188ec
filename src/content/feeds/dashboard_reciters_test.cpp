/*
 * Checks the published reciters from the single JSON item up to the process-wide reader lists. The
 * first two tests call the parser and dashboardReaders directly, with no server. The fixture tests
 * run the whole path: a local feed server publishes a document, a DashboardReciters store loads it
 * through an HttpFeedClient, and the results are read back from ReadersConstants, ReciterNames,
 * ReciterArtwork and PublishedReciters. A refresh or restore must have finished before those are
 * looked at.
 */
#include "content/feeds/dashboard_reciters.h"

#include "content/feeds/feed_client.h"
#include "content/stream/published_reciters.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include "mushafcore/readers_constants.h"
#include "mushafcore/reciter_artwork.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using mushafcore::ReaderInfo;
using mushafcore::ReadersConstants;

const char* const kRecitersServer = "https://server7.recitations.zorvaeducation.app/";

std::optional<DashboardReciterEntry> readReciterItem(const QString& text)
{
    return dashboardReciterEntryFromJson(Json::parse(text.toStdString()));
}

// A refused item and an edit both come back as a default reciter, so a failed parse shows up as
// wrong fields in the expectations and not as a bad variant access.
DashboardReciter readReciter(const QString& text)
{
    const std::optional<DashboardReciterEntry> entry = readReciterItem(text);
    if (!entry || !std::holds_alternative<DashboardReciter>(*entry))
        return {};
    return std::get<DashboardReciter>(*entry);
}

// A bad optional field is dropped and the reciter stays. A bad id, seq or name refuses the whole
// item, and so does a bad folder when no surah server is given.
TEST(DashboardItems, ReciterEntriesTakeOnlyAcceptedAddressesFoldersAndSurahs)
{
    const QString server = QString::fromLatin1(kRecitersServer) + QStringLiteral("qari/");
    // Of the surahs 1, 2, "3", 0, 115 and 2, only 1 and 2 survive: the quoted 3 is not a number, 0
    // and 115 lie outside 1 to 114, and the second 2 falls together with the first in the set.
    const DashboardReciter full = readReciter(QStringLiteral(
        R"({"type":"reciter","id":"r_abcdefghij12","seq":3,"nameAr":" قارئ ","surahServer":"%1","surahStream":"https://cdn.recitations.zorvaeducation.app/audio/q_1/","ayahFolder":"Qari_64kbps","surahs":[1,2,"3",0,115,2],"picture":"0123456789abcdef0123456789abcdef","hidden":"true"})")
                                                  .arg(server));
    EXPECT_EQ(full.id, QStringLiteral("r_abcdefghij12"));
    EXPECT_EQ(full.nameAr, QStringLiteral("قارئ"));
    const DashboardReciter marked = readReciter(QStringLiteral(
        R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"\ufeffقارئ\ufeff ","ayahFolder":"Q"})"));
    EXPECT_EQ(marked.nameAr, QStringLiteral("قارئ")) << "the byte-order mark is trimmed with the spaces";
    EXPECT_EQ(full.surahServer, server);
    EXPECT_EQ(full.surahStream, QStringLiteral("https://cdn.recitations.zorvaeducation.app/audio/q_1/"));
    EXPECT_EQ(full.surahs, (QSet<int>{1, 2}));
    EXPECT_EQ(full.picture, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(full.hidden) << "a quoted true does not hide";
    EXPECT_TRUE(full.hasSurah(2));
    EXPECT_FALSE(full.hasSurah(3));

    // A bad stream address falls back to the server; an empty list offers nothing; no list offers all.
    const DashboardReciter fallback = readReciter(
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"a","surahServer":"%1","surahStream":"http://server7.recitations.zorvaeducation.app/x/","surahs":[]})")
            .arg(server));
    EXPECT_EQ(fallback.surahStream, server);
    EXPECT_FALSE(fallback.hasSurah(1));
    // A surahs value that is not a list counts as no list, so the 5 here opens all of 1 to 114 and
    // is not read as surah 5.
    const DashboardReciter everySurah = readReciter(
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"a","surahServer":"%1","surahs":5})").arg(server));
    EXPECT_TRUE(everySurah.hasSurah(114));
    EXPECT_FALSE(everySurah.hasSurah(115));

    // A refused server with a good folder keeps the reciter, without surahs.
    const DashboardReciter ayahOnly = readReciter(QStringLiteral(
        R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"a","surahServer":"https://example.org/x/","ayahFolder":"Qari","picture":"ABC"})"));
    EXPECT_EQ(ayahOnly.ayahFolder, QStringLiteral("Qari"));
    EXPECT_EQ(ayahOnly.surahServer, std::nullopt);
    EXPECT_EQ(ayahOnly.picture, std::nullopt);
    EXPECT_FALSE(ayahOnly.hasSurah(1));

    // Each address breaks one part of the accepted form: four digits after "server", no closing
    // slash, an explicit port, the cdn host (accepted above, but only as a stream), a query, and
    // no digits at all.
    for (const char* address : {"https://server1234.recitations.zorvaeducation.app/q/", "https://server1.recitations.zorvaeducation.app/q",
                                "https://server1.recitations.zorvaeducation.app:443/q/", "https://cdn.recitations.zorvaeducation.app/q/",
                                "https://server1.recitations.zorvaeducation.app/q/?a=1", "https://server.recitations.zorvaeducation.app/q/"})
        EXPECT_EQ(dashboardSurahServer(Json(address)), std::nullopt) << address;

    const std::vector<QString> refused{
        QStringLiteral(R"({"type":"reciter","id":"r_ABCDEFGHIJ12","seq":0,"nameAr":"a","ayahFolder":"Q"})"),
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":-1,"nameAr":"a","ayahFolder":"Q"})"),
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":1.0,"nameAr":"a","ayahFolder":"Q"})"),
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":" ","ayahFolder":"Q"})"),
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"a","ayahFolder":"Q/x"})"),
        QStringLiteral(R"({"type":"edit","id":"b_12345","name":"a"})"),
        QStringLiteral(R"({"type":"edit","id":"b_1","name":"  "})"),
        QStringLiteral(R"({"type":"other","id":"b_1","name":"a"})"),
        // Whole values only: a final line feed is not part of an id or a folder.
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12\n","seq":0,"nameAr":"a","ayahFolder":"Q"})"),
        QStringLiteral(R"({"type":"reciter","id":"r_abcdefghij12","seq":0,"nameAr":"a","ayahFolder":"Q\n"})"),
        QStringLiteral(R"({"type":"edit","id":"b_7\n","name":"a"})"),
        QStringLiteral(R"({"type":"edit","id":"b_1","name":" \ufeff "})"),
    };
    for (const QString& text : refused)
        EXPECT_FALSE(readReciterItem(text)) << text.toStdString();
    EXPECT_EQ(readReciterItem(QStringLiteral(R"({"type":"edit","id":"b_7","name":"a","nameEn":"A","hidden":true,"picture":"x"})")),
              DashboardReciterEntry(DashboardReciterEdit{"b_7", "a", "", "A", true, std::nullopt}));
}

// A built-in name with both an ayah and a surah entry.
QString builtInNameOfBothKinds()
{
    // An edit addresses built-in readers by name, so one edit can hide entries in both lists.
    // Without a match the result is empty, which the caller asserts against.
    for (const ReaderInfo& ayah : ReadersConstants::builtInAyahReaders())
        for (const ReaderInfo& surah : ReadersConstants::builtInSurahReaders())
            if (surah.name == ayah.name)
                return ayah.name;
    return {};
}

// Gives the reciter names but no source, so each case adds just the one it is about. The Arabic
// name contains the id, which lets an edit address it.
DashboardReciter publishedReciter(const QString& id, qint64 seq)
{
    DashboardReciter reciter;
    reciter.id = id;
    reciter.seq = seq;
    reciter.nameAr = QStringLiteral("قارئ ") + id;
    reciter.nameEn = QStringLiteral("Reciter ") + id;
    return reciter;
}

TEST(DashboardReaderLists, ListedOnlyWhereTheReciterHasItsOwnSource)
{
    const ReciterShelf& shelf = ReciterShelf::builtIn();
    QString builtInFolder;
    for (const ShelfReciter& entry : shelf.ayahShelf())
        if (const auto* source = std::get_if<EveryAyah>(&entry.source); source && builtInFolder.isEmpty())
            builtInFolder = source->folder;
    const QString builtInBase = std::get<SurahFolder>(shelf.surahShelf().front().source).baseAddress;
    ASSERT_FALSE(builtInFolder.isEmpty());

    DashboardReciter ayahOnly = publishedReciter(QStringLiteral("r_ayah00000001"), 0);
    ayahOnly.ayahFolder = QStringLiteral("Own_Folder");
    DashboardReciter surahOnly = publishedReciter(QStringLiteral("r_surah0000001"), 1);
    surahOnly.surahServer = surahOnly.surahStream = QString::fromLatin1(kRecitersServer) + QStringLiteral("own/");
    // Its only source is a folder the built-in shelf already has, so it is unlisted for ayahs, and
    // with no surah server it is unlisted for surahs too.
    DashboardReciter copiesFolder = publishedReciter(QStringLiteral("r_copyfolder01"), 2);
    copiesFolder.ayahFolder = builtInFolder;
    // The server is its own, but the stream is the base address of a built-in reciter. The
    // expectations below leave it unlisted for surahs, so an own server address alone does not
    // earn a place.
    DashboardReciter streamsBuiltIn = publishedReciter(QStringLiteral("r_copystream01"), 3);
    streamsBuiltIn.surahServer = QString::fromLatin1(kRecitersServer) + QStringLiteral("other/");
    streamsBuiltIn.surahStream = builtInBase;
    DashboardReciter hidden = publishedReciter(QStringLiteral("r_hidden000001"), 4);
    hidden.ayahFolder = QStringLiteral("Hidden_Folder");
    hidden.surahServer = hidden.surahStream = QString::fromLatin1(kRecitersServer) + QStringLiteral("hidden/");
    hidden.hidden = true;

    const QString shared = builtInNameOfBothKinds();
    ASSERT_FALSE(shared.isEmpty());
    const std::vector<DashboardReciterEdit> edits{
        {"b_1", shared, "", "", true, std::nullopt},
        {"b_2", QStringLiteral("قارئ r_ayah00000001"), "", QStringLiteral("Edited"), false, std::nullopt},
        {"b_3", QStringLiteral("اسم"), "", "", false, std::nullopt},
    };
    const DashboardReaders readers =
        dashboardReaders({ayahOnly, surahOnly, copiesFolder, streamsBuiltIn, hidden}, edits, shelf);

    // All five reciters join both lists, whether they have a source for that kind or not; the
    // unlisted sets then tell which to leave out. Numbers continue after the built-in entries: the
    // fifth ayah reciter gets 22 + 4 = 26, the first surah reciter 65 + 0 = 65.
    ASSERT_EQ(readers.ayah.size(), 5);
    ASSERT_EQ(readers.surah.size(), 5);
    EXPECT_EQ(readers.ayah[4], (ReaderInfo{26, hidden.nameAr, hidden.id, std::nullopt}));
    EXPECT_EQ(readers.surah[0], (ReaderInfo{65, ayahOnly.nameAr, ayahOnly.id, std::nullopt}));

    QSet<QString> hiddenBuiltInAyah;
    for (const ReaderInfo& reader : ReadersConstants::builtInAyahReaders())
        if (reader.name == shared)
            hiddenBuiltInAyah.insert(reader.readerNamePath);
    ASSERT_FALSE(hiddenBuiltInAyah.isEmpty());
    
    QSet<QString> hiddenBuiltInSurah;
    for (const ReaderInfo& reader : ReadersConstants::builtInSurahReaders())
        if (reader.name == shared)
            hiddenBuiltInSurah.insert(reader.readerNamePath);
    ASSERT_FALSE(hiddenBuiltInSurah.isEmpty());
    EXPECT_EQ(readers.unlistedAyah,
              (hiddenBuiltInAyah + QSet<QString>{surahOnly.id, copiesFolder.id, streamsBuiltIn.id, hidden.id}));
    EXPECT_EQ(readers.unlistedSurah,
              (hiddenBuiltInSurah + QSet<QString>{ayahOnly.id, copiesFolder.id, streamsBuiltIn.id, hidden.id}));

    // The reciter's own names win over an edit of the same key; empty edits rename nothing.
    EXPECT_EQ(readers.names.value(ayahOnly.nameAr), (mushafcore::ReciterNameOverride{ayahOnly.nameAr, ayahOnly.nameEn}));
    EXPECT_FALSE(readers.names.contains(QStringLiteral("اسم")));
    EXPECT_FALSE(readers.names.contains(shared));
}

// The extra text goes straight after the last field, so it must be empty or start with a comma.
// Callers fill its own placeholders beforehand.
QByteArray reciterItem(const QString& id, int seq, const QString& extra)
{
    return QStringLiteral(R"({"type":"reciter","id":"%1","seq":%2,"nameAr":"قارئ %1","nameEn":"Reciter %1"%3})")
        .arg(id)
        .arg(seq)
        .arg(extra)
        .toUtf8();
}

// Members are built in the order they are declared: the client needs the server's address and the
// folder, and the store needs the client, so they cannot be reordered freely.
class DashboardRecitersTest : public ::testing::Test {
protected:
    test::TempDir dir;
    test::FeedServer server;
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    DashboardReciters reciters{client};

    // The store writes into global state that outlives the fixture. Left in place, the extra
    // readers, names and pictures would change the list sizes and keys the next test expects.
    void TearDown() override
    {
        ReadersConstants::setDashboardReaders({}, {}, {}, {});
        mushafcore::ReciterNames::overrides().clear();
        mushafcore::ReciterArtwork::overrides().clear();
        PublishedReciters::app() = PublishedReciters();
    }
};

TEST_F(DashboardRecitersTest, AFreshCopyExtendsTheListsInSeqOrderAndAnswersTheStreamSources)
{
    const QString stream = QString::fromLatin1(kRecitersServer) + QStringLiteral("five/");
    const QString picture = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Published out of order as 5, 1, 3, so that sorting by seq can be told from feed order. The
    // hidden reciter and the hidden edit both carry a picture that must not reach the overrides.
    server.publish("reciters",
                   "[" + reciterItem("r_five00000000", 5, QStringLiteral(R"(,"surahServer":"%1","surahs":[1])").arg(stream)) + "," +
                       reciterItem("r_one000000000", 1, QStringLiteral(R"(,"ayahFolder":"One_Folder","picture":"%1")").arg(picture)) + "," +
                       reciterItem("r_three0000000", 3, QStringLiteral(R"(,"ayahFolder":"Three","hidden":true,"picture":"%1")").arg(picture)) +
                       R"(,{"type":"edit","id":"b_9","name":"اسم","hidden":true,"picture":")" + picture.toUtf8() + R"("}])");
    // The spy is set before publish(), so the single signal counted covers publish() and the
    // refresh together.
    QSignalSpy changes(&reciters, &Observable::changed);
    reciters.publish();
    test::wait(reciters.refresh());
    ASSERT_EQ(changes.size(), 1);

    const QList<ReaderInfo> ayah = ReadersConstants::activeAyah();
    // The three added include the hidden reciter and the surah-only one, since the lists keep them
    // and the unlisted sets filter. With 22 built-in entries, seq 1, 3 and 5 land at places 22, 23
    // and 24.
    ASSERT_EQ(ayah.size(), ReadersConstants::kBuiltInAyahCount + 3);
    EXPECT_EQ(ayah[22].readerNamePath, QStringLiteral("r_one000000000"));
    EXPECT_EQ(ayah[23].readerNamePath, QStringLiteral("r_three0000000"));
    EXPECT_EQ(ayah[24], (ReaderInfo{24, QStringLiteral("قارئ r_five00000000"), QStringLiteral("r_five00000000"), std::nullopt}));
    EXPECT_TRUE(ReadersConstants::unlistedAyah().contains(QStringLiteral("r_three0000000")));
    EXPECT_FALSE(ReadersConstants::unlistedAyah().contains(QStringLiteral("r_one000000000")));
    EXPECT_EQ(mushafcore::ReciterNames::overrides().value(QStringLiteral("قارئ r_five00000000")).en,
              QStringLiteral("Reciter r_five00000000"));
    // Only the listed reciter's picture: hidden entries give none.
    EXPECT_EQ(mushafcore::ReciterArtwork::overrides().keys(), QStringList{QStringLiteral("قارئ r_one000000000")});

    const PublishedReciters& published = PublishedReciters::app();
    EXPECT_TRUE(published.publishes(QStringLiteral("r_five00000000")));
    EXPECT_FALSE(published.publishes(QStringLiteral("r_unknown00000")));
    EXPECT_TRUE(published.publishesSurah(QStringLiteral("r_five00000000"), 1));
    EXPECT_FALSE(published.publishesSurah(QStringLiteral("r_five00000000"), 2));
    const std::optional<ShelfReciter> surahEntry = published.shelfEntry(ShelfKind::surah, QStringLiteral("r_five00000000"));
    ASSERT_TRUE(surahEntry);
    // The number is padded to three digits, so 7 gives 007.mp3. The address is built without
    // asking whether the reciter offers that surah: only surah 1 is in the list here.
    EXPECT_EQ(std::get<SurahFolder>(surahEntry->source).urlFor(7), stream + QStringLiteral("007.mp3"));
    EXPECT_EQ(surahEntry->version, QStringLiteral("1.0.1"));
    EXPECT_EQ(published.shelfEntry(ShelfKind::ayah, QStringLiteral("r_five00000000")), std::nullopt);
    EXPECT_EQ(published.shelfEntry(ShelfKind::surah, QStringLiteral("r_one000000000")), std::nullopt);
    EXPECT_EQ(published.shelfEntry(ShelfKind::surah, QStringLiteral("r_unknown00000")), std::nullopt);
    const std::optional<ShelfReciter> ayahEntry = published.shelfEntry(ShelfKind::ayah, QStringLiteral("r_one000000000"));
    ASSERT_TRUE(ayahEntry);
    EXPECT_EQ(ayahEntry->source, ShelfSource(EveryAyah{QStringLiteral("One_Folder")}));
    EXPECT_EQ(ayahEntry->englishName, QStringLiteral("Reciter r_one000000000"));
}

TEST_F(DashboardRecitersTest, ALaterRunRestoresTheKeptCopyAndOnlyAFreshCopyReplacesIt)
{
    server.publish("reciters", "[" + reciterItem("r_kept00000000", 0, QStringLiteral(R"(,"ayahFolder":"Kept")")) + "]");
    test::wait(reciters.refresh());
    ASSERT_TRUE(reciters.reciter(QStringLiteral("r_kept00000000")));
    // Empties the global lists the first store filled, so the extra reader counted below can come
    // only from the second store's restore.
    ReadersConstants::setDashboardReaders({}, {}, {}, {});

    server.http().stop();
    DashboardReciters later{client};
    QSignalSpy changes(&later, &Observable::changed);
    // Both restores are started before either is awaited, so the second call meets the first one
    // or its result and must not signal again.
    QCoro::Task<> first = later.restore();
    QCoro::Task<> second = later.restore();
    test::wait(std::move(first));
    test::wait(std::move(second));
    EXPECT_EQ(changes.size(), 1) << "one restore per store";
    EXPECT_EQ(ReadersConstants::activeAyah().size(), ReadersConstants::kBuiltInAyahCount + 1);
    test::wait(later.refresh());
    EXPECT_EQ(changes.size(), 1) << "an offline refresh keeps what was restored";
    EXPECT_TRUE(later.reciter(QStringLiteral("r_kept00000000")));

    // Disposed, a fresh copy changes nothing.
    later.dispose();
    DashboardReciters gone{client};
    gone.dispose();
    test::wait(gone.restore());
    EXPECT_EQ(gone.reciter(QStringLiteral("r_kept00000000")), std::nullopt);
}

// A load can fail to parse or can succeed with an empty list, and the two must not be confused:
// the first keeps the known reciters, the second clears them.
TEST_F(DashboardRecitersTest, ABrokenOrEmptiedFeedIsAppliedOnlyWhenItIsAFreshCopy)
{
    server.publish("reciters", "[" + reciterItem("r_first0000000", 0, QStringLiteral(R"(,"ayahFolder":"First")")) + "]");
    test::wait(reciters.refresh());
    ASSERT_TRUE(reciters.reciter(QStringLiteral("r_first0000000")));

    server.publishDocument("reciters", "{not json");
    test::wait(reciters.refresh());
    EXPECT_TRUE(reciters.reciter(QStringLiteral("r_first0000000"))) << "an unreadable copy keeps the last one";
    EXPECT_EQ(ReadersConstants::activeAyah().size(), ReadersConstants::kBuiltInAyahCount + 1);

    // A fresh copy without the reciter takes it away as a whole.
    server.publish("reciters", "[]");
    test::wait(reciters.refresh());
    EXPECT_EQ(reciters.reciter(QStringLiteral("r_first0000000")), std::nullopt);
    EXPECT_EQ(ReadersConstants::activeAyah().size(), ReadersConstants::kBuiltInAyahCount);
}

} // namespace
} // namespace zorva
