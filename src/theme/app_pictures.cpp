#include "theme/app_pictures.h"
#include "utils/build_info.h"

#include "theme/zorva_icons.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace zorva {

namespace {

// --- what is drawn while the real pictures are not packaged ---

// The home screen's service categories, in home order; each gets its own hue.
constexpr std::array<const char*, 15> kCategoryIds = {
    "quran",     "media",    "doderudaz", "library",   "prophet",           "sunnah",    "haramain",  "adhkar",
    "prayer",    "hajj",     "knowledge", "stories",   "dawah_communities", "occasions", "challenges"};

struct NamedIcon {
    const char* picture;
    const char* icon; // rounded Material icon drawn white
};

// The feature pictures, each shown as the Material icon closest to its meaning.
constexpr NamedIcon kFeatureIcons[] = {
    {"quran", "menu_book"},
    {"memorization_test", "psychology"},
    {"memorization_schedule", "event_note"},
    {"topical_quran_search", "manage_search"},
    {"audio_tafsir", "headphones"},
    {"asbab_nuzul", "history_edu"},
    {"prayer_mushaf", "auto_stories"},
    {"tadabbur", "lightbulb"},
    {"kids_khatmah", "child_care"},
    {"tajweed", "record_voice_over"},
    {"quran_quiz", "quiz"},
    {"listening", "headphones"},
    {"ramadan_qada", "nightlight"},
    {"zakat_calculator", "calculate"},
    {"card_maker", "style"},
    {"worship_tracker", "checklist"},
    {"rosary", "blur_circular"},
    {"my_appointments", "event"},
    {"personal_duas", "favorite"},
    {"read_teacher", "record_voice_over"},
    {"zorva_contests", "emoji_events"},
    {"family_contest", "family_restroom"},
    {"khair_race", "directions_run"},
    {"quran_radio", "radio"},
    {"quran_live_broadcast", "live_tv"},
    {"haramain_lessons", "cast_for_education"},
    {"haramain_imams", "mic"},
    {"hadith_authenticity", "verified"},
    {"prophetic_sunnah", "auto_stories"},
    {"zorva_library", "local_library"},
    {"prophet_akhlaq", "volunteer_activism"},
    {"prophet_khalq", "face"},
    {"how_to_pray", "accessibility_new"},
    {"prayer_supplication", "back_hand"},
    {"prophet_seerah_events", "timeline"},
    {"prophets_encyclopedia", "menu_book"},
    {"angels_encyclopedia", "flare"},
    {"companions_encyclopedia", "groups"},
    {"mothers_of_believers", "woman"},
    {"scholars", "school"},
    {"mujahideen", "shield"},
    {"sunan_virtues", "star"},
    {"muslim_essentials", "checklist_rtl"},
    {"aqeedah_warnings", "report"},
    {"daily_fawaid", "tips_and_updates"},
    {"dua_etiquette", "spa"},
    {"prayer_guidance", "mosque"},
    {"night_prayers", "nights_stay"},
    {"ramadan_sunnahs", "dark_mode"},
    {"hajj_rituals", "explore"},
    {"dawah", "campaign"},
    {"man", "man"},
    {"women", "woman"},
    {"morning_prayers", "wb_sunny"},
    {"evening_prayers", "wb_twilight"},
    {"supplications_after_prayer", "done_all"},
    {"sleep_supplication", "bedtime"},
    {"waking_prayers", "alarm"},
    {"quran_supplication", "menu_book"},
    {"prophet_supplication", "volunteer_activism"},
    {"hajj_umrah_supplication", "travel_explore"},
    // An open book: the reader's "Read the Mushaf" card shows this picture too, and
    // ruqyah is recited from the book.
    {"islamic_ruqyah", "import_contacts"},
    {"reward_adhkar", "workspace_premium"},
    {"islamic_occasions", "celebration"},
    {"greeting_cards", "card_giftcard"},
    {"prophetic_medicine", "local_pharmacy"},
    {"arabic_language", "translate"},
    {"complete_khatmah", "bookmark_added"},
};

constexpr NamedIcon kPrayerIcons[] = {
    {"sunrise", "wb_twilight"}, {"duhr", "light_mode"}, {"asr", "wb_sunny"},
    {"maghrib", "brightness_6"}, {"isha", "dark_mode"}, {"midnight", "bedtime"},
};

constexpr NamedIcon kRoleAvatars[] = {
    {"male_student", "face"},
    {"female_student", "face_3"},
    {"male_teacher", "person"},
    {"female_teacher", "face_4"},
};

// One sky per part of the day: the gradient from the top to the horizon, and the
// light in it (a sun above the skyline, or a moon with stars at night).
struct SkyLook {
    const char* stem;
    QRgb top;
    QRgb middle;
    QRgb horizon;
    bool night;
    double lightX; // fraction of the width
    double lightY; // fraction of the height
};

// The prayer card centres its countdown on the sky, so every light keeps to a
// side of the picture, clear of the texts over its middle.
constexpr SkyLook kSkies[] = {
    {"fajr", 0x141C38, 0x3E3F6B, 0xC98A6E, true, 0.84, 0.22},
    {"sunrise", 0x2E4C7E, 0x8C89A8, 0xF2B36B, false, 0.84, 0.72},
    {"duha", 0x3F80C4, 0x7DB2E0, 0xCFE6F5, false, 0.84, 0.30},
    {"dhuhr", 0x2A6FC0, 0x5E9EDD, 0xB4D9F4, false, 0.86, 0.16},
    {"asr", 0x3D73B0, 0x86AFD6, 0xF0D6A2, false, 0.16, 0.40},
    {"maghrib", 0x2A2150, 0x8A4A6A, 0xEC7B4B, false, 0.14, 0.74},
    {"isha", 0x0A1024, 0x16214A, 0x2E3A66, true, 0.16, 0.24},
    {"last_third", 0x04060E, 0x0D1330, 0x1D2648, true, 0.84, 0.18},
};

enum class Kind { category, pattern, cardsBackground, sky, icon, donation };

struct StandIn {
    Kind kind;
    int index = 0;       // category or sky
    const char* icon{};  // Material icon of an icon picture
};

template <std::size_t N>
const NamedIcon* findIcon(const NamedIcon (&table)[N], const QString& name)
{
    for (const NamedIcon& entry : table)
        if (name == QLatin1String(entry.picture))
            return &entry;
    return nullptr;
}

// The stand-in that answers `assetPath`, if there is one. Names are matched
// exactly against the tables, so nothing outside them (and nothing with a
// separator or "..") is ever drawn.
std::optional<StandIn> standInFor(const QString& assetPath)
{
    static const QRegularExpression shape(
        QStringLiteral("^assets/(images/categories|images/sky|icons/features|icons/prayers|icons/roles)/"
                       "([A-Za-z0-9_]+)\\.(jpg|webp|png)$"));
    if (assetPath == QLatin1String("assets/images/pattern.webp"))
        return StandIn{Kind::pattern};
    if (assetPath == QLatin1String("assets/images/cardsbg.webp"))
        return StandIn{Kind::cardsBackground};
    if (assetPath == QLatin1String("assets/images/ehsan.jpg"))
        return StandIn{Kind::donation};
    const QRegularExpressionMatch match = shape.match(assetPath);
    if (!match.hasMatch())
        return std::nullopt;
    const QString folder = match.captured(1);
    const QString name = match.captured(2);
    const QString ext = match.captured(3);
    if (folder == QLatin1String("images/categories") && ext == QLatin1String("jpg")) {
        for (std::size_t i = 0; i < kCategoryIds.size(); ++i)
            if (name == QLatin1String(kCategoryIds[i]))
                return StandIn{Kind::category, int(i)};
    } else if (folder == QLatin1String("images/sky") && ext == QLatin1String("webp")) {
        for (std::size_t i = 0; i < std::size(kSkies); ++i)
            if (name == QLatin1String(kSkies[i].stem))
                return StandIn{Kind::sky, int(i)};
    } else if (ext == QLatin1String("png")) {
        const NamedIcon* entry = folder == QLatin1String("icons/features") ? findIcon(kFeatureIcons, name)
            : folder == QLatin1String("icons/prayers")                     ? findIcon(kPrayerIcons, name)
                                                                           : findIcon(kRoleAvatars, name);
        if (entry)
            return StandIn{Kind::icon, 0, entry->icon};
    }
    return std::nullopt;
}

// An eight-pointed star (two squares turned 45 degrees over each other).
QPainterPath eightPointedStar(const QPointF& centre, double outer)
{
    const double inner = outer * std::cos(std::numbers::pi / 4) / std::cos(std::numbers::pi / 8);
    QPainterPath path;
    for (int k = 0; k < 16; ++k) {
        const double radius = k % 2 == 0 ? outer : inner;
        const double angle = k * std::numbers::pi / 8 - std::numbers::pi / 2;
        const QPointF point = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

// A star lattice over `area`: stars on a square grid of `cell`, with their
// centres joined across and along the diagonals. Drawing it from a grid point at
// the area's corner keeps every cell the same, so a tile of one cell repeats
// without a seam.
void drawStarLattice(QPainter& painter, const QRectF& area, double cell, bool rosettes)
{
    const int columns = int(std::ceil(area.width() / cell));
    const int rows = int(std::ceil(area.height() / cell));
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column <= columns; ++column) {
            const QPointF corner = area.topLeft() + QPointF(column * cell, row * cell);
            const QPointF centre = corner + QPointF(cell / 2, cell / 2);
            painter.drawPath(eightPointedStar(corner, cell * 0.30));
            painter.drawPath(eightPointedStar(centre, cell * 0.22));
            painter.drawLine(corner + QPointF(cell * 0.30, 0), corner + QPointF(cell * 0.70, 0));
            painter.drawLine(corner + QPointF(0, cell * 0.30), corner + QPointF(0, cell * 0.70));
            const double d = cell * 0.30 * std::numbers::sqrt2 / 2;
            painter.drawLine(corner + QPointF(d, d), centre - QPointF(cell * 0.16, cell * 0.16));
            if (rosettes) {
                painter.drawEllipse(centre, cell * 0.10, cell * 0.10);
                painter.drawEllipse(corner, cell * 0.40, cell * 0.40);
            }
        }
    }
}

constexpr QSize kCategoryPictureSize(600, 340);

// A category's picture at `size`, drawn on its 600 x 340 plan: a card that shows it
// smaller gets it drawn at that size rather than drawn whole and scaled down.
QImage drawCategory(int index, QSize size = kCategoryPictureSize)
{
    // Hues spread round the circle from the brand emerald, each darker at the foot.
    const int hue = (163 + index * 24) % 360;
    const QColor light = QColor::fromHsv(hue, 120, 150);
    const QColor deep = QColor::fromHsv(hue, 150, 70);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(double(size.width()) / kCategoryPictureSize.width(),
                  double(size.height()) / kCategoryPictureSize.height());
    const QRectF plan(QPointF(0, 0), QSizeF(kCategoryPictureSize));
    QLinearGradient ground(0, 0, 600, 340);
    ground.setColorAt(0, light);
    ground.setColorAt(1, deep);
    painter.fillRect(plan, ground);
    // A faint lattice over the whole card and one large gold star at its end.
    painter.setPen(QPen(QColor(255, 255, 255, 28), 1.5));
    painter.setBrush(Qt::NoBrush);
    drawStarLattice(painter, plan, 80, false);
    painter.setPen(QPen(QColor(0xD8, 0xB8, 0x6A, 120), 3));
    painter.drawPath(eightPointedStar(QPointF(480, 150), 110));
    painter.setPen(QPen(QColor(0xD8, 0xB8, 0x6A, 70), 2));
    painter.drawPath(eightPointedStar(QPointF(480, 150), 70));
    // A soft shade at the foot, where the card writes its title.
    QLinearGradient shade(0, 170, 0, 340);
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 90));
    painter.fillRect(QRect(0, 170, 600, 170), shade);
    return image;
}

QImage drawPattern()
{
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(Qt::NoBrush);
    drawStarLattice(painter, QRectF(0, 0, 120, 120), 120, false);
    return image;
}

QImage drawCardsBackground()
{
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    drawStarLattice(painter, QRectF(image.rect()), 150, true);
    return image;
}

// A low skyline of domes and minarets along the foot of the picture.
QPainterPath skyline(double width, double height)
{
    const double ground = height;
    const double base = height * 0.93;
    QPainterPath path;
    path.moveTo(0, ground);
    path.lineTo(0, base);
    struct Dome {
        double x, radius;
    };
    const Dome domes[] = {{0.16, 0.05}, {0.40, 0.08}, {0.62, 0.045}, {0.86, 0.065}};
    const double minarets[] = {0.08, 0.29, 0.52, 0.73, 0.95};
    double x = 0;
    for (const Dome& dome : domes) {
        const double cx = dome.x * width;
        const double r = dome.radius * width * 0.5;
        path.lineTo(cx - r, base);
        path.arcTo(QRectF(cx - r, base - r * 1.2, 2 * r, 2.4 * r), 180, -180);
        x = cx + r;
        path.lineTo(x, base);
    }
    path.lineTo(width, base);
    path.lineTo(width, ground);
    path.closeSubpath();
    for (double fraction : minarets) {
        const double cx = fraction * width;
        const double w = width * 0.008;
        const double top = base - height * 0.13;
        QPainterPath tower;
        tower.moveTo(cx - w, ground);
        tower.lineTo(cx - w, top);
        tower.lineTo(cx, top - height * 0.03);
        tower.lineTo(cx + w, top);
        tower.lineTo(cx + w, ground);
        tower.closeSubpath();
        path = path.united(tower);
    }
    return path;
}

QImage drawSky(const SkyLook& look)
{
    constexpr int kWidth = 1024;
    constexpr int kHeight = 507; // the packaged pictures' 2048 x 1013, halved
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor::fromRgb(look.top));
    sky.setColorAt(0.55, QColor::fromRgb(look.middle));
    sky.setColorAt(0.9, QColor::fromRgb(look.horizon));
    painter.fillRect(image.rect(), sky);

    const QPointF light(look.lightX * kWidth, look.lightY * kHeight);
    if (look.night) {
        // Stars from a fixed sequence, so every run draws the same sky.
        quint32 seed = 0x2545F491u + quint32(look.top);
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed >> 8) / double(1u << 24);
        };
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 90; ++i) {
            const QPointF star(next() * kWidth, next() * kHeight * 0.7);
            painter.setBrush(QColor(255, 255, 255, 60 + int(next() * 150)));
            painter.drawEllipse(star, 0.8 + next(), 0.8 + next());
        }
        // A crescent: the moon's disc less a disc moved toward its dark side.
        QPainterPath moon;
        moon.addEllipse(light, 26, 26);
        QPainterPath shadow;
        shadow.addEllipse(light + QPointF(11, -6), 24, 24);
        painter.setBrush(QColor(0xF4, 0xEE, 0xD8));
        painter.drawPath(moon.subtracted(shadow));
    } else {
        QRadialGradient glow(light, 150);
        glow.setColorAt(0, QColor(255, 244, 214, 170));
        glow.setColorAt(1, QColor(255, 244, 214, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(light, 150, 150);
        painter.setBrush(QColor(0xFF, 0xF1, 0xCC));
        painter.drawEllipse(light, 30, 30);
    }
    // The skyline takes the horizon's colour darkened toward the backdrop under it.
    const QColor ground = QColor::fromRgb(look.horizon);
    const QColor backdrop(0x23, 0x1E, 0x1A);
    const QColor silhouette = QColor::fromRgbF(0.25f * ground.redF() + 0.75f * backdrop.redF(),
                                               0.25f * ground.greenF() + 0.75f * backdrop.greenF(),
                                               0.25f * ground.blueF() + 0.75f * backdrop.blueF());
    painter.setPen(Qt::NoPen);
    painter.setBrush(silhouette);
    painter.drawPath(skyline(kWidth, kHeight));
    return image;
}

QImage drawIcon(const char* icon)
{
    constexpr int kSide = 96;
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!ZorvaIcons::paint(painter, QRectF(4, 4, kSide - 8, kSide - 8), QString::fromLatin1(icon), Qt::white)) {
        // Without the icon set, a plain white star still marks the place.
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawPath(eightPointedStar(QPointF(kSide / 2.0, kSide / 2.0), kSide * 0.42));
    }
    return image;
}

// The donation card's built-in picture: giving hands over a warm lattice in the
// donation accent, twice as wide as high like the card's picture box.
QImage drawDonation()
{
    constexpr int kWidth = 768;
    constexpr int kHeight = 384;
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, kWidth, kHeight);
    ground.setColorAt(0, QColor(0xC9, 0x8A, 0x45));
    ground.setColorAt(1, QColor(0x6E, 0x42, 0x1A));
    painter.fillRect(image.rect(), ground);
    painter.setPen(QPen(QColor(255, 255, 255, 34), 2));
    painter.setBrush(Qt::NoBrush);
    drawStarLattice(painter, QRectF(image.rect()), 128, false);
    QRadialGradient glow(QPointF(kWidth / 2.0, kHeight / 2.0), kHeight * 0.55);
    glow.setColorAt(0, QColor(255, 236, 200, 110));
    glow.setColorAt(1, QColor(255, 236, 200, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QPointF(kWidth / 2.0, kHeight / 2.0), kHeight * 0.55, kHeight * 0.55);
    const QRectF hands(kWidth / 2.0 - kHeight * 0.3, kHeight * 0.2, kHeight * 0.6, kHeight * 0.6);
    if (!ZorvaIcons::paint(painter, hands, QStringLiteral("volunteer_activism"), Qt::white)) {
        painter.setBrush(Qt::white);
        painter.drawPath(eightPointedStar(hands.center(), hands.width() * 0.42));
    }
    return image;
}

QImage drawStandIn(const StandIn& standIn)
{
    switch (standIn.kind) {
    case Kind::category: return drawCategory(standIn.index);
    case Kind::pattern: return drawPattern();
    case Kind::cardsBackground: return drawCardsBackground();
    case Kind::sky: return drawSky(kSkies[standIn.index]);
    case Kind::icon: return drawIcon(standIn.icon);
    case Kind::donation: return drawDonation();
    }
    return {};
}

// --- the loader ---

QString fileOf(const QString& assetPath)
{
    // Asset paths are written by the application itself; still, none may leave the folder.
    if (assetPath.contains(QLatin1String("..")) || !assetPath.startsWith(QLatin1String("assets/")))
        return {};
    return AppPictures::assetsDir() + QLatin1Char('/') + assetPath.mid(int(qstrlen("assets/")));
}

} // namespace

QString AppPictures::assetsDir()
{
    const QString& dir = assetsDirOverride();
    return dir.isEmpty() ? QString::fromUtf8(buildinfo::assetsDir()) : dir;
}

QString AppPictures::assetFile(const QString& assetPath)
{
    return fileOf(assetPath);
}

QString& AppPictures::assetsDirOverride()
{
    static QString dir;
    return dir;
}

QHash<QString, QImage>& AppPictures::kept()
{
    static QHash<QString, QImage> pictures;
    return pictures;
}

namespace {

QImage decodedAssetPicture(const QString& assetPath)
{
    QImage image;
    const QString file = fileOf(assetPath);
    if (!file.isEmpty() && QFileInfo::exists(file))
        image = QImageReader(file).read();
    // A file that cannot be decoded is as good as missing.
    if (image.isNull() && !file.isEmpty())
        if (const std::optional<StandIn> standIn = standInFor(assetPath))
            image = drawStandIn(*standIn);
    return image;
}

} // namespace

QImage AppPictures::picture(const QString& assetPath)
{
    if (const auto it = kept().constFind(assetPath); it != kept().constEnd())
        return *it;
    QImage image = decodedAssetPicture(assetPath);
    kept().insert(assetPath, image);
    return image;
}

namespace {

// The least size of `full`'s shape that covers `box`, or nothing when that is `full` itself.
std::optional<QSize> coveringSize(QSize full, QSize box)
{
    if (full.isEmpty() || box.isEmpty())
        return std::nullopt;
    const double scale = std::max(double(box.width()) / full.width(), double(box.height()) / full.height());
    if (scale >= 1)
        return std::nullopt;
    return QSize(std::max(1, int(std::ceil(full.width() * scale))), std::max(1, int(std::ceil(full.height() * scale))));
}

} // namespace

QImage AppPictures::covering(const QString& assetPath, const QSize& box)
{
    const auto it = kept().constFind(assetPath);
    if (it == kept().constEnd()) {
        // A category with no picture file: its stand-in is drawn at the size asked for.
        // Fifteen drawn whole and scaled down took a quarter of building the home screen.
        const std::optional<StandIn> standIn = standInFor(assetPath);
        const QString file = fileOf(assetPath);
        if (standIn && standIn->kind == Kind::category && !file.isEmpty() && !QFileInfo::exists(file))
            if (const std::optional<QSize> size = coveringSize(kCategoryPictureSize, box))
                return drawCategory(standIn->index, *size);
    }
    const QImage full = it != kept().constEnd() ? *it : decodedAssetPicture(assetPath);
    const std::optional<QSize> scaled = coveringSize(full.size(), box);
    if (full.isNull() || !scaled)
        return full;
    return full.scaled(*scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool AppPictures::isStandIn(const QString& assetPath)
{
    const QString file = fileOf(assetPath);
    return !file.isEmpty() && standInFor(assetPath).has_value()
        && !(QFileInfo::exists(file) && QImageReader(file).canRead());
}

} // namespace zorva
