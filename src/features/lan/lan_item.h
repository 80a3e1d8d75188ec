#pragma once
// What a publishing session offers over the local network: one published file
// (LanItem), one receiver's progress on one file (LanClientProgress), and the
// JSON forms both take on the wire.

#include "utils/json.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

enum class LanItemKind { pack, appUpdate };
enum class LanSystem { windows, macos };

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
    QString id;     // slug of the name; names the file in /files/<id>
    QString name;   // the file name as published
    LanItemKind kind = LanItemKind::pack;
    qint64 bytes = 0;
    QString sha256; // lowercase hexadecimal
    std::optional<LanSystem> system; // appUpdate only
    QString file;   // the local file, on the publishing computer only; never sent

    bool operator==(const LanItem&) const = default;

    Json toJson() const;
    // Throws LanFormatError.
    static LanItem fromJson(const Json& object);

    // Lower case, every character outside a-z 0-9 . _ - replaced by one "-"
    // (UTF-16 unit by unit, runs not merged).
    static QString slugFor(const QString& name);

    // Hashes the file as a stream off the UI thread; throws std::runtime_error when it
    // cannot be read.
    static QCoro::Task<LanItem> fromFile(QString file, LanItemKind kind, std::optional<LanSystem> system);
};

struct LanClientProgress {
    QString clientId;
    QString clientName;
    QString itemId;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    QString status; // "downloading", "installing" or "done"

    bool operator==(const LanClientProgress&) const = default;
};

} // namespace zorva
