#pragma once
// What a publishing session offers over the local network: one published file
// (LanItem), one receiver's progress on one file (LanClientProgress), and the
// JSON forms both take on the wire. Every field read from a peer has a cap, and a
// record past one is refused whole.

#include "utils/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

enum class LanItemKind { pack, appUpdate };
// linuxOs: "linux" on the wire (the bare word is a macro for some tools).
enum class LanSystem { windows, macos, linuxOs };

// The system this build runs on.
LanSystem lanThisSystem();

QString toName(LanItemKind kind);
QString toName(LanSystem system);
std::optional<LanItemKind> lanItemKindFromName(const QString& name);
std::optional<LanSystem> lanSystemFromName(const QString& name);

// A wire record that is not of the expected shape.
class LanFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LanItem {
    static constexpr qsizetype kMaxIdLength = 255;
    static constexpr qsizetype kMaxNameLength = 255;
    static constexpr qint64 kMaxBytes = qint64(1) << 40;
    // The signed release note an update travels with (the makers' latest.json).
    static constexpr qsizetype kMaxReleaseNoteBytes = 65536;
    static constexpr qsizetype kReleaseSignatureBytes = 64;

    QString id;     // slug of the name; names the file in /files/<id>
    QString name;   // the file name as published
    LanItemKind kind = LanItemKind::pack;
    qint64 bytes = 0;
    QString sha256; // lowercase hexadecimal
    std::optional<LanSystem> system; // appUpdate only
    QString file;   // the local file, on the publishing computer only; never sent
    // appUpdate only: the release note that names this file, and its signature
    // (sent as "releaseNote" in base64 and "releaseSignature" in hexadecimal).
    QByteArray releaseNote{};
    QByteArray releaseSignature{};

    bool operator==(const LanItem&) const = default;

    Json toJson() const;
    // Throws LanFormatError, also for a field past its cap.
    static LanItem fromJson(const Json& object);

    // Lower case, every character outside a-z 0-9 . _ - replaced by one "-"
    // (UTF-16 unit by unit, runs not merged).
    static QString slugFor(const QString& name);

    // Hashes the file as a stream off the UI thread; throws std::runtime_error when it
    // cannot be read.
    static QCoro::Task<LanItem> fromFile(QString file, LanItemKind kind, std::optional<LanSystem> system);
};

// A progress bar's value out of 1000: 0 without a total, whatever the peer reported.
int lanProgressPermille(qint64 done, qint64 total);

struct LanClientProgress {
    QString clientId;
    QString clientName;
    QString itemId;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    // "connected", "downloading", "sent" (the server sent it all, its receiver has not
    // reported since), "installing", "done" or "failed" (the receiver could not install it)
    QString status;
    // The address the entry was heard from. An entry with no clientId is the
    // server's own note of what that address fetched, until its receiver reports.
    QString peer{};

    bool operator==(const LanClientProgress&) const = default;
};

} // namespace zorva
