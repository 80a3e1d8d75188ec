#pragma once
// A recitation stream source that streams the reciters it is told to and
// nothing else, for tests of what the reader decides from streamability.

#include "mushafcore/reciter_hosts.h"

#include <QSet>

namespace mushafcore::test {

class FakeRecitationStream final : public RecitationStreamSource {
public:
    QSet<QString> ayahShelf;
    QSet<QString> surahShelf;
    int cancelled = 0;

    bool hasShelfEntry(ReciterKind kind, const ReaderInfo& reader) const override
    {
        return (kind == ReciterKind::ayah ? ayahShelf : surahShelf).contains(reader.readerNamePath);
    }
    std::optional<QUrl> surahUrl(const ReaderInfo&, int) const override { return std::nullopt; }
    std::optional<QString> cachedAyahClip(const ReaderInfo&, int, int) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchAyahClip(ReaderInfo, int, int) override { co_return std::nullopt; }
    QCoro::Task<bool> reachable(ReciterKind, ReaderInfo) override { co_return false; }
    void cancelPending() override { ++cancelled; }
};

} // namespace mushafcore::test
