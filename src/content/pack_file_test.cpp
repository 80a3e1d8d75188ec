/*
 * Builds small signed packs in memory, damages them in one place at a time and compares the exact
 * wording of the refusal. Most tests go through a file on disk and the coroutine; the one for
 * short reads hands a buffer straight to the device overload. The exact texts matter beyond these
 * tests, since the translation of refusals recognises them by their wording.
 */
#include "content/pack_file.h"

#include "base/file_system_error.h"
#include "content/pack_signature.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// The members build on one another in the order of declaration: the manifest needs the files, its
// bytes need the manifest, and the signature needs both the bytes and the key. Moving one above
// what it uses would read an object not yet constructed.
class PackFileTest : public ::testing::Test {
protected:
    test::TestKeyPair key = test::TestKeyPair::generate();
    QList<test::TestPackFile> files = {{QStringLiteral("quran/a.txt"), "alpha"}, {QStringLiteral("quran/b.txt"), "bravo!"}};
    Json manifest = test::manifestJson(QStringLiteral("quran.extra"), QStringLiteral("1.0.0"), {QStringLiteral("quran")}, files);
    QByteArray manifestBytes = jsonBytes(manifest);
    QByteArray signature = PackSignature::sign(manifestBytes, key.privateHex);
    test::TempDir dir;

    // Gives the refusal's message, or "<accepted>" when the header was read. A FileSystemError is
    // not caught, so trouble with the file itself fails the test instead of passing for a refusal.
    QString refusalOf(const QByteArray& pack)
    {
        const QString path = dir.write(QStringLiteral("x.zorvapack"), pack);
        try {
            test::wait(PackFormat::readHeader(path, key.publicHex));
        } catch (const PackManifestException& error) {
            return error.message();
        }
        return QStringLiteral("<accepted>");
    }

    // Overwrites a length field in a copy and leaves the caller's pack alone. The manifest's
    // length stands at offset 8, the signature's at 12; the bytes they describe stay as they were.
    static QByteArray withLength(QByteArray pack, int at, quint32 value)
    {
        qToLittleEndian<quint32>(value, pack.data() + at);
        return pack;
    }
};

TEST_F(PackFileTest, ReadsAValidPack)
{
    const QByteArray pack = test::packBytes(manifestBytes, signature, files);
    const QString path = dir.write(QStringLiteral("ok.zorvapack"), pack);
    const PackHeader header = test::wait(PackFormat::readHeader(path, key.publicHex));
    // 16 bytes of header, the manifest, and a signature of 64 bytes.
    EXPECT_EQ(header.dataOffset, 16 + manifestBytes.size() + 64);
    EXPECT_EQ(header.manifest.id, QStringLiteral("quran.extra"));
    // From the data offset to the end there is nothing but the two files joined, 5 + 6 = 11 bytes,
    // with no separator.
    EXPECT_EQ(pack.mid(header.dataOffset), QByteArray("alphabravo!"));
    // Container version 0 is read as well.
    EXPECT_EQ(refusalOf(test::packBytes(manifestBytes, signature, files, 0)), QStringLiteral("<accepted>"));
}

TEST_F(PackFileTest, EmptyFileListMakesAHeaderOnlyPack)
{
    // With no files the manifest adds 0 bytes, so the expected length equals the data offset and
    // the pack ends right after its signature.
    const QByteArray emptyManifest = jsonBytes(test::manifestJson(QStringLiteral("e"), QStringLiteral("1"), {QStringLiteral("x")}, {}));
    const QByteArray pack = test::packBytes(emptyManifest, PackSignature::sign(emptyManifest, key.privateHex), {});
    EXPECT_EQ(pack.size(), 16 + emptyManifest.size() + 64);
    EXPECT_EQ(refusalOf(pack), QStringLiteral("<accepted>"));
}

// The checks run in a fixed order and the first failure wins, so each case leaves intact whatever
// is checked before the part it spoils.
TEST_F(PackFileTest, EveryRefusal)
{
    const QByteArray good = test::packBytes(manifestBytes, signature, files);
    QByteArray badMagic = good;
    badMagic[3] = 'X';
    QByteArray flippedManifest = good;
    // Index 20 lies past the 16-byte header, at the manifest's fifth byte. Flipping one bit keeps
    // all lengths right, so it is the signature that has to notice.
    flippedManifest[20] = char(flippedManifest[20] ^ 0x20);
    // A well-formed signature over the right bytes, but from another key pair: it passes the
    // length checks and fails in the verification.
    const QByteArray otherKeySignature = PackSignature::sign(manifestBytes, test::TestKeyPair::generate().privateHex);
    // Lacks an id, yet is properly signed in its case below, as is the manifest with the bad id.
    // Both therefore get past the signature and are refused by the manifest reader.
    const QByteArray unsignedManifest = "{\"formatVersion\":1}";
    const QByteArray badManifestSigned = "{\"formatVersion\":1,\"id\":\"BAD\"}";
    const qint64 expected = good.size();

    // The lengths sit on the edges of the limits. 67108865 is one above 64 MiB and implausible,
    // while 67108864 is still allowed and fails only because the file is shorter. Likewise 1025 is
    // refused as a length, but 64 + 960 = 1024 is allowed and reaches the verification.
    const struct {
        const char* what;
        QByteArray pack;
        QString message;
    } cases[] = {
        {"15 bytes", good.left(15), "file is too small to be a pack — the copy is truncated"},
        {"empty", QByteArray(), "file is too small to be a pack — the copy is truncated"},
        {"wrong magic", badMagic, "not a Zorva content pack (bad signature bytes)"},
        {"container 2", test::packBytes(manifestBytes, signature, files, 2), "pack container v2 needs a newer version of the app"},
        {"container 255", test::packBytes(manifestBytes, signature, files, 255),
         "pack container v255 needs a newer version of the app"},
        {"manifest length 0", withLength(good, 8, 0), "implausible manifest length (0 bytes) — the file is corrupt"},
        {"manifest length above 64 MiB", withLength(good, 8, 67108865),
         "implausible manifest length (67108865 bytes) — the file is corrupt"},
        {"signature length 0", withLength(good, 12, 0), "implausible signature length (0 bytes) — the file is corrupt"},
        {"signature length 1025", withLength(good, 12, 1025),
         "implausible signature length (1025 bytes) — the file is corrupt"},
        {"ends inside its header", good.left(16 + manifestBytes.size() + 10),
         "the pack ends inside its own header — the copy is incomplete"},
        {"manifest length past the end", withLength(good, 8, 67108864),
         "the pack ends inside its own header — the copy is incomplete"},
        {"63-byte signature", test::packBytes(manifestBytes, signature.left(63), files),
         "this pack is not signed by Zorva, or it has been modified"},
        {"1024-byte signature", test::packBytes(manifestBytes, signature + QByteArray(960, 'x'), files),
         "this pack is not signed by Zorva, or it has been modified"},
        {"changed manifest byte", flippedManifest, "this pack is not signed by Zorva, or it has been modified"},
        {"other key", test::packBytes(manifestBytes, otherKeySignature, files),
         "this pack is not signed by Zorva, or it has been modified"},
        {"signed but invalid manifest",
         test::packBytes(badManifestSigned, PackSignature::sign(badManifestSigned, key.privateHex), {}),
         "invalid pack id: BAD"},
        {"signed manifest without id",
         test::packBytes(unsignedManifest, PackSignature::sign(unsignedManifest, key.privateHex), {}),
         "invalid pack id: null"},
        {"one byte appended", good + 'x',
         QStringLiteral("the pack should be %1 bytes but is %2 — the copy is incomplete or damaged").arg(expected).arg(expected + 1)},
        {"one byte cut", good.left(good.size() - 1),
         QStringLiteral("the pack should be %1 bytes but is %2 — the copy is incomplete or damaged").arg(expected).arg(expected - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusalOf(c.pack), c.message) << c.what;
}

// A file that shrinks between the length check and the reads (a copy still in
// progress) gives fewer bytes than its length promised.
TEST_F(PackFileTest, ShortReadsAfterTheLengthCheck)
{
    // Its full size is what each case claims as the length, so the length check of the header
    // passes and the reads are what come up short.
    const QByteArray good = test::packBytes(manifestBytes, signature, files);
    // The cuts fall inside each of the three reads: 10 of the header's 16 bytes, 40 - 16 = 24
    // bytes of the manifest, and 30 of the signature's 64.
    const struct {
        const char* what;
        QByteArray available;
        QString message;
    } cases[] = {
        {"header", good.left(10), "could not read the pack header"},
        {"manifest", good.left(40), "the pack is truncated"},
        {"signature", good.left(16 + manifestBytes.size() + 30), "the pack is truncated"},
    };
    for (const auto& c : cases) {
        // QBuffer works on the array it is pointed to and takes no const one, so this copy has to
        // outlive the buffer.
        QByteArray bytes = c.available;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QString message = QStringLiteral("<accepted>");
        try {
            // The overload with an explicit length is needed here: the one for files asks the
            // opened file for its size, which would already be the shorter one.
            PackFormat::readHeader(buffer, good.size(), key.publicHex);
        } catch (const PackManifestException& error) {
            message = error.message();
        }
        EXPECT_EQ(message, c.message) << c.what;
    }
}

TEST_F(PackFileTest, MissingFileIsAFileSystemError)
{
    // The exception is raised inside the coroutine and comes out of the wait. It must not be a
    // PackManifestException, which callers read as a verdict on the pack's contents.
    EXPECT_THROW(test::wait(PackFormat::readHeader(dir.path(QStringLiteral("absent.zorvapack")), key.publicHex)),
                 FileSystemError);
}

} // namespace
} // namespace zorva
