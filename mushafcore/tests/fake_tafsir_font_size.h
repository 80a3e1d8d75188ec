#pragma once
// A tafsir text size for tests: it keeps the size and counts the redraws asked.

#include "mushafcore/tafsir_font_size.h"

namespace mushafcore::test {

class RecordingFontSize final : public TafsirFontSizeTarget {
public:
    double fontSize() const override { return size; }
    void setFontSize(double value) override
    {
        if (value == size)
            return;
        size = value;
        emit fontSizeChanged();
    }
    void rebuildFontSizeViews() override { ++rebuilds; }
    double size = 24;
    int rebuilds = 0;
};

} // namespace mushafcore::test
