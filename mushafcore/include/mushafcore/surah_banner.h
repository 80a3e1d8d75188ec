#pragma once
// Surah banners (a framed picture with the surah's name fitted into its name box),
// the user's banner choice, and the basmalah line in the basmalah glyph font.

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

namespace mushafcore {

enum class SurahFrameStyle { standard, madinahLarge, madinahPremium, madinah1405, madinah1421 };

struct SurahFrameSpec {
    QString asset;
    double aspect = 0;   // width as a percentage of the height
    QRectF nameBox;      // in 1/100 of the picture's height
};

struct SurahFrameStyles {
    static const SurahFrameSpec& spec(SurahFrameStyle style);
    static QString name(SurahFrameStyle style);
    static SurahFrameStyle fromName(const std::optional<QString>& name);
    static QString vecPath(const QString& path);
};

class SurahFrameChoice : public QObject {
    Q_OBJECT
public:
    static SurahFrameChoice& instance();
    SurahFrameStyle style() const { return m_style; }
    void load();
    void select(SurahFrameStyle style, bool byReader = true);
    std::function<void(SurahFrameStyle)> onReaderChoice;
    void resetForTests();

signals:
    void changed();

private:
    SurahFrameStyle m_style = SurahFrameStyle::standard;
};

// Where a banner and its name go in the space offered.
struct SurahFrameGeometry {
    QSizeF size;
    QRectF nameBox;
    double nameFontSize = 0;
    static SurahFrameGeometry fit(SurahFrameStyle style, double maxWidth, double maxHeight);
};

class SurahFrame {
public:
    static void paint(QPainter& painter, const QRectF& box, SurahFrameStyle style, int surahNumber,
                      const QString& name, const QColor& colour);
};

class BasmallahWidget {
public:
    // The basmalah's line box, in multiples of its font size.
    static constexpr double kLineHeight = 2.0;
    static QString glyphsFor(int surahNumber);
    // The line's size and painting for a font size; vertical padding above and below.
    static QSizeF size(int surahNumber, double fontSize, double verticalPadding);
    static void paint(QPainter& painter, const QRectF& box, int surahNumber, double fontSize, double verticalPadding,
                      const QColor& colour);
};

} // namespace mushafcore
