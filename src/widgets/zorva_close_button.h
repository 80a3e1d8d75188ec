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

} // namespace zorva
