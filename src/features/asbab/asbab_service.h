#pragma once
// The occasions of revelation by surah, from the pack file "quran/asbab.json.gz":
// each report an HTML fragment, parsed here into paragraphs of styled runs.

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

struct AsbabNarration {
    int ayah = 0;
    QString text; // as the file has it, untrimmed
    bool operator==(const AsbabNarration&) const = default;
};

// Surah number to that surah's narrations, by ayah.
using AsbabBySurah = QMap<int, QList<AsbabNarration>>;

class AsbabLoadException : public std::runtime_error {
public:
    explicit AsbabLoadException(const QString& message);
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct AsbabRun {
    bool grade = false;
    bool quran = false;
    bool strong = false;
    QString text; // never empty
    bool operator==(const AsbabRun&) const = default;
};
using AsbabParagraph = QList<AsbabRun>;

// The report's paragraphs that hold some text besides white space.
QList<AsbabParagraph> parseAsbabHtml(QStringView text);

class AsbabService {
public:
    static constexpr const char* kContentId = "quran/asbab.json.gz";

    static AsbabService& instance();

    // The loaded map at once; else reads the file. Throws AsbabLoadException and
    // keeps nothing, so the next call reads again.
    QCoro::Task<std::shared_ptr<const AsbabBySurah>> load(const ContentRoot& root);
    // The narrations of a document's bytes (gzip of the JSON list).
    static AsbabBySurah parse(const QByteArray& compressed);

private:
    std::shared_ptr<const AsbabBySurah> m_loaded;
};

} // namespace zorva
