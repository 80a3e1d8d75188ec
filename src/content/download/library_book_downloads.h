#pragma once
// Downloads the book library's PDF files into "library/<book>/<part>.pdf" under
// the application-support folder. Only https addresses on the allowed hosts are
// fetched, and every redirect hop is held to the same rule. An interrupted
// download resumes with a range request; a file is kept only when it has the
// announced size and begins like a PDF.

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace zorva {

// One file of a book, as the book catalogue gives it.
struct LibraryBookPart {
    QString key;         // a single-file book uses the book id
    QString pdfUrl;
    qint64 pdfSize = 0;  // 0 when not announced
    QString title;       // the volume's title; may be empty
    bool operator==(const LibraryBookPart&) const = default;
};

enum class LibraryDownloadFailure { offline, server, storage, insufficientSpace, invalidFile };
QString toName(LibraryDownloadFailure failure);

class LibraryDownloadException : public std::runtime_error {
public:
    LibraryDownloadException(LibraryDownloadFailure failure, const QString& message);
    LibraryDownloadFailure failure() const { return m_failure; }
    QString message() const { return m_message; }

private:
    LibraryDownloadFailure m_failure;
    QString m_message;
};

// The allowed hosts of this build, lower case.
QStringList libraryAllowedHosts();
// An https address whose host, in lower case, is one of `hosts`.
bool isAllowedLibraryAddress(const QUrl& address, const QStringList& hosts);

class LibraryBookDownloads {
public:
    static constexpr qint64 kMaxBytes = 2147483648LL;
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // `libraryFolder` is "<application support>/library".
    LibraryBookDownloads(QString libraryFolder, QStringList allowedHosts = libraryAllowedHosts(),
                         ClientFactory clientFactory = {});

    // The part's file when it is complete; none otherwise.
    std::optional<QString> installed(const QString& bookId, const LibraryBookPart& part) const;
    // The downloaded file, or throws LibraryDownloadException. Two calls for the
    // same part must not overlap.
    QCoro::Task<QString> download(QString bookId, LibraryBookPart part, Progress onProgress = {});

    QString fileOf(const QString& bookId, const LibraryBookPart& part) const;
    static QString safeName(const QString& text);
    static bool isPdf(const QString& file);

private:
    QString m_folder;
    QStringList m_hosts;
    ClientFactory m_clientFactory;
};

} // namespace zorva
