#pragma once
// The cards feature: a card's design (texts, colours, one of ten backgrounds,
// size, alignment, typeface, text scale) and the canvas that paints it, 380
// logical pixels wide and as tall as its text needs above the size's minimum.

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>

class QVBoxLayout;

namespace zorva {

class ZorvaText;

struct CardBg {
    QColor first;
    QColor last;
    bool dark = false;
};
inline constexpr int kCardBackgroundCount = 10;
const std::array<CardBg, kCardBackgroundCount>& cardBackgrounds();

enum class CardSize { square, portrait, story };
inline constexpr std::array<CardSize, 3> kCardSizes = {CardSize::square, CardSize::portrait, CardSize::story};
double cardMinHeight(CardSize size);
double cardCornerRadius(CardSize size);

// Left and right stay at the card's left and right edge in either interface direction.
enum class CardAlign { left, center, right };
inline constexpr std::array<CardAlign, 3> kCardAligns = {CardAlign::left, CardAlign::center, CardAlign::right};
Qt::Alignment cardTextAlignment(CardAlign align);

enum class CardFont { almarai, amiri, thmanyah, cairo, tajawal };
inline constexpr std::array<CardFont, 5> kCardFonts = {CardFont::almarai, CardFont::amiri, CardFont::thmanyah,
                                                       CardFont::cairo, CardFont::tajawal};
QString cardFontFamily(CardFont font);

// The four text parts a user colours.
enum class CardPart { body, narrator, source, note };
inline constexpr std::array<CardPart, 4> kCardParts = {CardPart::body, CardPart::narrator, CardPart::source,
                                                       CardPart::note};
// A part's colour when the background is dark or light.
QColor cardDefaultColor(CardPart part, bool dark);

struct CardDesign {
    QString text;
    QString author;
    QString narrator;
    QString source;
    QString note;
    QColor textColor;
    QColor narratorColor;
    QColor sourceColor;
    QColor noteColor;
    int backgroundIndex = 0;
    CardSize size = CardSize::portrait;
    CardAlign align = CardAlign::center;
    CardFont font = CardFont::almarai;
    double textScale = 1.0;
    bool operator==(const CardDesign&) const = default;
};

class CardCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    static constexpr double kMainSize = 20;
    static constexpr double kNarratorSize = 15;
    static constexpr double kSourceSize = 13;
    static constexpr double kNoteSize = 14;
    static constexpr double kBrandSize = 11;
    static constexpr double kCreditSize = 10.5;

    struct Labels {
        QString brand;
        QString creditLabel;
        QString placeholder;
    };
    CardCanvas(const CardDesign& design, Labels labels, QWidget* parent = nullptr);

    const CardDesign& design() const { return m_design; }
    void setDesign(const CardDesign& design);
    void setLabels(Labels labels);

    // The parts as drawn, for checks: hidden ones are not visible.
    ZorvaText* mainText() const { return m_main; }
    ZorvaText* narratorText() const { return m_narrator; }
    QWidget* sourceBadge() const { return m_sourceBadge; }
    ZorvaText* noteText() const { return m_note; }
    ZorvaText* brandText() const { return m_brand; }
    ZorvaText* creditText() const { return m_credit; }
    int bottomPadding() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void placeFooter();

    CardDesign m_design;
    Labels m_labels;
    QWidget* m_quote = nullptr;
    ZorvaText* m_main = nullptr;
    ZorvaText* m_narrator = nullptr;
    QWidget* m_sourceBadge = nullptr;
    ZorvaText* m_source = nullptr;
    ZorvaText* m_note = nullptr;
    ZorvaText* m_brand = nullptr;
    ZorvaText* m_credit = nullptr;
    QVBoxLayout* m_column = nullptr;
};

} // namespace zorva
