#pragma once
// The references the zakat calculator lists under its livestock and crops
// sections. They are religious references, so none is written here: they come
// from the library pack's "library/zakat_sources.json",
//   {"livestock": [{"title": "...", "address": "host/path"}, ...], "crops": [...]}
// Each title is Arabic; the address names the work's online copy without a scheme
// and is shown as plain text, never as a link.

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

class ContentRoot;

struct ZakatSource {
    QString title;
    QString address;
    bool operator==(const ZakatSource&) const = default;
};

struct ZakatSources {
    static constexpr const char* kContentId = "library/zakat_sources.json";
    // What a file may hold: more is dropped.
    static constexpr qsizetype kMostBytes = 256 * 1024;
    static constexpr int kMostPerList = 40;
    static constexpr int kMostTitle = 400;
    static constexpr int kMostAddress = 300;

    QList<ZakatSource> livestock;
    QList<ZakatSource> crops;
    bool operator==(const ZakatSources&) const = default;

    // Entries without a title, or whose address is not a plain host and path,
    // are left out; nothing when the bytes are no such document.
    static std::optional<ZakatSources> parse(const QByteArray& bytes);
    // Nothing when no installed content holds the file or it cannot be read.
    static QCoro::Task<std::optional<ZakatSources>> load(const ContentRoot& root);
};

} // namespace zorva
