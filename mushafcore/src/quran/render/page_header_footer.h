#pragma once
// The running head and foot of a printed page: the juz and the surahs of the page
// above it; the page number, the hizb quarter that opens on it and a sajda marker
// below. Division names are written out in classical Arabic for Arabic (and any
// language the reader does not know); other languages take their own words.

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace mushafcore {

class QuranGetters;

class MushafDivisionNames {
public:
    static bool appliesTo(const QString& languageCode);
    // Each throws std::invalid_argument for a number outside its range.
    static QString ordinal(int n);
    static QString juz(int n);
    static QString hizb(int n);
    static QString hizbQuarter(int q);
    static QString juzGlyph(int n);
};

struct DivisionWords {
    static QString juzWord(const QString& languageCode);
    static QString hizbWord(const QString& languageCode);
    static QString sajdaWord(const QString& languageCode);
};

class PageHeaderFooter {
public:
    static QString hizbLabelOf(const QuranGetters& quran, int pageIndex, const QString& languageCode);
    // The header's juz label: a glyph of the juz-name font, or words when the glyph does not apply.
    struct JuzLabel {
        bool glyph = false;
        QString text;
        QString spoken;
    };
    static JuzLabel juzLabel(const QuranGetters& quran, int pageIndex, const QString& languageCode);
    // The " surahNNN " words of the surah-name font, one per surah of the page.
    static QStringList surahNameWords(const QuranGetters& quran, int pageIndex);

    // Where the head puts its juz label and its surah names, and the size the names
    // are shrunk to so that they never run into the label (three short surahs share
    // the last pages). `namesText` is the names' key text in drawing order, the first
    // surah of the page at the right.
    struct HeadLayout {
        QRectF juzBox;
        QRectF namesBox;
        double namesScale = 1;
        QString namesText;
    };
    static HeadLayout headLayout(const QRectF& area, const QuranGetters& quran, int pageIndex,
                                 const QString& languageCode, bool portrait, bool rightToLeftInterface);

    // Draws the framed page's head and foot (or only one of them); the page goes
    // into `pageBox`, given back.
    enum class Part { both, head, foot };
    static QRectF pageBox(const QRectF& area, bool portrait);
    static void paint(QPainter& painter, const QRectF& area, const QuranGetters& quran, int pageIndex,
                      const QString& languageCode, bool portrait, bool rightToLeftInterface, Part part = Part::both);
    // Where paint() can change a pixel for the head (or else the foot): its rows,
    // with room for the glyphs that stand out of them.
    static QRectF reach(const QRectF& area, bool portrait, bool head);
    // Whether paint() can change a pixel of `rect`.
    static bool reaches(const QRectF& area, bool portrait, const QRectF& rect);
};

} // namespace mushafcore
