#pragma once
// The long audio tafsir's written edition, shown under the ayat that a part
// explains: the file's reader (gzip or plain JSON, decoded off the UI thread),
// the cutting of a run of ayat into groups that share one commentary, and the
// clean-up of its HTML-flavoured text. Also where the pane's ayat come from.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class ContentRoot;

// A run of ayat within one surah, first <= last.
struct AyahSpan {
    int first = 1;
    int last = 1;
    bool operator==(const AyahSpan&) const = default;
    // "AyahSpan(5–7)".
    QString toString() const;
};

// The written tafsir file is not what it should be; what() says how.
class WrittenTafsirFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WrittenTafsir {
public:
    static constexpr const char* kContentId = "tafsir/sarmad.json.gz";
    static constexpr const char* kPackId = "tafsir.sarmad";
    static constexpr int kKeyFactor = 1000;

    explicit WrittenTafsir(QHash<int, QString> texts) : m_texts(std::move(texts)) {}

    static bool installed(const ContentRoot& root);
    // Nothing when the file is not there; throws WrittenTafsirFormatError when it
    // cannot be decoded.
    static QCoro::Task<std::optional<WrittenTafsir>> load(const ContentRoot& root);
    // surah * 1000 + ayah -> raw text; throws WrittenTafsirFormatError.
    static QHash<int, QString> decode(const QByteArray& bytes);
    static QString plain(const QString& text);

    QList<AyahSpan> groups(int surah, AyahSpan span) const;
    // The cleaned commentary; nothing when there is none or it is empty once cleaned.
    std::optional<QString> of(int surah, int ayah) const;
    const QHash<int, QString>& texts() const { return m_texts; }

private:
    std::optional<QString> raw(int surah, int ayah) const;

    QHash<int, QString> m_texts;
};

// One ayah of the pane.
struct TafsirAyah {
    int number = 0;
    QString text;
    int uq = 0;
    bool operator==(const TafsirAyah&) const = default;
};

class TafsirAyatSource {
public:
    using Loader = std::function<QCoro::Task<QList<TafsirAyah>>(int surah)>;
    // Replaceable process-wide; by default the reader's Quran text.
    static Loader& load();
    static QCoro::Task<QList<TafsirAyah>> fromMushaf(int surah);
};

} // namespace zorva
