#pragma once
// The card maker: the live card at the start side, its controls at the other
// (texts, the author's credit, background, colours, typeface, size, alignment
// and text size), and a save that needs a text and an acceptable author.
// Nothing is stored: the card lives while the screen is open.

#include "features/cards/card_design.h"
#include "features/cards/card_image_export.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

#include <map>

class QLineEdit;
class QPlainTextEdit;
class QSlider;

namespace zorva {

class CardPreviewLayout;
class CardSaveButton;
class ZorvaChoiceChip;
class ZorvaText;

// One background or colour choice: a gradient square or circle, checked when chosen.
class CardSwatch : public QAbstractButton {
    Q_OBJECT
public:
    CardSwatch(const QString& label, QColor first, QColor last, QColor check, bool circular, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_first;
    QColor m_last;
    QColor m_check;
    bool m_circular;
    bool m_selected = false;
};

class CardMakerScreen : public QWidget {
    Q_OBJECT
public:
    inline static const QList<QColor> kPalette = {
        QColor::fromRgba(0xFFFFFFFF), QColor::fromRgba(0xFF1A1A1A), QColor::fromRgba(0xFFD4AF37),
        QColor::fromRgba(0xFF1F3D34), QColor::fromRgba(0xFFB23A3A), QColor::fromRgba(0xFF2A5D9F),
        QColor::fromRgba(0xFF2E7D6F), QColor::fromRgba(0xFFCC7A29), QColor::fromRgba(0xFF6B4E9E),
        QColor::fromRgba(0xFFF6E8C6)};

    explicit CardMakerScreen(CardSaveLocationPicker pick = pickCardSaveLocation, QWidget* parent = nullptr);

    CardDesign design() const;
    CardCanvas* canvas() const { return m_canvas; }
    CardPreviewLayout* body() const { return m_body; }
    QPlainTextEdit* textField() const { return m_text; }
    QLineEdit* narratorField() const { return m_narrator; }
    QLineEdit* sourceField() const { return m_source; }
    QPlainTextEdit* noteField() const { return m_note; }
    QLineEdit* authorField() const { return m_author; }
    ZorvaText* textError() const { return m_textError; }
    ZorvaText* authorError() const { return m_authorError; }
    const QList<CardSwatch*>& backgroundSwatches() const { return m_backgrounds; }
    CardSwatch* colourSwatch(CardPart part, int index) const;
    const QList<ZorvaChoiceChip*>& fontChips() const { return m_fontChips; }
    const QList<ZorvaChoiceChip*>& sizeChips() const { return m_sizeChips; }
    const QList<QAbstractButton*>& alignButtons() const { return m_alignButtons; }
    QSlider* scaleSlider() const { return m_scale; }
    ZorvaText* scaleLabel() const { return m_scaleLabel; }
    CardSaveButton* saveButton() const { return m_save; }
    bool isSaving() const { return m_saving; }

    void pickBackground(int index);
    QCoro::Task<> save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildControls();
    void refresh();

    CardSaveLocationPicker m_pick;
    int m_background = 0;
    std::map<CardPart, QColor> m_colors;
    CardFont m_font = CardFont::almarai;
    CardSize m_size = CardSize::portrait;
    CardAlign m_align = CardAlign::center;
    double m_textScale = 1.0;
    bool m_saving = false;
    bool m_tried = false;

    CardCanvas* m_canvas = nullptr;
    CardPreviewLayout* m_body = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_narrator = nullptr;
    QLineEdit* m_source = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QLineEdit* m_author = nullptr;
    ZorvaText* m_textError = nullptr;
    ZorvaText* m_authorError = nullptr;
    QList<CardSwatch*> m_backgrounds;
    std::map<CardPart, QList<CardSwatch*>> m_colourSwatches;
    QList<ZorvaChoiceChip*> m_fontChips;
    QList<ZorvaChoiceChip*> m_sizeChips;
    QList<QAbstractButton*> m_alignButtons;
    QSlider* m_scale = nullptr;
    ZorvaText* m_scaleLabel = nullptr;
    CardSaveButton* m_save = nullptr;
};

// The labels of the card's fixed texts in the interface language.
CardCanvas::Labels cardCanvasLabels();
QString cardPartLabel(CardPart part);
// The author's problem as the field shows it; empty for none.
QString cardAuthorMessage(const QString& author, bool tried);

QCoro::Task<> openCardMaker(QWidget* context);

} // namespace zorva
