/*
 * Declares the canvas, the tile and the two screens of the greeting cards. Cards and the
 * save-location picker are held by value, so a card screen does not depend on the grid's data. The
 * GreetingCards store and the content root are only referred to and must outlive the grid.
 * Accessors hand out the inner widgets, whose lifetime stays with the screen.
 */
#pragma once
// The greeting cards: a grid of ready-made cards, and one card with the user's
// name and the save button.

#include "features/cards/card_image_export.h"
#include "features/cards/greeting_cards.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace zorva {

class CardPreviewLayout;
class CardSaveButton;
class ContentRoot;
class ZorvaInkWell;
class ZorvaText;

// The card picture itself: 380 wide, as tall as its content.
class GreetingCardCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 380;
    GreetingCardCanvas(QString title, QString message, GreetingCategory category, QString brand,
                       QWidget* parent = nullptr);
    // Trims the name, shows or hides its line and refits the height.
    void setName(const QString& name);
    ZorvaText* nameLine() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fit();

    GreetingCategory m_category;
    ZorvaText* m_name;
    QWidget* m_nameGap;
};

// One card of the grid: its title on its category's gradient.
class GreetingTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    GreetingTile(const GreetingCard& card, const QString& languageCode, QWidget* parent = nullptr);
    // Covers the whole tile; its clicked signal is what opens the card.
    ZorvaInkWell* tapArea() const { return m_tap; }
    const GreetingCard& card() const { return m_card; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    GreetingCard m_card;
    ZorvaInkWell* m_tap;
};

// Holds its own copy of the card, so it stays valid when the grid reloads.
class GreetingCardScreen : public QWidget {
    Q_OBJECT
public:
    explicit GreetingCardScreen(GreetingCard card, CardSaveLocationPicker pick = pickCardSaveLocation,
                                QWidget* parent = nullptr);
    QLineEdit* nameField() const { return m_nameField; }
    GreetingCardCanvas* canvas() const { return m_canvas; }
    CardPreviewLayout* body() const { return m_body; }
    CardSaveButton* saveButton() const { return m_save; }
    bool isBusy() const { return m_busy; }
    QCoro::Task<> save();

protected:
    void showEvent(QShowEvent* event) override;

private:
    GreetingCard m_card;
    CardSaveLocationPicker m_pick;
    QLineEdit* m_nameField;
    GreetingCardCanvas* m_canvas;
    CardPreviewLayout* m_body;
    CardSaveButton* m_save;
    // True from the start of a save until it ends; further saves are ignored meanwhile.
    bool m_busy = false;
};

class GreetingCardsScreen : public QWidget {
    Q_OBJECT
public:
    enum class Body { loading, failed, cards };
    GreetingCardsScreen(GreetingCards& cards, const ContentRoot* root,
                        CardSaveLocationPicker pick = pickCardSaveLocation, QWidget* parent = nullptr);
    Body body() const { return m_state; }
    const QList<GreetingTile*>& tiles() const { return m_tiles; }
    QCoro::Task<> load();
    QCoro::Task<> openCard(const GreetingCard& card);

private:
    // This name hides QWidget::show() for calls made through this class.
    void show(QWidget* body);

    GreetingCards& m_cards;
    // May be null, which leads to the failed body.
    const ContentRoot* m_root;
    CardSaveLocationPicker m_pick;
    Body m_state = Body::loading;
    QWidget* m_current = nullptr;
    // In the order of the loaded cards, and empty unless the state is cards.
    QList<GreetingTile*> m_tiles;
};

QCoro::Task<> openGreetingCards(QWidget* context);

} // namespace zorva
