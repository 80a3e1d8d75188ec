#pragma once
// One way to turn a card on screen into a PNG file the user chose: the card
// painted again at the highest pixel ratio that works (3, then 2, 1.5 and 1), so
// the file is sharper than its preview. The card maker, the greeting cards and
// the prayer-time pictures all save through it. Also the save shortcut and the
// save button that shows it.

#include "platform/shortcut_keys.h"

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace zorva {

class ZorvaButton;
class ZorvaProgressRing;

// The card left the screen, or no pixel ratio could paint it.
class CardStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::array<double, 4> kCardPixelRatios = {3.0, 2.0, 1.5, 1.0};

// Asks where to save a PNG (the suggested file name given); nothing when cancelled.
using CardSaveLocationPicker =
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString suggestedName)>;
// The system's save dialog with the one file type PNG.
QCoro::Task<std::optional<QString>> pickCardSaveLocation(QWidget* context, QString suggestedName);

// ".png" added unless the last segment already ends in it (in any case).
QString withPngExtension(const QString& path);

// The card painted at a pixel ratio; a null image when none could be made.
using CardPainter = std::function<QImage(QWidget& card, double ratio)>;
QImage paintCardAt(QWidget& card, double ratio);
// The PNG bytes of the card at the first ratio that paints and encodes; throws
// CardStateError naming the last failure when none does.
QByteArray renderCardPng(QWidget& card, const CardPainter& paint = paintCardAt);

// Asks where, paints the card, writes the file and tells the user how it went.
// Cancelling says nothing; a card gone, no ratio painted or a file not written
// gives the failure notice.
QCoro::Task<> saveCardImage(QWidget* context, QPointer<QWidget> card, QString suggestedName,
                            CardSaveLocationPicker pick = pickCardSaveLocation,
                            CardPainter paint = paintCardAt);

// Primary modifier + S.
ShortcutActivator cardSaveActivator();
// Its label, such as ⌘S.
QString cardSaveKeys();

// "Save as image" with a save icon; while saving, a small spinner and disabled.
class CardSaveButton : public QWidget {
    Q_OBJECT
public:
    explicit CardSaveButton(std::function<void()> onSave, QWidget* parent = nullptr);
    void setSaving(bool saving);
    bool isSaving() const { return m_saving; }
    ZorvaButton* button() const { return m_button; }

private:
    ZorvaButton* m_button;
    ZorvaProgressRing* m_spinner;
    bool m_saving = false;
};

} // namespace zorva
