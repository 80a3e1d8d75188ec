/*
 * Checks the catalogue from single book objects up to a full refresh. The first tests feed JSON
 * straight to LibraryBook, LibraryCatalog::parse() and LibraryCategories and need no surroundings.
 * The fixture tests run refresh() against a local gateway server, a settings store in a temporary
 * folder and a one-book seed file, so that the fresh, saved and seed lists can be told apart by
 * their ids. The last test reads the seed that is really packaged with the build.
 */
#include "features/zorva_library/library_catalog.h"
#include "features/zorva_library/library_categories.h"

#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/live_gateway_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;
using test::wait;

// Builds the smallest book that fromJson() accepts: an id, one title and one address. Members of
// `extra` are set last, so they can add to these or replace them.
Json catalogueBook(const char* id, Json extra = Json::object())
{
    Json book = {{"id", id}, {"titleEn", std::string("Book ") + id}, {"pdfUrl", std::string("https://h/") + id}};
    for (const auto& [key, value] : extra.items())
        book[key] = value;
    return book;
}

TEST(LibraryBookTest, PdfSizeIsTruncatedAndClampedAndOnlyANumberCounts)
{
    const struct {
        const char* json;
        qint64 size;
    } cases[] = {
        {"-5", 0}, {"3000000000", 2147483648LL}, {"1024.9", 1024}, {"\"1024\"", 0}, {"null", 0}, {"2147483648", 2147483648LL},
    };
    // The same raw size is put at book level and in a listed part, because both have to follow one
    // rule. The book-level address makes parts[0] and the listed part parts[1], hence the two
    // parts expected. For instance 1024.9 loses its fraction and gives 1024, while the text "1024"
    // is no number and gives 0.
    for (const auto& c : cases) {
        Json book = catalogueBook("b");
        book["pdfSize"] = Json::parse(c.json);
        Json part = {{"key", "k"}, {"pdfUrl", "https://h/k"}, {"pdfSize", Json::parse(c.json)}};
        book["parts"] = Json::array({part});
        const auto read = LibraryBook::fromJson(book);
        ASSERT_TRUE(read) << c.json;
        ASSERT_EQ(read->parts.size(), 2) << c.json;
        EXPECT_EQ(read->parts[0].pdfSize, c.size) << c.json;
        EXPECT_EQ(read->parts[1].pdfSize, c.size) << c.json;
    }
}

TEST(LibraryBookTest, AcceptsAndDropsBooksByTheirMembers)
{
    // A numeric id is taken as its decimal text, and the spaces around the title are trimmed.
    const auto numeric = LibraryBook::fromJson(Json::parse(R"({"id": 42, "titleAr": " عنوان ", "pdfUrl": "u"})"));
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->id, u"42"_qs);
    EXPECT_EQ(numeric->titleAr, u"عنوان"_qs);
    EXPECT_EQ(numeric->title(u"en"_qs), u"عنوان"_qs); // falls back to the other language

    for (const char* refused : {
             R"({"id": "a", "pdfUrl": "u"})",                                 // no title
             R"({"id": "a", "titleEn": "T"})",                                // no part
             R"({"id": "a", "titleEn": "T", "parts": [{"key": "k"}, 5]})",  // no valid part
             R"({"id": "", "titleEn": "T", "pdfUrl": "u"})",
             R"({"id": "..", "titleEn": "T", "pdfUrl": "u"})",               // would name a folder outside
             R"({"id": ".", "titleEn": "T", "pdfUrl": "u"})",
             R"({"id": "a/b", "titleEn": "T", "pdfUrl": "u"})",
             R"(["not an object"])",
         })
        EXPECT_FALSE(LibraryBook::fromJson(Json::parse(refused))) << refused;

    // A book-level address comes first, keyed by the book id; "parts" follow in order.
    const auto three = LibraryBook::fromJson(Json::parse(R"({"id": "h", "titleEn": "T", "pdfUrl": "u0",
        "parts": [{"key": "v1", "pdfUrl": "u1", "title": "One"}, {"key": "v2", "pdfUrl": "u2", "pdfSize": 7}]})"));
    ASSERT_TRUE(three);
    ASSERT_EQ(three->parts.size(), 3);
    EXPECT_EQ(three->parts[0], (LibraryBookPart{u"h"_qs, u"u0"_qs, 0, {}}));
    EXPECT_EQ(three->parts[1], (LibraryBookPart{u"v1"_qs, u"u1"_qs, 0, u"One"_qs}));
    EXPECT_EQ(three->parts[2], (LibraryBookPart{u"v2"_qs, u"u2"_qs, 7, {}}));
}

TEST(LibraryBookTest, SavedCopyPutsTheFirstPartAtBookLevel)
{
    const auto book = LibraryBook::fromJson(Json::parse(R"({"id": "h", "titleEn": "T", "order": 3,
        "parts": [{"key": "v1", "pdfUrl": "u1", "title": "One", "pdfSize": 10}, {"key": "v2", "pdfUrl": "u2"}]})"));
    ASSERT_TRUE(book);
    // The whole text is compared, so the order of the members counts too. Empty book texts are
    // written out, but a part without title or size, such as "v2", carries only its key and
    // address.
    EXPECT_EQ(jsonText(book->toJson()),
              uR"({"id":"h","order":3,"titleAr":"","titleEn":"T","authorAr":"","authorEn":"","descAr":"",)"
              uR"("category":"","coverUrl":"","pdfUrl":"u1","pdfSize":10,"parts":[{"key":"v2","pdfUrl":"u2"}]})"_qs);
    // The trip through the saved form is not lossless: "v1" comes back as "h" and the title "One"
    // is gone, while the address, the size 10 and the second part survive.
    const auto back = LibraryBook::fromJson(book->toJson());
    ASSERT_TRUE(back);
    // Read back, the first part carries the book id as key and no title.
    EXPECT_EQ(back->parts[0], (LibraryBookPart{u"h"_qs, u"u1"_qs, 10, {}}));
    EXPECT_EQ(back->parts[1], book->parts[1]);
}

TEST(LibraryCatalogParseTest, ReadsBothDocumentFormsSortsAndCapsEntries)
{
    // The expected order is n (-2), z (no order, so 0), a and b (both 1, settled by id), then p
    // (2.7).
    const Json books = Json::array({catalogueBook("b", {{"order", 1}}), catalogueBook("a", {{"order", 1}}),
                                    catalogueBook("z"), catalogueBook("n", {{"order", -2}}),
                                    catalogueBook("p", {{"order", 2.7}})});
    const auto bare = LibraryCatalog::parse(books);
    EXPECT_EQ(LibraryCatalog::parse(Json{{"books", books}}), bare);
    QStringList ids;
    for (const LibraryBook& book : bare)
        ids.append(book.id);
    EXPECT_EQ(ids, (QStringList{u"n"_qs, u"z"_qs, u"a"_qs, u"b"_qs, u"p"_qs}));
    // "items" is the member refresh() unwraps from the service's answer; parse() itself knows only
    // "books".
    EXPECT_TRUE(LibraryCatalog::parse(Json{{"items", books}}).isEmpty());
    EXPECT_TRUE(LibraryCatalog::parse(Json("text")).isEmpty());

    // The cap counts entries before the invalid ones are dropped.
    Json many = Json::array();
    // The first 100 of the 600 entries have neither title nor address. The cap of 500 reads
    // entries 0 to 499, which leaves 400 valid ones; counting only valid books would have given
    // 500.
    for (int i = 0; i < 600; ++i)
        many.push_back(i < 100 ? Json{{"id", "bad"}} : catalogueBook(std::to_string(i).c_str()));
    EXPECT_EQ(LibraryCatalog::parse(many).size(), 400);
}

TEST(LibraryCategoriesTest, ResolvesIdsThenKeywordsInRuleOrderElseOther)
{
    // The rows cover an id in other case with spaces around it, keywords inside longer texts, an
    // id that has no keyword rule ("usrah"), and two texts that match nothing and so end as
    // "misc".
    const struct {
        const char16_t* raw;
        const char* id;
    } cases[] = {
        {u"  FIQH ", "fiqh"},          {u"السيرة النبوية", "seerah"}, {u"علوم القرآن", "quran"},
        {u"شرح الأحاديث", "hadith"},   {u"كتاب الدعاء", "adhkar"},    {u"التوحيد", "aqeedah"},
        {u"أحكام الحج", "manasik"},   {u"الفتاوى", "fiqh"},            {u"usrah", "usrah"},
        {u"", "misc"},                 {u"tafsir", "misc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LibraryCategories::resolve(QString::fromUtf16(c.raw)), QLatin1String(c.id))
            << QString::fromUtf16(c.raw).toStdString();
    EXPECT_EQ(LibraryCategories::all().size(), 14);
}

class LibraryCatalogTest : public ::testing::Test {
protected:
    // The store is loaded before a test body runs, since the tests read and write settings
    // directly.
    LibraryCatalogTest()
    {
        wait(settings.ensureLoaded());
        seedFile = dir.write(u"seed.json"_qs, R"({"books": [{"id": "seed", "titleEn": "Seed", "pdfUrl": "u"}]})");
    }
    LibraryCatalog catalog() { return LibraryCatalog(LiveGateway(server.base(), 15s, server.clients()), settings, seedFile); }
    void answerWith(Json items)
    {
        // The handler runs later, during a request, so it holds its own copy of `items`.
        server.addFunction(LibraryCatalog::kFunction, [items](const auto&, auto) {
            return test::LiveGatewayServer::Answer::result(Json{{"items", items}});
        });
    }
    static QStringList idsOf(const QList<LibraryBook>& books)
    {
        QStringList ids;
        for (const LibraryBook& book : books)
            ids.append(book.id);
        return ids;
    }

    // The order of these members matters: `settings` is built from `dir` and `clock`, so it has to
    // come after them, and it is then destroyed before them.
    test::LiveGatewayServer server;
    test::FakeClock clock;
    test::TempDir dir;
    SettingsStore settings{dir.path(), clock};
    QString seedFile;
};

TEST_F(LibraryCatalogTest, AFreshListIsSavedAndAnEmptyAnswerKeepsTheSavedCopy)
{
    answerWith(Json::array({catalogueBook("one"), catalogueBook("two")}));
    LibraryCatalog books = catalog();
    EXPECT_FALSE(books.cached());
    const LibraryCatalogResult fresh = wait(books.refresh());
    EXPECT_EQ(fresh.failure, std::nullopt);
    EXPECT_EQ(idsOf(fresh.books), (QStringList{u"one"_qs, u"two"_qs}));
    ASSERT_TRUE(books.cached());
    EXPECT_EQ(*books.cached(), fresh.books);
    // The catalogue is asked for with an empty object and without a bearer token.
    const auto call = server.calls(LibraryCatalog::kFunction).last();
    EXPECT_EQ(call.data, Json::object());
    EXPECT_FALSE(call.bearer);

    // Kept as raw text, so the check after the empty answer shows that the stored value did not
    // change at all, not merely that it still parses to the same books.
    const auto saved = settings.readString(LibraryCatalog::kSettingsKey);
    answerWith(Json::array());
    const LibraryCatalogResult empty = wait(books.refresh());
    EXPECT_EQ(empty.failure, LibraryCatalogFailure::unavailable);
    EXPECT_EQ(empty.books, fresh.books);
    EXPECT_EQ(settings.readString(LibraryCatalog::kSettingsKey), saved);

    server.failNext(LibraryCatalog::kFunction, test::LiveGatewayServer::Fault::internal());
    EXPECT_EQ(wait(books.refresh()).failure, LibraryCatalogFailure::unavailable);
}

TEST_F(LibraryCatalogTest, WithoutSavedCopyOrNetworkTheSeedShowsAsOffline)
{
    // Saved text that is not JSON must count as no copy. With the server stopped as well, only the
    // seed file is left to supply books.
    wait(settings.writeString(LibraryCatalog::kSettingsKey, u"{not json"_qs));
    server.stop();
    LibraryCatalog books = catalog();
    EXPECT_FALSE(books.cached());
    const LibraryCatalogResult result = wait(books.refresh());
    EXPECT_EQ(result.failure, LibraryCatalogFailure::offline);
    EXPECT_EQ(idsOf(result.books), QStringList{u"seed"_qs});
    EXPECT_EQ(toString(*result.failure), u"LibraryCatalogFailure.offline"_qs);
}

// The packaged seed is a catalogue document, and an empty one: a book listed
// there that the makers' server does not hold could never be downloaded.
TEST_F(LibraryCatalogTest, PackagedSeedIsACatalogueWithNoInventedBooks)
{
    QFile file(LibraryCatalog::defaultSeedFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << LibraryCatalog::defaultSeedFile().toStdString();
    const Json seed = parseJson(file.readAll());
    // The checks run from left to right, and "books" is looked up only once it is known to be
    // there, because indexing a const Json by an absent key is not allowed.
    ASSERT_TRUE(seed.is_object() && seed.contains("books") && seed["books"].is_array());
    EXPECT_TRUE(seed["books"].empty());
    EXPECT_TRUE(LibraryCatalog::parse(seed).isEmpty());
}

} // namespace
} // namespace zorva
