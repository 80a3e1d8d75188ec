/*
 * Supplies the base slider's colours and label font from the current theme, worked out at each
 * call.
 */
#include "widgets/zorva_range_slider.h"

#include "widgets/zorva_style.h"

namespace zorva {

TwoHandleSlider::Look ZorvaRangeSlider::look() const
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    return {scheme.primary, scheme.onPrimary, scheme.hint, scheme.text(ZorvaTextRole::LabelMedium).font()};
}

} // namespace zorva
