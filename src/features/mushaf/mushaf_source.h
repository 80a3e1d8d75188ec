#pragma once
// One edition's files behind the content root: found by content id, parsed once
// per pack version and kept for the rest of the process. Sources themselves are
// cheap and stateless; the parsed data lives in caches shared by every source of
// the same edition.

#include "features/mushaf/mushaf_edition.h"
#include "features/mushaf/mushaf_text_data.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace zorva {

class ContentRoot;

class MushafSource {
public:
    // A text source for an edition with a font family, an image source otherwise.
    static std::unique_ptr<MushafSource> of(const MushafEdition& edition, const ContentRoot& root);

    virtual ~MushafSource() = default;

    const MushafEdition& edition() const { return m_edition; }
    const ContentRoot& root() const { return *m_root; }
    bool isText() const { return !m_edition.isImage(); }

    // The installed pack's version; "" for content that comes from the machine
    // folder or the application itself.
    QString version() const;

    // Throws FileSystemError when the file is missing, MushafDataError or
    // JsonDecodeError when it is broken.
    virtual QCoro::Task<MushafContents> contents() const = 0;

protected:
    MushafSource(MushafEdition edition, const ContentRoot& root) : m_edition(std::move(edition)), m_root(&root) {}

private:
    MushafEdition m_edition;
    const ContentRoot* m_root;
};

class ImageMushafSource : public MushafSource {
public:
    ImageMushafSource(MushafEdition edition, const ContentRoot& root) : MushafSource(std::move(edition), root) {}

    QCoro::Task<MushafContents> contents() const override;

    // The folder of the page pictures when they lie on disk; nothing otherwise
    // (missing, or carried inside the application).
    std::optional<QString> leavesDirectory() const;
    // Not checked for existence.
    static QString leafFile(const QString& directory, int page);
    // "007.webp", "522.webp", "1000.webp".
    static QString leafName(int page);
    // Skips entries of the wrong shape; throws MushafDataError only when "surahs"
    // or "juz" is not a list.
    static MushafContents parseMeta(const Json& object);
};

class TextMushafSource : public MushafSource {
public:
    TextMushafSource(MushafEdition edition, const ContentRoot& root) : MushafSource(std::move(edition), root) {}

    QCoro::Task<MushafContents> contents() const override;

    // The data, with the edition's font registered once it completes.
    QCoro::Task<MushafTextData> load() const;
    // The family to draw the edition with: the one registered from the current
    // pack's font, or the edition's family name before any load.
    QString fontFamily() const;

    // From the raw "data.json.gz" to the data; meant for a background worker.
    static MushafTextData parse(const QByteArray& gzipped);
    // The first page of each juz, or nothing when a juz start lies on no page.
    static QList<int> findJuzPages(const MushafTextData& data);

private:
    QCoro::Task<> ensureFont(QString version) const;
};

} // namespace zorva
