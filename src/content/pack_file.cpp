/*
 * Reads the start of a pack and throws at the first thing that does not hold. The file overload
 * opens the file and passes it to the device overload, which calls readSignedStart and then
 * compares the total length. The device is read strictly forwards (header, manifest, signature),
 * so it must stand at its beginning when handed in. The contents of the pack's files are neither
 * read nor hashed here.
 */
#include "content/pack_file.h"

#include "base/bounded_read.h"
#include "base/file_system_error.h"
#include "content/pack_signature.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>

namespace zorva {

namespace {
[[noreturn]] void refuse(const QString& message)
{
    throw PackManifestException(message);
}

// Does no bounds check: the caller makes sure that four bytes exist from at on.
quint32 littleEndian32(const QByteArray& bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
} // namespace

PackHeader PackFormat::readSignedStart(QIODevice& device, qint64 length, const QString& verificationKey)
{
    // length is what the caller says, not what the device will deliver, so each read below checks
    // its own size as well.
    if (length < kHeaderLength)
        refuse(QStringLiteral("file is too small to be a pack — the copy is truncated"));
    const QByteArray header = device.read(kHeaderLength);
    if (header.size() < kHeaderLength)
        refuse(QStringLiteral("could not read the pack header"));
    if (!header.startsWith("ZORVAPK"))
        refuse(QStringLiteral("not a Zorva content pack (bad signature bytes)"));
    // Through quint8 because char may be signed: a version byte of 255 would otherwise become -1
    // and pass the comparison.
    const int container = quint8(header[7]);
    if (container > kContainerVersion)
        refuse(QStringLiteral("pack container v%1 needs a newer version of the app").arg(container));
    const quint32 manifestLength = littleEndian32(header, 8);
    const quint32 signatureLength = littleEndian32(header, 12);
    // Checked before the read, so that a corrupt length cannot ask for a buffer of up to 4 GiB.
    if (manifestLength == 0 || manifestLength > kMaxManifestLength)
        refuse(QStringLiteral("implausible manifest length (%1 bytes) — the file is corrupt").arg(manifestLength));
    if (signatureLength == 0 || signatureLength > kMaxSignatureLength)
        refuse(QStringLiteral("implausible signature length (%1 bytes) — the file is corrupt").arg(signatureLength));
    // For a 300-byte manifest and a 64-byte signature this is 16 + 300 + 64 = 380, the position of
    // the first file's bytes.
    const qint64 dataOffset = qint64(kHeaderLength) + manifestLength + signatureLength;
    if (length < dataOffset)
        refuse(QStringLiteral("the pack ends inside its own header — the copy is incomplete"));

    const QByteArray manifestBytes = device.read(manifestLength);
    const QByteArray signature = manifestBytes.size() == qsizetype(manifestLength) ? device.read(signatureLength)
                                                                                    : QByteArray();
    if (manifestBytes.size() != qsizetype(manifestLength) || signature.size() != qsizetype(signatureLength))
        refuse(QStringLiteral("the pack is truncated"));
    // Comes before the parsing, so PackManifest::fromBytes sees no bytes that the key has not
    // vouched for.
    if (!PackSignature::verify(manifestBytes, signature, verificationKey))
        refuse(QStringLiteral("this pack is not signed by Zorva, or it has been modified"));

    return PackHeader{PackManifest::fromBytes(manifestBytes), dataOffset};
}

PackHeader PackFormat::readHeader(QIODevice& device, qint64 length, const QString& verificationKey)
{
    PackHeader header = readSignedStart(device, length, verificationKey);
    qint64 expected = 0;
    // Sizes that add up past 64 bits are capped at the maximum, which no real file has, and so end
    // in the ordinary length refusal. With data at 380 and files of 5 and 6 bytes, 391 is accepted
    // and 390 or 392 refused.
    if (__builtin_add_overflow(header.dataOffset, header.manifest.totalBytes(), &expected))
        expected = std::numeric_limits<qint64>::max();
    if (length != expected)
        refuse(QStringLiteral("the pack should be %1 bytes but is %2 — the copy is incomplete or damaged")
                   .arg(expected)
                   .arg(length));
    return header;
}

// The parameters are taken by value because a coroutine may still be running after the caller's
// strings are gone.
QCoro::Task<PackHeader> PackFormat::readHeader(QString file, QString verificationKey)
{
    const QFileInfo info(file);
    if (!info.exists())
        throw FileSystemError(file, QStringLiteral("no such file"));
    // A length below the header is refused before the file is opened at all.
    if (info.size() < kHeaderLength) {
        // Never opened: readSignedStart refuses the length before it touches the device, so this
        // call always throws and the code below is not reached.
        QFile empty;
        readHeader(empty, info.size(), verificationKey);
    }
    // Throws FileSystemError as an unreadable file does for a pipe or a folder; a
    // picked pack may be a link the person made, so a link is followed.
    const std::unique_ptr<QFile> device = openStoredFile(file, Links::Followed);
    // The size is asked of the open device again, not taken from info, which was read before the
    // opening.
    co_return readHeader(*device, device->size(), verificationKey);
}

} // namespace zorva
