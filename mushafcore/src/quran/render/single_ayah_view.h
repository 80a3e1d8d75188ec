#pragma once
// One ayah drawn by itself in the glyphs of its printed page (search results,
// tafsir and tajweed views): its word segments taken from the page's blocks and
// laid out as one right-to-left paragraph; the Quran text font until the page
// font has loaded; a plain text paragraph when the reader uses a text font.

#include "mushafcore/quran_models.h"
#include "quran/render/page_lines.h"

#include <QColor>

#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {

class PageBlockCache;
class QuranGetters;

struct SingleAyahInputs {
    int surahNumber = 0;
    int ayahNumber = 0;
    bool isTajweed = true;
    bool isDark = false;
    QColor textColor = Qt::black;
    double fontSize = 24;
    std::optional<AyahModel> ayahs;
    std::optional<int> pageIndex; // the page number, despite the name
    bool showAyahNumber = true;
    ParagraphAlign textAlign = ParagraphAlign::start;
    QColor primary = QColor(0xFF907339u);
};

class GetSingleAyah {
public:
    enum class Shown { invalidSurah, missingAyah, traditional, fallback, glyphs, progress };
    struct Result {
        Shown shown = Shown::progress;
        QString message;
        int page = 0;
        std::shared_ptr<LineContent> content; // the paragraph, for every shown kind but the messages
    };

    // `rebuild` is called with "single_ayah_<surah>-<ayah>" once the page font has loaded.
    static Result build(const SingleAyahInputs& inputs, PageReaderState& state, const QuranGetters& quran,
                        PageBlockCache& cache, const std::function<void(const QString& id)>& rebuild = {});
};

} // namespace mushafcore
