#pragma once
// The word information sheet: what is known of one word, one tab per kind
// (meaning, qira'at, morphology, i'rab, tajweed), under the word audio buttons
// and the word mistake controls. It holds no state beyond its tab position;
// everything else comes from the word info controller and is rebuilt on its
// channels.

#include "mushafcore/word_info_models.h"
#include "quran/data/models/styles_models/word_info_bottom_sheet_style.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class QuranCtrl;
class TajweedAyaCtrl;
class SheetButton;
class WordAudioButtons;
class WordInfoCtrl;
class WordMistakeControls;

struct WordInfoSheetArgs {
    bool isDark = false;
    QString languageCode = QStringLiteral("ar");
    // The kind opened on; none: the controller's default kind.
    std::optional<WordInfoKind> initialKind;
    // Null: the process's controllers.
    WordInfoCtrl* ctrl = nullptr;
    QuranCtrl* quranCtrl = nullptr;
    TajweedAyaCtrl* tajweed = nullptr;
    // Where the sheet was opened from: what it leads to opens over that page.
    QPointer<QWidget> opener;
};

class WordInfoWidget : public QWidget {
    Q_OBJECT
public:
    WordInfoWidget(WordRef word, WordInfoKind openingKind, WordInfoCtrl& ctrl, WordInfoSheetArgs args,
                   WordInfoBottomSheetStyle style, QWidget* parent = nullptr);

    // The tabs on show, in order, and the one shown.
    const std::vector<WordInfoKind>& tabs() const { return m_kinds; }
    int currentTab() const { return m_current; }
    // Rows of the tab selector.
    int tabRows() const { return m_tabRows; }
    void selectTab(int index, bool byPress = true);
    WordAudioButtons* audioButtons() const { return m_audio; }
    WordMistakeControls* mistakeControls() const { return m_mistakes; }
    // The text shown on the tab's page (for tests): the word, and the content or the message.
    QString pageText(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildTabs();
    void refreshTabLooks();

    WordRef m_word;
    WordInfoKind m_openingKind;
    WordInfoCtrl& m_ctrl;
    WordInfoSheetArgs m_args;
    WordInfoBottomSheetStyle m_style;
    WordAudioButtons* m_audio = nullptr;
    WordMistakeControls* m_mistakes = nullptr;
    QWidget* m_tabArea = nullptr;
    QVBoxLayout* m_tabAreaLayout = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<SheetButton*> m_tabButtons;
    std::vector<WordInfoKind> m_kinds;
    QString m_tabKey;
    int m_current = 0;
    int m_tabRows = 0;
};

// Opens the sheet over the window of `context`; null when `context` is gone.
zorva::ZorvaDialog* showWordInfoBottomSheet(QWidget* context, const WordRef& word, WordInfoSheetArgs args = {});

} // namespace mushafcore
