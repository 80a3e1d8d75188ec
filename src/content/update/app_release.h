#pragma once
// The signed release note "updates/latest.json" through which the application
// learns of a newer release of itself. One note describes every platform the
// makers ship; the update service acts on the macOS offer only, but a note is
// accepted only when all of it is valid. The other entries vouch for installers
// that a teacher's computer passes on over the local network.

#include "content/content_json.h"
#include "content/download/download_target.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

class AppReleaseException : public std::runtime_error {
public:
    explicit AppReleaseException(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct AppReleaseFile {
    // No build a note names is larger.
    static constexpr qint64 kMaxBytes = qint64(1) << 31;

    QString file;
    qint64 bytes = 0;
    QString sha256;

    // Fetched from "updates/<file>" under the content server root.
    DownloadTarget target() const;
    Json toJson() const;
    bool operator==(const AppReleaseFile&) const = default;
};

// What an offer shows: a version and its notes by language.
class UpdateOffer {
public:
    QString version;
    LanguageTexts notes; // in the note's order; always holds "ar"

    // The notes for the language, or the Arabic notes when it has none.
    QString notesFor(const QString& language) const;
    bool operator==(const UpdateOffer&) const = default;
};

class AppMacRelease : public UpdateOffer {
public:
    AppReleaseFile archive;

    Json toJson() const;
    bool operator==(const AppMacRelease&) const = default;
};

class AppRelease : public UpdateOffer {
public:
    static constexpr qint64 kMaxNoteBytes = 65536;

    std::optional<AppMacRelease> macos;
    // The Windows installer package and setup program.
    AppReleaseFile package;
    AppReleaseFile setup;
    // The Linux build, of the same form as the macOS offer (archive
    // "ZorvaDoderudaz-<version>-Linux.tar.gz"); none when the release has none.
    std::optional<AppMacRelease> linuxBuild;

    // Verifies the signature with the verification key first; nothing of an
    // unverified note is parsed.
    static AppRelease verify(const QByteArray& note, const QByteArray& signature, const QString& verificationKey);
    static AppRelease parse(const QByteArray& note);
};

} // namespace zorva
