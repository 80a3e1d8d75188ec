#pragma once
// The selected reciters of the recitation controller: restoring the stored
// positions, and correcting a selection that cannot be played (out of range,
// neither installed nor streamable) whenever the reciter lists or the installed
// content change. Corrections stay in memory; the stored values are left alone.

#include "mushafcore/reader_info.h"
#include "mushafcore/reader_value.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace mushafcore {

class SurahAudioStorage : public QObject {
    Q_OBJECT
public:
    // Keys of the reader's box.
    static constexpr const char* kSurahReaderIndexKey = "SURAH_READER_INDEX";
    static constexpr const char* kAyahReaderIndexKey = "AYAH_READER_INDEX";
    static constexpr const char* kAyahAudioPlayerSoundKey = "AYAH_AUDIO_PLAYER_SOUND";
    // Views that rebuild when the reciters' content changes.
    static inline const QStringList kRebuildIds = {QStringLiteral("reciter_packs"), QStringLiteral("change_ayah_reader"),
                                                  QStringLiteral("change_surah_reader")};

    // The two values belong to the controller's state and must outlive this object.
    SurahAudioStorage(ReaderValue<int>& surahReaderIndex, ReaderValue<int>& ayahReaderIndex, QObject* parent = nullptr);
    ~SurahAudioStorage() override;

    // The storage of the recitation controller while one exists: the reciter hosts
    // refresh its selection when reciters or content change.
    static SurahAudioStorage* registered();
    void registerAsController();

    void loadReaderIndex();
    // Corrects both selections, refreshes the download status (not awaited) and
    // asks the reciter views to rebuild.
    void reciterContentChanged();
    // The index when its reciter can be played; else the first installed reciter
    // of the kind; else the index clamped into the list.
    static int availableReaderIndex(ReciterKind kind, int index);

    // The ayah reciter to recite a surah reciter's surah ayah by ayah: the first
    // ayah reciter with the same name, else the selected ayah reciter.
    ReaderInfo ayahReaderForSurahReciter(std::optional<int> surahPosition) const;

    // The controller's download-status refresh, started without waiting.
    std::function<void()> refreshDownloadStatus;

signals:
    void rebuildRequested(const QStringList& builderIds);

private:
    ReaderValue<int>& m_surahReaderIndex;
    ReaderValue<int>& m_ayahReaderIndex;
};

} // namespace mushafcore
