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
constexpr int kDigitCell = 24;
using DigitInk = std::array<float, kDigitCell * kDigitCell>;

QFont digitFont(const QString& family, int weight)
{
    ZorvaTextStyle style;
    style.family = family;
    style.size = 64;
    style.weight = weight;
    return style.font();
}

DigitInk digitInk(QChar digit, const QFont& font)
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
    DigitInk ink{};
    if (box.isEmpty())
        return ink;
    // The longer side fills the cell, the shorter is centred: a tall stroke and a
    // round dot stay what they are.
    const int side = std::max(box.width(), box.height());
    const QRect square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QImage cell = canvas.copy(square).scaled(kDigitCell, kDigitCell, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < kDigitCell; ++y)
        for (int x = 0; x < kDigitCell; ++x)
            ink[y * kDigitCell + x] = 1.0f - qGray(cell.pixel(x, y)) / 255.0f;
    return ink;
}

double inkDistance(const DigitInk& a, const DigitInk& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / a.size();
}

struct DigitFace {
    QString family;
    int weight;
};

// The families the interface draws Arabic with, at the weights of its text styles;
// the Thmanyah names reach their stand-in.
const DigitFace kDigitFaces[] = {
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
    const QFont reference = digitFont(kReference, 400);
    ASSERT_EQ(QFontInfo(reference).family(), kReference) << "fonts-noto-core is not installed";
    std::array<DigitInk, 10> referenceIndic;
    std::array<DigitInk, 10> referenceWestern;
    for (int d = 0; d < 10; ++d) {
        referenceIndic[d] = digitInk(kArabicIndic[d], reference);
        referenceWestern[d] = digitInk(kWestern[d], reference);
    }

    for (const DigitFace& face : kDigitFaces) {
        const QFont font = digitFont(face.family, face.weight);
        SCOPED_TRACE(QStringLiteral("%1 weight %2 (drawn with %3)")
                         .arg(face.family)
                         .arg(face.weight)
                         .arg(QFontInfo(font).family())
                         .toStdString());
        // One and nine have the same shape in both sets in most faces; the other
        // eight tell the sets apart. A face is free to draw a digit its own way, so
        // the eight are judged together.
        double toIndic = 0;
        double toWestern = 0;
        for (int d = 0; d < 10; ++d) {
            const DigitInk indic = digitInk(kArabicIndic[d], font);
            EXPECT_GT(inkDistance(indic, digitInk(kWestern[d], font)), 0.05)
                << "digit " << d << " is drawn like the family's Western digit";
            if (d == 1 || d == 9)
                continue;
            toIndic += inkDistance(indic, referenceIndic[d]);
            toWestern += inkDistance(indic, referenceWestern[d]);
        }
        EXPECT_LT(toIndic * 1.25, toWestern) << "the digits look Western: " << toIndic
                                             << " from the Arabic-Indic forms, " << toWestern << " from the Western ones";
    }
}

} // namespace
} // namespace zorva
