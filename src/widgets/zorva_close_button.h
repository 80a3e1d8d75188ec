#pragma once
// The round close button of a dialog's header: a cross in a 40 px tap area, with
// the toolkit's close tooltip in the interface language. A click closes the
// application dialog that shows it, without a result.

#include "widgets/zorva_ink_well.h"

namespace zorva {

class ZorvaIconView;

class ZorvaCloseButton : public ZorvaInkWell {
    Q_OBJECT
public:
    static constexpr int kSide = 40;
    static constexpr int kIconSize = 22;

    explicit ZorvaCloseButton(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    ZorvaIconView* m_icon;
};

// Lays `window` out as a titled window: a header row (the icon, the title taking
// the width, a close button), a thin rule under it, then `body` with the rest of
// the height, its own layout without margins. `padding` insets the header.
void layOutTitledWindow(QWidget* window, QWidget* icon, QWidget* title, QWidget* body, int padding);

} // namespace zorva
