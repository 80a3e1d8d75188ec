// Counts, page numbers and dates are written with Arabic-Indic digits in Arabic,
// and every interface family must draw them as written. A font can map those
// code points to copies of its Western digits; the text then reads as Western
// digits although the string holds Arabic-Indic ones. Each digit is drawn the way
// the screens draw text and its ink is told apart by the shapes of a face known
// to draw both sets, Noto Sans Arabic from the system's fonts.

#include "theme/zorva_fonts.h"
#include "theme/zorva_text_style.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace zorva {
namespace {

const QString kArabicIndic = QStringLiteral("٠١٢٣٤٥٦٧٨٩");
const QString kWestern = QStringLiteral("0123456789");
const QString kReference = QStringLiteral("Noto Sans Arabic");

// The ink of one digit, cropped to its box and set into a square of this side,
// so that faces of different sizes and proportions compare.
constexpr int kCell = 24;
using Ink = std::array<float, kCell * kCell>;

QFont fontOf(const QString& family, int weight)
{
    ZorvaTextStyle style;
    style.family = family;
    style.size = 64;
    style.weight = weight;
    return style.font();
}

Ink inkOf(QChar digit, const QFont& font)
{
    QImage canvas(160, 160, QImage::Format_Grayscale8);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(40, 110), QString(digit));
    }
    QRect box;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (qGray(canvas.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    Ink ink{};
    if (box.isEmpty())
        return ink;
    // The longer side fills the cell, the shorter is centred: a tall stroke and a
    // round dot stay what they are.
    const int side = std::max(box.width(), box.height());
    const QRect square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QImage cell = canvas.copy(square).scaled(kCell, kCell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            ink[y * kCell + x] = 1.0f - qGray(cell.pixel(x, y)) / 255.0f;
    return ink;
}

double distance(const Ink& a, const Ink& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

struct Face {
    QString family;
    int weight;
};

// The families the interface draws Arabic with, at the weights of its text styles;
// the Thmanyah names reach their stand-in.
const Face kFaces[] = {
    {QStringLiteral("Zain"), 400},
    {QStringLiteral("Zain"), 800},
    {QStringLiteral("Almarai"), 400},
    {QStringLiteral("Almarai"), 700},
    {QStringLiteral("Reem Kufi"), 400},
    {QStringLiteral("Reem Kufi"), 700},
    {QStringLiteral("Cairo"), 400},
    {QStringLiteral("Cairo"), 700},
    {QStringLiteral("Amiri"), 400},
    {QString::fromLatin1(ZorvaFonts::kThmanyahDisplay), 400},
    {QString::fromLatin1(ZorvaFonts::kThmanyahText), 700},
};

TEST(ArabicIndicDigits, EveryInterfaceFamilyDrawsThemAsWritten)
{
    ZorvaFonts::registerPackaged();
    const QFont reference = fontOf(kReference, 400);
    ASSERT_EQ(QFontInfo(reference).family(), kReference) << "fonts-noto-core is not installed";
    std::array<Ink, 10> referenceIndic;
    std::array<Ink, 10> referenceWestern;
    for (int d = 0; d < 10; ++d) {
        referenceIndic[d] = inkOf(kArabicIndic[d], reference);
        referenceWestern[d] = inkOf(kWestern[d], reference);
    }

    for (const Face& face : kFaces) {
        const QFont font = fontOf(face.family, face.weight);
        SCOPED_TRACE(QStringLiteral("%1 weight %2 (drawn with %3)")
                         .arg(face.family)
                         .arg(face.weight)
                         .arg(QFontInfo(font).family())
                         .toStdString());
        for (int d = 0; d < 10; ++d) {
            const Ink indic = inkOf(kArabicIndic[d], font);
            const Ink western = inkOf(kWestern[d], font);
            // One and its Arabic-Indic form are both a single upright stroke in
            // many faces; only the other nine tell the two sets apart by shape.
            if (d == 1)
                continue;
            const double toIndic = distance(indic, referenceIndic[d]);
            const double toWestern = distance(indic, referenceWestern[d]);
            EXPECT_LT(toIndic, toWestern) << "digit " << d << " looks Western: " << toIndic << " from the Arabic-Indic form, "
                                          << toWestern << " from the Western one";
            EXPECT_GT(distance(indic, western), 0.05) << "digit " << d << " is drawn like the family's Western digit";
        }
    }
}

} // namespace
} // namespace zorva
