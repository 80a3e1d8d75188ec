#pragma once
// The Arabic-language library: classical texts in four categories from the
// curated document "library/arabic_language.json". Validation is strict: any
// fault rejects the whole document, nothing is repaired or skipped. A loaded
// library stays cached until it is released (while the window is hidden).

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

enum class ArabicLanguageCategory { grammar, proverbs, wisdom, poetry };
enum class PoetrySection { rhyme, poets };

// One headed part of a reading layout.
struct ArabicLanguageBlock {
    QString heading;
    QString text;
    bool example = false;
};

struct ArabicLanguageVerse {
    QString first;
    std::optional<QString> second;
    bool operator==(const ArabicLanguageVerse&) const = default;
};

struct ArabicLanguagePassage {
    QString text;        // as in the document; poetry lines separated by line feeds
    QString explanation; // may be empty
    QList<ArabicLanguageBlock> blocks;
    QList<ArabicLanguageBlock> explanationBlocks;

    // The non-blank lines, trimmed, paired in order; an odd last line stands alone.
    QList<ArabicLanguageVerse> verseLines() const;
};

struct ArabicLanguageEntry {
    ArabicLanguageCategory category = ArabicLanguageCategory::grammar;
    QString title;
    QString author;
    QString source;
    QUrl sourceUrl;
    QList<ArabicLanguagePassage> passages;
    QString biography; // may be empty
    std::optional<QUrl> explanationUrl;
    std::optional<PoetrySection> section; // poetry only
    QString group;                        // poetry only, else empty
    // Normalised for search: title, author, biography, every passage and its
    // explanation, and the source.
    QString searchKey;
    QString titleKey;

    // The whole text with its attribution, paragraphs separated by blank lines.
    QString attributedText() const;
    // A part of the entry, then "author — source", then the source link.
    QString quote(const QString& text) const;
};

using ArabicLanguageEntries = std::shared_ptr<const QList<ArabicLanguageEntry>>;

// A document that breaks the rules; what() holds the message and, where there is
// one, the offending value.
class ArabicLanguageFormatError : public std::runtime_error {
public:
    ArabicLanguageFormatError(const QString& message, const QString& value = {});
    QString message() const { return m_message; }
    QString value() const { return m_value; }

private:
    QString m_message;
    QString m_value;
};

class ArabicLanguageUnavailable : public std::runtime_error {
public:
    ArabicLanguageUnavailable();
};

class ArabicLanguage {
public:
    ArabicLanguage() = delete;

    static inline const QString kContentId = QStringLiteral("library/arabic_language.json");

    // The cached library, or the document read through the content root, parsed
    // and cached. Throws ArabicLanguageUnavailable when it is not installed and
    // ArabicLanguageFormatError when it is not valid; a failure caches nothing.
    static QCoro::Task<ArabicLanguageEntries> load(const ContentRoot& root);
    // Throws ArabicLanguageFormatError (malformed UTF-8 and JSON included).
    static QList<ArabicLanguageEntry> parse(const QByteArray& document);
    // Forgets the cached library; the next load reads the document again.
    static void release();

private:
    // Tests forget the cached library between cases through it.
    friend struct ArabicLanguageTestAccess;
    static ArabicLanguageEntries& cache();
};

} // namespace zorva
