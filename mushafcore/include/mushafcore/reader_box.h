#pragma once
// The reader's key-value box as the reader package sees it. The application
// puts its box behind this at start-up ("reader" step); until then reads give
// nothing and writes go nowhere.

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace mushafcore {

class ReaderBox {
public:
    virtual ~ReaderBox() = default;
    virtual std::optional<nlohmann::ordered_json> get(const QString& key) const = 0;
    // Changes memory at once; the write to disk is not awaited.
    virtual void put(const QString& key, nlohmann::ordered_json value) = 0;

    // Never null.
    static ReaderBox& current();
    // The box must outlive its readers; nullptr restores the empty box.
    static void setCurrent(ReaderBox* box);
};

// Typed reads of the current box: a value of another type reads as absent.
std::optional<bool> readerBoxBool(const char* key);
// Whole numbers only: 2.5 or "2" read as absent.
std::optional<int> readerBoxInt(const char* key);
// A list whose elements are not all whole numbers reads as absent.
std::optional<std::vector<int>> readerBoxIntList(const char* key);
// Any finite number.
std::optional<double> readerBoxDouble(const char* key);

// Keys the reader package keeps in the box.
namespace StorageConstants {
inline constexpr const char* kBookmarks = "bookmarks";
inline constexpr const char* kLastPage = "last_page";
inline constexpr const char* kStoppedAyahs = "STOPPED_AYAHS";
inline constexpr const char* kIsDownloadedCodeV4Fonts = "isDownloadedCodeV4Fonts";
inline constexpr const char* kFontsSelected = "fontsSelected2";
inline constexpr const char* kIsTajweed = "isTajweed";
inline constexpr const char* kIsTenRecitations = "isTenRecitations";
inline constexpr const char* kFontsDownloadedList = "fontsDownloadedList";
inline constexpr const char* kIsBold = "IS_BOLD_BOOL";
inline constexpr const char* kFontSize = "FONT_SIZE";
inline constexpr const char* kDisplayMode = "DISPLAY_MODE";
inline constexpr const char* kPageFlow = "PAGE_FLOW";
inline constexpr const char* kBookFillsWindow = "BOOK_FILLS_WINDOW";
inline constexpr const char* kPageCurl = "PAGE_CURL";
inline constexpr const char* kPageZoom = "PAGE_ZOOM";
inline constexpr const char* kMushafScale = "MUSHAF_SCALE";
inline constexpr const char* kSurahFrameStyle = "SURAH_FRAME_STYLE";
inline constexpr const char* kPageFrameStyle = "PAGE_FRAME_STYLE";
inline constexpr const char* kMushafPrint = "MUSHAF_PRINT";
inline constexpr const char* kThematicMushaf = "THEMATIC_MUSHAF";
inline constexpr const char* kAudioSpeed = "AUDIO_SPEED";
inline constexpr const char* kAutoScrollMinutesPerJuz = "AUTO_SCROLL_MINUTES_PER_JUZ";
inline constexpr const char* kAutoScrollStopCondition = "AUTO_SCROLL_STOP_CONDITION";
inline constexpr const char* kAutoScrollPageCount = "AUTO_SCROLL_PAGE_COUNT";
} // namespace StorageConstants

// A box kept in memory only: the stand-in before start-up, and the tests' box.
class MemoryReaderBox final : public ReaderBox {
public:
    std::optional<nlohmann::ordered_json> get(const QString& key) const override;
    void put(const QString& key, nlohmann::ordered_json value) override;

private:
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};

} // namespace mushafcore
