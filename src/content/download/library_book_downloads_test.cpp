/*
 * Drives the book downloads and the cover cache end to end: a test registers routes on a local
 * server, waits for the coroutine, then checks the result, the requests the server saw and the
 * files left in a temporary folder. The book fixture supplies the certificate, the folder and the
 * server, and the cover fixture builds on it with a fake clock and a cover loader. Many route
 * handlers capture a test's locals by reference, so requests must be finished before the test body
 * returns.
 */
#include "content/download/library_book_downloads.h"

#include "content/download/library_cover_image.h"
#include "support/pipe_answerer.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorva {
namespace {

using test::HttpRequest;
using test::HttpResponse;

const QString kHost = QStringLiteral("localhost");

// Builds a body of exactly `size` bytes that starts with the PDF signature. The filler varies with
// the position, so a resume at a wrong offset shows up when the bytes are compared. A size below 9
// would cut into the first line.
QByteArray pdfBytes(int size)
{
    // This line is 9 bytes long, so the loop first appends "9 ", which makes 11 bytes, then "11 ",
    // which makes 14, and so on.
    QByteArray bytes = "%PDF-1.4\n";
    while (bytes.size() < size)
        bytes += QByteArray::number(bytes.size() % 97) + ' ';
    // The last number may run past the wanted size, so the surplus is cut off.
    return bytes.left(size);
}

// Serves `body` as a file that honours "range: bytes=N-" with a 206 answer.
HttpResponse rangedAnswer(const QByteArray& body, const HttpRequest& request)
{
    // Matches just the open-ended form. A request without the header gives an empty string, which
    // does not match, and so gets the whole body with status 200.
    static const QRegularExpression range(QStringLiteral("^bytes=(\\d+)-$"));
    const QRegularExpressionMatch match = range.match(QString::fromLatin1(request.header("range")));
    if (!match.hasMatch())
        return HttpResponse::text(200, body, "application/pdf");
    // For a body of 300000 bytes, "bytes=120000-" is answered with the last 180000 bytes and
    // "Content-Range: bytes 120000-299999/300000". The end position is inclusive, hence size minus
    // one.
    const qint64 from = match.captured(1).toLongLong();
    HttpResponse response = HttpResponse::text(206, body.mid(from), "application/pdf");
    response.headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(body.size() - 1)
                                                  + '/' + QByteArray::number(body.size())});
    return response;
}

// Every test runs against a real https server on 127.0.0.1 whose certificate the
// process trusts; "localhost" is the one allowed host, so "127.0.0.1" is a
// foreign host that reaches the same server.
class LibraryDownloadsTest : public ::testing::Test {
protected:
    static inline test::TestCertificate certificate;
    // GoogleTest runs this once per suite, before the suite's first fixture is built, so the
    // certificate exists when the server member takes it. The cover suite inherits this function
    // and therefore generates and trusts a certificate of its own.
    static void SetUpTestSuite()
    {
        certificate = test::TestCertificate::generate();
        certificate.trustInThisProcess();
    }

    // Declared first because the download folder below is derived from its path. Each test gets a
    // new fixture object, so files and request counts do not carry over from one test to the next.
    test::TempDir dir;
    test::HttpTestServer server{certificate};
    // The host is given in mixed case on purpose of the check: addresses built with "localhost"
    // must still be accepted, so the downloads that succeed also show that case in the list does
    // not matter.
    LibraryBookDownloads downloads{dir.path(QStringLiteral("library")), {QStringLiteral("LocalHost")}, &test::directClient};

    // Builds a catalogue entry for a path on the allowed host. A size of 0 stands for "not
    // announced", which leaves the size check nothing to compare with. Tests that use several
    // parts of one book pass different keys, so that their files do not meet.
    LibraryBookPart part(const QString& path, qint64 size, const QString& key = QStringLiteral("v1"))
    {
        return LibraryBookPart{key, server.url(path, kHost).toString(), size, {}};
    }

    // Runs a download that is expected to fail and hands back the exception, so that a test can
    // check both its kind and its message. An exception of another type is not caught here and
    // fails the test.
    LibraryDownloadException failureOf(const LibraryBookPart& bookPart, const QString& bookId = QStringLiteral("book"))
    {
        try {
            test::wait(downloads.download(bookId, bookPart));
        } catch (const LibraryDownloadException& error) {
            return error;
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and a placeholder is returned for the caller to go on with.
        ADD_FAILURE() << "the download did not fail";
        return LibraryDownloadException(LibraryDownloadFailure::server, QString());
    }

    // A file that is missing or cannot be opened reads as empty, so comparing with a non-empty
    // expected body fails in that case too.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Only a plain file at a book's place is a PDF: a pipe, a link or a folder there is
// none, and the check neither waits on the pipe nor follows the link.
TEST_F(LibraryDownloadsTest, OnlyAPlainFileAtTheBooksPlaceIsAPdf)
{
    // The link below points at this valid PDF, so a check that followed links would answer true
    // for it and fail the test.
    const QString pdf = dir.write(QStringLiteral("elsewhere.pdf"), QByteArray("%PDF-1.4 placeholder"));
    EXPECT_TRUE(LibraryBookDownloads::isPdf(pdf));
    const QString pipe = dir.path(QStringLiteral("pipe.pdf"));
    // No writer opens this pipe, so a blocking open for reading would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_FALSE(LibraryBookDownloads::isPdf(pipe));
    const QString link = dir.path(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(pdf, link));
    EXPECT_FALSE(LibraryBookDownloads::isPdf(link));
    const QString folder = dir.path(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(LibraryBookDownloads::isPdf(folder));
    EXPECT_FALSE(LibraryBookDownloads::isPdf(dir.path(QStringLiteral("missing.pdf"))));
}

TEST_F(LibraryDownloadsTest, SafeNames)
{
    // Each refused character becomes one underscore: the slash and the space in "Tafsir/Vol 1"
    // give two, and the four Arabic letters give four. An empty text, "." and "..", which cannot
    // name a file inside the folder, become "book". A name of 150 characters is cut to 100.
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("Tafsir/Vol 1"), QStringLiteral("Tafsir_Vol_1")},
        {QString(), QStringLiteral("book")},
        {QStringLiteral(".."), QStringLiteral("book")},
        {QStringLiteral("."), QStringLiteral("book")},
        {QStringLiteral("a.b-c_d"), QStringLiteral("a.b-c_d")},
        {QStringLiteral("كتاب"), QStringLiteral("____")},
        {QString(150, QLatin1Char('x')), QString(100, QLatin1Char('x'))},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(LibraryBookDownloads::safeName(input), expected) << input.toStdString();
    // The slash in the book id must not add a folder level, and the part's empty key takes the
    // same fallback name, which gives "book.pdf".
    EXPECT_TRUE(downloads.fileOf(QStringLiteral("Tafsir/Vol 1"), LibraryBookPart{}).endsWith(QStringLiteral("/Tafsir_Vol_1/book.pdf")));
}

TEST_F(LibraryDownloadsTest, UntrustedAddressesFailBeforeAnyRequestOrFile)
{
    // The first address differs from an accepted one in its scheme alone and the second in its
    // host alone. The third has neither a scheme nor a host.
    const QList<QString> addresses = {
        server.url(QStringLiteral("/a.pdf"), kHost).toString().replace(QStringLiteral("https:"), QStringLiteral("http:")),
        server.url(QStringLiteral("/a.pdf"), QStringLiteral("127.0.0.1")).toString(),
        QStringLiteral("not an address"),
    };
    for (const QString& address : addresses) {
        const LibraryDownloadException error = failureOf(LibraryBookPart{QStringLiteral("k"), address, 0, {}});
        EXPECT_EQ(error.failure(), LibraryDownloadFailure::invalidFile) << address.toStdString();
        EXPECT_EQ(error.message(), QStringLiteral("untrusted host"));
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // The folder must be missing as well, so the address check has to come before the folder is
    // created.
    EXPECT_FALSE(QFileInfo::exists(dir.path(QStringLiteral("library"))));
}

TEST_F(LibraryDownloadsTest, ADownloadCutOffResumesWhereItStopped)
{
    const QByteArray book = pdfBytes(300000);
    int calls = 0;
    // Just the first answer is cut short. The second call gets a complete answer for the range it
    // asks for, so it can finish the file.
    server.route("/book.pdf", [&](const HttpRequest& request) {
        HttpResponse response = rangedAnswer(book, request);
        if (++calls == 1)
            response.cutAfter = 120000; // the connection drops part-way
        return response;
    });
    const LibraryBookPart bookPart = part(QStringLiteral("/book.pdf"), book.size());
    const LibraryDownloadException error = failureOf(bookPart);
    EXPECT_EQ(error.failure(), LibraryDownloadFailure::offline);
    const QString partial = downloads.fileOf(QStringLiteral("book"), bookPart) + QStringLiteral(".part");
    // The size is measured, not taken to be 120000, because the amount that reached the disk
    // before the connection dropped can be smaller. The range header and the first progress report
    // are checked against this value.
    const qint64 kept = QFileInfo(partial).size();
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, book.size());
    // A partial file does not count as installed.
    EXPECT_FALSE(downloads.installed(QStringLiteral("book"), bookPart));

    QList<QPair<qint64, qint64>> progress;
    const QString file = test::wait(downloads.download(QStringLiteral("book"), bookPart,
                                                       [&](qint64 done, qint64 total) { progress.append({done, total}); }));
    EXPECT_EQ(server.requests().last().header("range"), "bytes=" + QByteArray::number(kept) + '-');
    EXPECT_EQ(contents(file), book);
    EXPECT_FALSE(QFileInfo::exists(partial));
    ASSERT_FALSE(progress.isEmpty());
    // Progress counts the bytes already on disk, and its total is the whole file, not the
    // remainder. With 120000 bytes kept, the reports would run from (120000, 300000) to (300000,
    // 300000).
    EXPECT_EQ(progress.first(), qMakePair(kept, qint64(book.size())));
    EXPECT_EQ(progress.last(), qMakePair(qint64(book.size()), qint64(book.size())));
    // Installed now: no further request.
    const int before = int(server.requests().size());
    EXPECT_EQ(test::wait(downloads.download(QStringLiteral("book"), bookPart)), file);
    EXPECT_EQ(server.requests().size(), before);
}

TEST_F(LibraryDownloadsTest, AWholeFileAnswerToARangeRequestStartsAgain)
{
    const QByteArray book = pdfBytes(5000);
    // This server ignores the range header and answers with status 200 and the full body.
    server.route("/book.pdf", [&](const HttpRequest&) { return HttpResponse::text(200, book, "application/pdf"); });
    // With no size announced, a wrongly joined file would not be caught by the size check, so the
    // test compares the contents.
    const LibraryBookPart bookPart = part(QStringLiteral("/book.pdf"), 0);
    const QString partial = downloads.fileOf(QStringLiteral("book"), bookPart) + QStringLiteral(".part");
    QDir().mkpath(QFileInfo(partial).absolutePath());
    QFile stale(partial);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // These 41 bytes stand where the partial download would be. Appending the 200 answer to them
    // would give 5041 bytes that do not begin like a PDF.
    stale.write("garbage that is not the start of the book");
    stale.close();
    const QString file = test::wait(downloads.download(QStringLiteral("book"), bookPart));
    // Shows that the leftover did lead to a range request, so the restart was really exercised and
    // not an ordinary first download.
    EXPECT_TRUE(server.requests().last().header("range").startsWith("bytes="));
    EXPECT_EQ(contents(file), book);
}

TEST_F(LibraryDownloadsTest, RefusedFilesLeaveNothingBehind)
{
    const QByteArray book = pdfBytes(4000);
    // One byte short of the 4000 announced. The body does begin like a PDF, so the size is what
    // gives it away.
    server.route("/short.pdf", [&](const HttpRequest&) { return HttpResponse::text(200, book.left(3999), "application/pdf"); });
    server.route("/page.html", [](const HttpRequest&) { return HttpResponse::text(200, "<html>error</html>", "text/html"); });
    server.route("/missing.pdf", [](const HttpRequest&) { return HttpResponse::text(404, "gone"); });
    struct Case {
        QString path;
        qint64 size;
        LibraryDownloadFailure failure;
        QString message;
    };
    // The last two cases announce no size, so the HTML page is refused for its first bytes and the
    // missing file for its status.
    const QList<Case> cases = {
        {QStringLiteral("/short.pdf"), 4000, LibraryDownloadFailure::invalidFile, QStringLiteral("size mismatch")},
        {QStringLiteral("/page.html"), 0, LibraryDownloadFailure::invalidFile, QStringLiteral("not a PDF")},
        {QStringLiteral("/missing.pdf"), 0, LibraryDownloadFailure::server, QStringLiteral("HTTP 404")},
    };
    for (const Case& c : cases) {
        // Dropping the leading slash from the path gives each case its own key, and so its own
        // file.
        const LibraryBookPart bookPart = part(c.path, c.size, c.path.mid(1));
        const LibraryDownloadException error = failureOf(bookPart);
        EXPECT_EQ(error.failure(), c.failure) << c.path.toStdString();
        EXPECT_EQ(error.message(), c.message) << c.path.toStdString();
        // The partial file is checked for the refused contents alone, since bytes that turned out
        // wrong are no use to a later resume. The finished file must be absent in all three cases.
        if (c.failure == LibraryDownloadFailure::invalidFile) {
            EXPECT_FALSE(QFileInfo::exists(downloads.fileOf(QStringLiteral("book"), bookPart) + QStringLiteral(".part")));
        }
        EXPECT_FALSE(QFileInfo::exists(downloads.fileOf(QStringLiteral("book"), bookPart)));
    }
}

TEST_F(LibraryDownloadsTest, EveryRedirectHopMustStayOnAnAllowedHost)
{
    const QByteArray book = pdfBytes(3000);
    server.route("/real.pdf", [&](const HttpRequest&) { return HttpResponse::text(200, book, "application/pdf"); });
    const auto redirectTo = [](const QUrl& target) {
        // The target is captured by value because the handler is called long after this function
        // has returned.
        return [target](const HttpRequest&) {
            HttpResponse response = HttpResponse::text(302, "moved");
            response.headers.append({"Location", target.toString().toUtf8()});
            return response;
        };
    };
    // The same server under a host name that is not on the list.
    server.route("/foreign.pdf", redirectTo(server.url(QStringLiteral("/real.pdf"), QStringLiteral("127.0.0.1"))));
    // The host is allowed here and the scheme alone is wrong, so a check that looked just at the
    // host would let it pass.
    server.route("/plain.pdf", redirectTo(server.url(QStringLiteral("/real.pdf"), kHost).toString().replace(
                                   QStringLiteral("https:"), QStringLiteral("http:"))));
    server.route("/local.pdf", redirectTo(server.url(QStringLiteral("/real.pdf"), kHost)));

    for (const QString& path : {QStringLiteral("/foreign.pdf"), QStringLiteral("/plain.pdf")}) {
        const LibraryDownloadException error = failureOf(part(path, 0, path.mid(1)));
        EXPECT_EQ(error.failure(), LibraryDownloadFailure::invalidFile) << path.toStdString();
        EXPECT_EQ(error.message(), QStringLiteral("untrusted host")) << path.toStdString();
    }
    // Zero requests means the refusal came before the target was contacted, not after its answer
    // arrived. The target would have served a valid book.
    EXPECT_EQ(server.requestCount("/real.pdf"), 0);

    // A hop that stays on the allowed host is followed.
    const QString file = test::wait(downloads.download(QStringLiteral("book"), part(QStringLiteral("/local.pdf"), 0)));
    EXPECT_EQ(contents(file), book);
    EXPECT_EQ(server.requestCount("/real.pdf"), 1);
}

// --- covers ---

QByteArray pngBytes(QColor color)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Adds a cover loader to the book fixture, with the covers kept below the same library folder. The
// clock is declared before the loader because the loader is constructed with it.
class LibraryCoversTest : public LibraryDownloadsTest {
protected:
    test::FakeClock clock;
    LibraryCovers covers{dir.path(QStringLiteral("library/covers")), {kHost}, clock, &test::directClient};

    QString coverUrl(const QString& path) { return server.url(path, kHost).toString(); }

    // Tells whether loading the cover fails in the one way the loader reports. Another exception
    // type is not caught and fails the test.
    bool unavailable(const QString& address)
    {
        try {
            test::wait(covers.load(LibraryCoverImage{address}));
        } catch (const LibraryCoverUnavailable&) {
            return true;
        }
        return false;
    }
};

TEST_F(LibraryCoversTest, FetchesCachesAndReadsBackFromTheCache)
{
    const QByteArray png = pngBytes(Qt::red);
    server.route("/c.png", [&](const HttpRequest&) { return HttpResponse::text(200, png, "image/png"); });
    const QString address = coverUrl(QStringLiteral("/c.png"));
    const QImage image = test::wait(covers.load(LibraryCoverImage{address}));
    EXPECT_EQ(image.size(), QSize(4, 3));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // The cache name is the SHA-256 of the address, worked out here from the text.
    const QString expected = dir.path(QStringLiteral("library/covers/"))
                             + QString::fromLatin1(QCryptographicHash::hash(QUrl(address).toString().toUtf8(),
                                                                            QCryptographicHash::Sha256).toHex())
                             + QStringLiteral(".image");
    EXPECT_EQ(contents(expected), png);
    test::wait(covers.load(LibraryCoverImage{address}));
    // Still one request, so the second load was answered from the file.
    EXPECT_EQ(server.requestCount("/c.png"), 1);
    EXPECT_EQ(LibraryCoverImage{address}, LibraryCoverImage{address});
    // Covers that compare equal must hash alike, or one could not find the other's entry in a
    // hash.
    EXPECT_EQ(qHash(LibraryCoverImage{address}), qHash(LibraryCoverImage{address}));

    // A damaged cache file is deleted and the cover fetched again.
    QFile damaged(expected);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an image");
    damaged.close();
    test::wait(covers.load(LibraryCoverImage{address}));
    EXPECT_EQ(server.requestCount("/c.png"), 2);
    // Writing the cache keeps a file that is already there, so the picture is back on disk because
    // the damaged file was removed first.
    EXPECT_EQ(contents(expected), png);
}

TEST_F(LibraryCoversTest, RefusedCoversWriteNothing)
{
    server.route("/missing.png", [](const HttpRequest&) { return HttpResponse::text(404, "no"); });
    // Announces 20 MiB but sends one byte before the connection is cut, so no large body has to be
    // built.
    server.route("/huge.png", [](const HttpRequest&) {
        HttpResponse response = HttpResponse::text(200, "x", "image/png");
        response.headers.append({"Content-Length", QByteArray::number(20 * 1024 * 1024)});
        response.cutAfter = 1;
        return response;
    });
    server.route("/foreign.png", [this](const HttpRequest&) {
        HttpResponse response = HttpResponse::text(302, "moved");
        // The redirect leads to a picture this server really offers, so a loader that followed it
        // would succeed and the request count below would not be zero.
        response.headers.append({"Location", server.url(QStringLiteral("/c.png"), QStringLiteral("127.0.0.1")).toString().toUtf8()});
        return response;
    });
    server.route("/c.png", [](const HttpRequest&) { return HttpResponse::text(200, pngBytes(Qt::blue), "image/png"); });
    EXPECT_TRUE(unavailable(coverUrl(QStringLiteral("/missing.png"))));
    EXPECT_TRUE(unavailable(coverUrl(QStringLiteral("/huge.png"))));
    EXPECT_TRUE(unavailable(coverUrl(QStringLiteral("/foreign.png"))));
    EXPECT_EQ(server.requestCount("/c.png"), 0);
    // Here the cover's own address is on the foreign host, so it is refused without a redirect
    // being involved.
    EXPECT_TRUE(unavailable(server.url(QStringLiteral("/c.png"), QStringLiteral("127.0.0.1")).toString()));
    // Files of any name are listed, so a leftover ".part" file would show up as well as a cached
    // cover.
    EXPECT_TRUE(QDir(dir.path(QStringLiteral("library/covers"))).entryList(QDir::Files).isEmpty());
}

TEST_F(LibraryCoversTest, TheCacheIsTrimmedToItsCapOldestFirst)
{
    // Thirty covers of 10 MiB (sparse files), 300 MiB in all, written a minute apart.
    const QString folder = dir.path(QStringLiteral("library/covers"));
    QDir().mkpath(folder);
    // Starting a day back makes all thirty files older than the cover fetched later, which must
    // survive the trim.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    QStringList names;
    for (int i = 0; i < 30; ++i) {
        // Two digits with a leading zero, "old00.image" to "old29.image", make the order by name
        // the same as the order by age. The comparison with the listing below depends on it.
        const QString name = QStringLiteral("old%1.image").arg(i, 2, 10, QLatin1Char('0'));
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(10 * 1024 * 1024));
        ASSERT_TRUE(file.setFileTime(start.addSecs(60 * i), QFileDevice::FileModificationTime));
        file.close();
        names << name;
    }
    // The name contains ".image" but ends in ".part", so it must be neither counted nor removed.
    QFile part(QDir(folder).filePath(QStringLiteral("x.image.1.part")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    part.write("unfinished");
    part.close();

    const QByteArray png = pngBytes(Qt::green);
    server.route("/new.png", [&](const HttpRequest&) { return HttpResponse::text(200, png, "image/png"); });
    test::wait(covers.load(LibraryCoverImage{coverUrl(QStringLiteral("/new.png"))}));
    // The trim runs on another thread and may still be busy when the load returns. Without this
    // wait the folder could be listed half-way through.
    covers.lastTrim().waitForFinished();

    // 300 MiB plus the new cover: removing the five oldest leaves 250 MiB and a few bytes.
    const QStringList left = QDir(folder).entryList({QStringLiteral("old*.image")}, QDir::Files, QDir::Name);
    // Removing four would leave 260 MiB, still above the cap of 256 MiB, so the fifth has to go
    // too.
    EXPECT_EQ(left, names.mid(5));
    EXPECT_TRUE(QFileInfo::exists(covers.cacheFile(QUrl(coverUrl(QStringLiteral("/new.png"))))));
    EXPECT_TRUE(part.exists());
    qint64 total = 0;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.image")}, QDir::Files))
        total += info.size();
    EXPECT_LE(total, 256LL * 1024 * 1024);
}

// What stands at a cover's cache place and is no cache file of its own is never
// taken for the cover: a pipe (a reader that opened it blocking would wait for a
// writer for ever), a link to a picture elsewhere, a folder. Each counts as no
// cache at all: the cover is fetched, and cached there where the place allows.
TEST_F(LibraryCoversTest, ACacheEntryThatIsNoRegularFileIsNotRead)
{
    server.route("/c.png", [](const HttpRequest&) { return HttpResponse::text(200, pngBytes(Qt::red), "image/png"); });
    const QString address = coverUrl(QStringLiteral("/c.png"));
    const QString cache = covers.cacheFile(QUrl(address));
    const QString foreign = dir.write(QStringLiteral("elsewhere/foreign.png"), pngBytes(Qt::blue));

    // The last field tells whether the fetched cover can take the place. A pipe or a link is
    // removed and replaced by a file, while a folder stays and the cover is just returned.
    const struct {
        const char* name;
        std::function<bool()> put;
        bool cachedAfter;
    } cases[] = {
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(cache).constData(), 0600) == 0; }, true},
        {"a link to a picture elsewhere", [&] { return QFile::link(foreign, cache); }, true},
        {"a folder", [&] { return QDir().mkpath(cache); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(cache).absolutePath());
        // Clears what the previous case left. The first call removes a file, pipe or link, and the
        // second a folder, which QFile::remove does not delete.
        QFile::remove(cache);
        QDir(cache).removeRecursively();
        ASSERT_TRUE(c.put());
        const int fetchedBefore = server.requestCount("/c.png");
        // Stands in for the writer that never comes: should the pipe be opened for
        // reading, it is answered with another cover, so a load that read from it
        // shows blue rather than holding the test.
        zorva::test::PipeAnswerer writer(cache, pngBytes(Qt::blue));
        const QImage image = test::wait(covers.load(LibraryCoverImage{address}));
        EXPECT_FALSE(writer.stopAndTellWhetherAReaderCame()) << "the pipe was opened for reading";
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(server.requestCount("/c.png"), fetchedBefore + 1);
        // The picture behind the link must be unchanged: the new cover replaces the link and is
        // not written through it.
        EXPECT_EQ(contents(foreign), pngBytes(Qt::blue));
        const QFileInfo info(cache);
        if (c.cachedAfter) {
            // Checked apart from isFile, which follows a link and would also be true for a link to
            // a file.
            EXPECT_FALSE(info.isSymLink());
            // Read only once it is a file: the test itself must not wait on a pipe left there.
            EXPECT_TRUE(info.isFile());
            if (info.isFile())
                EXPECT_EQ(contents(cache), pngBytes(Qt::red));
        } else {
            EXPECT_TRUE(info.isDir());
        }
    }
}

} // namespace
} // namespace zorva
