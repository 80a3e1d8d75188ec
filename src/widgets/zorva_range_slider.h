#pragma once
// The two-handle slider in the application's theme: the primary colour, its
// text colour on the labels and the theme's label font.

#include "base_ui/two_handle_slider.h"

namespace zorva {

class ZorvaRangeSlider : public TwoHandleSlider {
    Q_OBJECT
public:
    using TwoHandleSlider::TwoHandleSlider;

protected:
    Look look() const override;
};

} // namespace zorva
