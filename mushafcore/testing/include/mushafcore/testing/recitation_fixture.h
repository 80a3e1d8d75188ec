#pragma once
// What recitation tests outside the controller's own need: a reader with the
// generated text's 114 surahs and no pages (recitation shows nothing on it),
// installed content as local files found by content id, and a controller over both
// on the scripted fake player.

#include "mushafcore/audio_ctrl.h"
#include "mushafcore/quran_content.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/testing/blank_recitation_reader.h"
#include "mushafcore/testing/fake_media_backend.h"
#include "mushafcore/testing/manual_playback_clock.h"
#include "mushafcore/testing/manual_reader_clock.h"
#include "mushafcore/testing/quran_fixture.h"
#include "mushafcore/testing/reciter_state.h"

#include <QHash>
#include <QSet>

namespace mushafcore::testing {

class GeneratedSurahsReader final : public BlankRecitationReader {
public:
    const std::vector<SurahModel>& surahs() const override { return test::generatedSurahs(); }
};

class InstalledFilesContent final : public QuranContentSource {
public:
    QHash<QString, QString> files; // content id -> local path
    QSet<QString> prefixes;

    bool providesPrefix(const QString& prefix) const override { return prefixes.contains(prefix); }
    bool has(const QString& id) const override { return files.contains(id); }
    std::optional<QString> locate(const QString& id) const override
    {
        const auto found = files.constFind(id);
        return found == files.constEnd() ? std::nullopt : std::optional<QString>(*found);
    }
    QCoro::Task<std::optional<QByteArray>> read(QString) const override { co_return std::nullopt; }
};

// A recitation controller on the fake player over the generated surahs, with
// installed content and a reader box of its own, both current before the
// controller reads its stored settings. Reciter state is reset around it.
struct RecitationRig {
    test::ReciterStateGuard guard;
    InstalledFilesContent content;
    MemoryReaderBox box;
    bool madeCurrent = (QuranContent::setSource(&content), ReaderBox::setCurrent(&box), true);
    ManualPlaybackClock playerClock;
    ManualReaderClock ctrlClock;
    FakeMediaBackend player{playerClock};
    GeneratedSurahsReader reader;
    AudioCtrl ctrl{player, reader, ctrlClock};
};

} // namespace mushafcore::testing
