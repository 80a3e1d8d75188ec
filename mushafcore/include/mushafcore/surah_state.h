#pragma once
// Everything the recitation controller and the reader's audio controls share:
// what plays, which reciters are chosen, the repeat modes and the health of a
// streamed surah. Observable fields are ReaderValues; the rest are plain.

#include "mushafcore/ayah_timeline.h"
#include "mushafcore/reader_value.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {

class ContinuousAyahEngine;

// What follows the end of a listened surah; stored by name.
enum class SurahEndAction { next, repeat, stop };
QString toName(SurahEndAction action);
// None for a name that is not one of the three.
std::optional<SurahEndAction> surahEndActionNamed(const QString& name);

enum class SurahStreamHealth { ok, reconnecting, lost };
QString toName(SurahStreamHealth health);

class SurahState {
public:
    bool surahMode = false;
    ReaderValue<bool> playing{false};
    ReaderValue<bool> preparingAyahs{false};
    ReaderValue<int> selectedSurahIndex{0};
    ReaderValue<int> lastPositionSeconds{0};
    ReaderValue<int> surahReaderIndex{0};
    ReaderValue<int> ayahReaderIndex{0};
    ReaderValue<int> currentAyahUQ{1};
    // "<surah reciter index>_<surah>" -> the surah file is installed.
    ReaderValue<QHash<QString, bool>> surahDownloadStatus;
    ReaderValue<SurahStreamHealth> surahStreamHealth{SurahStreamHealth::ok};
    ReaderValue<SurahEndAction> surahEndAction{SurahEndAction::next};

    // The media session runs.
    ReaderValue<bool> audioServiceReady{false};
    // The media session's own artwork: a packaged asset path or a file path.
    ReaderValue<QString> playerArtPath{QStringLiteral("packages/mushafcore/assets/images/zorva_player_art.png")};
    // File address of the copy of that artwork the media browser shows.
    std::optional<QUrl> cachedArtUri;

    bool singleAyahMode = false;
    ReaderValue<bool> talqeenMode{false};
    bool ayahRecitationEnded = false;
    std::optional<AyahTimeline> pausedTimeline;
    std::shared_ptr<ContinuousAyahEngine> continuousEngine;

    // Set by the qiyam driver: the continuous recitation pauses at this ayah's end
    // and then tells the driver.
    std::optional<int> pauseAfterAyahUQ;
    std::function<void(int ayahUQ)> onPauseMark;

    bool handlingCompletion = false;
    std::optional<std::chrono::microseconds> lastCompletionAt;

    // Stream recovery.
    bool reconnecting = false;
    int reconnectAttempts = 0;
    Micros lastStreamPosition{};
    std::optional<Micros> openedAt;
    bool awaitingOpenSeek = false;

    // Repeat modes: 0 off, N plays in all, -1 endless; the "left" fields are the badges.
    ReaderValue<int> ayahRepeatCount{0};
    ReaderValue<int> ayahRepeatsLeft{0};
    ReaderValue<int> surahRepeatCount{0};
    ReaderValue<int> surahRepeatsLeft{0};
    ReaderValue<int> rangeSurah{0};
    ReaderValue<int> rangeStartAyah{0};
    ReaderValue<int> rangeEndAyah{0};
    ReaderValue<int> rangeRounds{0};
    ReaderValue<int> rangeRoundsLeft{0};
    ReaderValue<int> repeatPage{0};
    ReaderValue<int> pageRounds{0};
    ReaderValue<int> pageRoundsLeft{0};

    bool isPageRepeatActive() const { return pageRounds.get() != 0 && repeatPage.get() > 0; }
    bool isRangeRepeatActive() const
    {
        return rangeRounds.get() != 0 && rangeStartAyah.get() > 0 && rangeEndAyah.get() >= rangeStartAyah.get();
    }
    void clearAyahAndSurahRepeat()
    {
        ayahRepeatCount.set(0);
        ayahRepeatsLeft.set(0);
        surahRepeatCount.set(0);
        surahRepeatsLeft.set(0);
    }
    void clearPageRepeat()
    {
        pageRounds.set(0);
        pageRoundsLeft.set(0);
        repeatPage.set(0);
    }
    void clearRangeRepeat()
    {
        rangeRounds.set(0);
        rangeRoundsLeft.set(0);
        rangeStartAyah.set(0);
        rangeEndAyah.set(0);
        rangeSurah.set(0);
    }
};

// The next count of the ayah and surah repeat controls: 0, 2, 3, endless, off again.
int nextRepeatCount(int current);

} // namespace mushafcore
