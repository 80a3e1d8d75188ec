#pragma once
// One ayah drawn by itself, as the tafsir, tajweed and occasions windows show it
// above their text: in the glyphs of its printed page once that page's font and
// blocks are ready (it redraws then), the Quran text font until then, and a short
// message for an ayah that does not exist.

#include "quran/render/single_ayah_view.h"

#include <QPointer>
#include <QWidget>

namespace mushafcore {

class QuranCtrl;

// The ayah as the reader draws it now: the reader's page state and its page's
// blocks as the controller holds them. `fontLoaded`, when given, tells whether the
// page font became ready while building: built again, it shows the glyphs.
GetSingleAyah::Result singleAyahNow(QuranCtrl& ctrl, const SingleAyahInputs& inputs, bool* fontLoaded = nullptr);

class SingleAyahWidget : public QWidget {
    Q_OBJECT
public:
    SingleAyahWidget(QuranCtrl& ctrl, SingleAyahInputs inputs, QWidget* parent = nullptr);

    GetSingleAyah::Shown shown() const { return m_result.shown; }
    QString message() const { return m_result.message; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {50, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    QPointer<QuranCtrl> m_ctrl;
    SingleAyahInputs m_inputs;
    GetSingleAyah::Result m_result;
};

} // namespace mushafcore
