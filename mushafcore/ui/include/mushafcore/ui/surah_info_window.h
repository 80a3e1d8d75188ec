#pragma once
// The surah information window opened from a surah banner: number, name, place
// of revelation, ayah count, and two tabs of prose about the surah. Always laid
// out right to left with Arabic labels.

#include "mushafcore/quran_models.h"
#include "mushafcore/ui/reader_tool_styles.h"
#include "mushafcore/ui/style_holder.h"

#include <QSizeF>
#include <QWidget>

class QStackedWidget;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class QuranCtrl;

using SurahInfoTheme = StyleHolder<SurahInfoStyle>;

class SurahInfoWindow : public QWidget {
    Q_OBJECT
public:
    SurahInfoWindow(const SurahNamesModel& surah, bool isDark, const SurahInfoStyle& style, QWidget* parent = nullptr);
    QStackedWidget* pages() const { return m_pages; }
    void showTab(int index);
    // The two texts of the facts bar.
    QString revelationText() const { return m_revelation; }
    QString ayahCountText() const { return m_ayahCount; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SurahInfoStyle m_style;
    QString m_revelation;
    QString m_ayahCount;
    QStackedWidget* m_pages = nullptr;
    std::vector<QWidget*> m_tabs;
};

class SurahInfoExtension {
public:
    // Opens the window of the surah at `surahIndex` (number − 1) with the names of
    // `reader` (the process's reader when none is given); null when no usable window
    // or no metadata is there.
    static zorva::ZorvaDialog* surahInfoBottomSheetWidget(QWidget* context, int surahIndex, QSizeF windowSize, bool isDark,
                                               const SurahInfoStyle& style, QuranCtrl* reader = nullptr);
    // Where the window opens when the banner's own widget is gone.
    static std::function<QWidget*()>& navigatorContext();
};

} // namespace mushafcore
