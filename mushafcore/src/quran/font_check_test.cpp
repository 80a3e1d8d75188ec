/*
 * Tests the check for intact font files and the reader of COLR colour layers. The damage cases
 * patch a good font and then reseal it, so a refusal comes from the structure check under test and
 * not merely from a wrong file sum. The layer tests compare palettes, layers and ink ratios with
 * reference values stored beside the fixture fonts, and then check which layers get pointed at
 * black.
 */
#include "mushafcore/font_file_check.h"
#include "quran/colr_frame_layers.h"

#include "tests/fixture_fonts.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace mushafcore {
namespace {

using test::FixtureFonts;

// Takes the font by value, so the caller's bytes stay intact for the next case. The reseal must
// follow the patch, as it makes the file sum right for the changed bytes.
QByteArray withTableDirectoryPatched(QByteArray font, const std::function<void(QByteArray&)>& patch)
{
    patch(font);
    test::resealFont(font);
    return font;
}

// Gives the position of the 16-byte directory record, not of the table: the table's offset is at
// +8 and its length at +12. It returns -1 for an absent tag, so callers that add to the result
// must ask for a table the font has.
int findRecord(const QByteArray& font, const char* tag)
{
    const int tables = qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        if (font.mid(12 + 16 * i, 4) == QByteArray(tag))
            return 12 + 16 * i;
    }
    return -1;
}

TEST(FontFileCheck, AcceptsIntactFontsAndRefusesDamage)
{
    const FixtureFonts& fonts = FixtureFonts::instance();
    const QByteArray ttf = fonts.bytes(QStringLiteral("colour.ttf"));
    EXPECT_TRUE(FontFileCheck::isIntact(ttf));
    EXPECT_TRUE(FontFileCheck::isIntact(fonts.bytes(QStringLiteral("cff.otf"))));
    EXPECT_TRUE(FontFileCheck::isIntact(fonts.bytes(QStringLiteral("odd.ttf")))) << "1 trailing byte, summed as a top byte";
    EXPECT_TRUE(FontFileCheck::isIntact(test::generatedPageFont(1)));
    EXPECT_TRUE(FontFileCheck::isIntact(test::generatedPageFont(604)));

    struct Case {
        const char* name;
        QByteArray font;
        bool intact;
    };
    // The record begins with its tag, so loca + 3 is the last letter of "loca"; the case that
    // writes 'b' there makes the table unknown under its old name.
    const int loca = findRecord(ttf, "loca");
    // Changes only the count in the header. 0 and 65 are the nearest values outside the accepted 1
    // to 64.
    const auto setTables = [](int count) {
        return [count](QByteArray& f) { qToBigEndian<quint16>(quint16(count), f.data() + 4); };
    };
    // The last table in the file, to stretch its length up to (or past) the end.
    int lastRecord = 12;
    quint32 lastEnd = 0;
    for (int i = 0; i < qFromBigEndian<quint16>(ttf.constData() + 4); ++i) {
        const int record = 12 + 16 * i;
        const quint32 end = qFromBigEndian<quint32>(ttf.constData() + record + 8) + qFromBigEndian<quint32>(ttf.constData() + record + 12);
        if (end >= lastEnd) {
            lastEnd = end;
            lastRecord = record;
        }
    }
    // The new length is the rest of the file plus `extra`: in a file of 1000 bytes with the table
    // at 900 that is 100 for 0, which still fits, and 101 for 1, which does not. The inner lambda
    // copies `extra` because it runs after this one has returned.
    const auto stretchLast = [&](qint64 extra) {
        return [=](QByteArray& f) {
            const quint32 offset = qFromBigEndian<quint32>(f.constData() + lastRecord + 8);
            qToBigEndian<quint32>(quint32(f.size() - offset + extra), f.data() + lastRecord + 12);
        };
    };
    const Case cases[] = {
        {"11 bytes", ttf.left(11), false},
        {"glyf without loca or CFF", withTableDirectoryPatched(ttf, [loca](QByteArray& f) { f[loca + 3] = 'b'; }), false},
        {"a collection", withTableDirectoryPatched(ttf, [](QByteArray& f) { f.replace(0, 4, "ttcf"); }), false},
        {"a web font", withTableDirectoryPatched(ttf, [](QByteArray& f) { f.replace(0, 4, "wOFF"); }), false},
        {"0 tables", withTableDirectoryPatched(ttf, setTables(0)), false},
        {"65 tables", withTableDirectoryPatched(ttf, setTables(65)), false},
        {"a table ending at the end of the file", withTableDirectoryPatched(ttf, stretchLast(0)), true},
        {"a table ending one byte past it", withTableDirectoryPatched(ttf, stretchLast(1)), false},
        {"the head's magic number wrong", withTableDirectoryPatched(ttf, [&](QByteArray& f) {
             // The magic number starts 12 bytes into the head table; clearing its first byte is
             // enough to spoil it.
             const quint32 head = qFromBigEndian<quint32>(f.constData() + findRecord(f, "head") + 8);
             f[head + 12] = 0;
         }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontFileCheck::isIntact(c.font), c.intact) << c.name;

    // These copies are not resealed. Flipping one bit changes the file sum by a power of two, so
    // it can't cancel out, even in the middle or at the last byte where no structure check looks.
    for (const qsizetype at : {qsizetype(0), qsizetype(40), ttf.size() / 2, ttf.size() - 1}) {
        QByteArray changed = ttf;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_FALSE(FontFileCheck::isIntact(changed)) << "byte " << at;
    }
    // Four bytes make one big-endian word; the fifth counts as the top byte of a word filled up
    // with zeros.
    EXPECT_EQ(FontFileCheck::sum(QByteArray("\x01\x02\x03\x04\x05", 5)), 0x01020304u + 0x05000000u);

    const DamagedPageFont damaged(QStringLiteral("1421"), 12, QStringLiteral("cache"));
    EXPECT_EQ(damaged.text(), QStringLiteral("DamagedPageFont: 1421 page 12 (cache)"));
}

TEST(ColrFrameLayers, LayersPaletteAndInkRatiosAgreeWithFontTools)
{
    const FixtureFonts& fonts = FixtureFonts::instance();
    for (const QString& name : {QStringLiteral("colour.ttf"), QStringLiteral("page50.ttf")}) {
        SCOPED_TRACE(name.toStdString());
        const nlohmann::json& expected = fonts.expected(name);
        const std::optional<ColrFrameLayers> font = ColrFrameLayers::parse(fonts.bytes(name));
        ASSERT_TRUE(font);
        std::vector<quint32> palette;
        for (const auto& colour : expected.at("palette"))
            palette.push_back(colour.get<quint32>());
        EXPECT_EQ(font->paletteRgb(), palette);

        std::vector<std::array<int, 3>> layers;
        for (const ColrLayer& layer : font->layers())
            layers.push_back({layer.baseGid, layer.layerGid, layer.paletteIndex});
        // Only our layers are sorted, so the order in which the reader lists them doesn't matter,
        // while the reference has to be in ascending order already.
        std::sort(layers.begin(), layers.end());
        std::vector<std::array<int, 3>> reference;
        for (const auto& layer : expected.at("layers"))
            reference.push_back({layer[0].get<int>(), layer[1].get<int>(), layer[2].get<int>()});
        EXPECT_EQ(layers, reference);

        int compared = 0;
        for (const auto& [gid, ratio] : expected.at("inkRatios").items()) {
            const std::optional<double> ours = font->inkRatio(std::stoi(gid));
            // A null in the reference stands for a glyph without a ratio, and ours must then be
            // empty too, not 0.
            if (ratio.is_null()) {
                EXPECT_EQ(ours, std::nullopt) << "glyph " << gid;
            } else {
                ASSERT_TRUE(ours) << "glyph " << gid;
                EXPECT_NEAR(*ours, ratio.get<double>(), 1e-9) << "glyph " << gid;
                ++compared;
            }
        }
        // Keeps the test from passing when nearly every reference ratio is null and nothing was
        // really compared.
        EXPECT_GE(compared, 2);
    }
    const std::optional<ColrFrameLayers> fixture = ColrFrameLayers::parse(fonts.bytes(QStringLiteral("colour.ttf")));
    EXPECT_NEAR(*fixture->inkRatio(1), 1.0, 1e-12) << "filled square";
    // A unit square with a border of 0.1 leaves a hole of 0.8 by 0.8, so 1 - 0.64 = 0.36 of it is
    // ink.
    EXPECT_NEAR(*fixture->inkRatio(2), 0.36, 1e-12) << "ring a tenth of its side wide";
}

TEST(ColrFrameLayers, SolidAnnotationLayersArePointedAtBlack)
{
    const FixtureFonts& fonts = FixtureFonts::instance();
    std::optional<ColrFrameLayers> font = ColrFrameLayers::parse(fonts.bytes(QStringLiteral("colour.ttf")));
    ASSERT_TRUE(font);
    // base: square(2) ring(2) empty(2) composite(2) disc(1); base2: ring(2) square(3) disc(0)
    EXPECT_EQ(font->restoreSolidFrameLayers(), 1);
    std::vector<int> indices;
    for (const ColrLayer& layer : font->layers())
        indices.push_back(layer.paletteIndex);
    // Only the first layer moves, from 2 to 0. The rings keep 2, since a ratio of 0.36 marks a
    // frame, and the square with index 3 stays because it doesn't use the annotation colour,
    // however solid it is.
    EXPECT_EQ(indices, (std::vector<int>{0, 2, 2, 2, 1, 2, 3, 0}));

    for (const char* unchanged : {"no_black.ttf", "no_annotation.ttf"}) {
        std::optional<ColrFrameLayers> other = ColrFrameLayers::parse(fonts.bytes(QString::fromLatin1(unchanged)));
        ASSERT_TRUE(other);
        // The bytes are compared as well as the count, so a rewrite that reports 0 changes would
        // still show.
        const QByteArray before = other->bytes();
        EXPECT_EQ(other->restoreSolidFrameLayers(), 0) << unchanged;
        EXPECT_EQ(other->bytes(), before) << unchanged;
    }

    // COLR version 1: no layers, nothing re-pointed.
    QByteArray v1 = fonts.bytes(QStringLiteral("colour.ttf"));
    // The COLR table opens with its 16-bit version, so writing at the table's offset changes just
    // that.
    const quint32 colr = qFromBigEndian<quint32>(v1.constData() + findRecord(v1, "COLR") + 8);
    qToBigEndian<quint16>(1, v1.data() + colr);
    std::optional<ColrFrameLayers> version1 = ColrFrameLayers::parse(v1);
    ASSERT_TRUE(version1);
    EXPECT_TRUE(version1->layers().empty());
    EXPECT_EQ(version1->restoreSolidFrameLayers(), 0);

    EXPECT_FALSE(ColrFrameLayers::parse(fonts.bytes(QStringLiteral("cff.otf")))) << "no glyf, loca or COLR";
    EXPECT_FALSE(ColrFrameLayers::parse(QByteArray(11, '\0')));

    // The real page: every solid special-colour layer (fontTools ratio >= 0.5) is re-pointed, frames are not.
    const nlohmann::json& page = fonts.expected(QStringLiteral("page50.ttf"));
    const auto& pagePalette = page.at("palette");
    // Layers name colours by palette index, so the annotation colour has to be turned into its
    // index first.
    const auto annotation = std::find(pagePalette.begin(), pagePalette.end(), 0x040000u);
    ASSERT_NE(annotation, pagePalette.end());
    const int annotationIndex = int(annotation - pagePalette.begin());
    int solid = 0;
    for (const auto& layer : page.at("layers")) {
        if (layer[2].get<int>() != annotationIndex)
            continue;
        const auto& ratio = page.at("inkRatios").at(std::to_string(layer[1].get<int>()));
        // The null test must come first: reading a null as a double throws. A layer without a
        // ratio counts as not solid.
        solid += !ratio.is_null() && ratio.get<double>() >= 0.5;
    }
    std::optional<ColrFrameLayers> page50 = ColrFrameLayers::parse(fonts.bytes(QStringLiteral("page50.ttf")));
    EXPECT_EQ(page50->restoreSolidFrameLayers(), solid);
    // Without this, a page with no solid layers would pass by comparing 0 with 0.
    EXPECT_GT(solid, 0);
}

} // namespace
} // namespace mushafcore
