#pragma once
// The two display modes that set the selected tafsir or translation beside the
// Quran: each ayah of the page followed by its text (inline), and the mushaf page
// with that list in a panel beside it (side).

#include "mushafcore/ui/default_page_view.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/translation_model.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace mushafcore {

class TafsirCtrl;

struct AyahTafsirInlineStyle {
    QColor backgroundColor;
    QColor ayahTextColor;
    QColor tafsirTextColor;
    QColor tafsirBoxColor;
    QColor accentColor;
    int collapsedMaxLines = 4;
    QColor toggleColor;
    QColor ayahNumberColor;
    QColor toolbarColor;
    int iconSize = 24;
    static AyahTafsirInlineStyle defaults(const QWidget* context, bool isDark);
};

struct QuranTafsirSideStyle {
    double splitRatio = 0.5;
    QColor panelBackgroundColor;
    QColor dividerColor;
    double dividerWidth = 1;
    static QuranTafsirSideStyle defaults(bool isDark);
};

// A tafsir or translation cut to a few lines, opened in full (with a
// translation's footnotes) on a click.
class ExpandableTafsirText : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QString text; // marked
        bool isDark = false;
        double fontSize = 24;
        QColor color;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        int collapsedMaxLines = 4;
        QString expandLabel;
        QString collapseLabel;
        QColor toggleColor;
        std::optional<TranslationModel> translation;
        QString footnotesLabel;
    };
    explicit ExpandableTafsirText(Inputs inputs, QWidget* parent = nullptr);

    // The collapsed text: tags become spaces, white space runs one space.
    static QString stripped(const QString& marked);
    bool isExpanded() const { return m_expanded; }
    void toggle();
    QString shownText() const;
    // Whether the collapsed form hides something: lines past the limit, or footnotes.
    bool isCut() const;
    bool offersToggle() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshToggle();
    QString fullHtml() const;

    Inputs m_inputs;
    bool m_expanded = false;
    QString m_stripped;
    QString m_fullHtml;
    QLabel* m_body = nullptr;
    QLabel* m_toggle = nullptr;
};

// One mushaf page in the inline form: a header, then each ayah with its text.
class AyahTafsirInlinePage : public QScrollArea {
    Q_OBJECT
public:
    struct Options {
        ReaderViewArgs args;
        int pageIndex = 0;
        bool toolbar = true;
        bool ayahNumber = false;
        AyahTafsirInlineStyle style;
    };
    AyahTafsirInlinePage(Options options, TafsirCtrl& tafsir, QWidget* parent = nullptr);

    int pageIndex() const { return m_options.pageIndex; }
    // Loads the selected entry when its list is empty or `forceReload`.
    QCoro::Task<> loadTafsir(bool forceReload = false);
    // The texts as shown under each ayah, in page order (tests, the scripted user).
    QStringList shownTexts() const;
    // The item of an ayah of this page, by its unique number; none when not on it.
    QWidget* itemFor(int ayahUq) const;
    // Brings the recited ayah near the top of the list while a recitation plays.
    void followRecitation(int ayahUq);
    // The list's offset that shows `item` at `alignment` (0 top at the top, 1 bottom at the bottom).
    static int offsetFor(int itemTop, int itemHeight, int viewHeight, int maxOffset, double alignment);
    static constexpr double kFollowAlignment = 0.08;
    static constexpr int kFollowMs = 450;

    // A selected ayah's item takes the reader's highlight colour over this time.
    static constexpr int kHighlightMs = 250;

private:
    void rebuildList();
    void scrollToItem(int ayahUq);
    bool isHighlighted(int ayahUq) const;
    QColor itemColour(bool highlighted) const;
    // The selection changed: each item whose highlight changed fades to its colour.
    void followHighlight();

    Options m_options;
    QPointer<TafsirCtrl> m_tafsir;
    int m_lastRadioValue = -1;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_column = nullptr;
    std::vector<ExpandableTafsirText*> m_texts;
    std::vector<QLabel*> m_missing;
    QPointer<QVariantAnimation> m_follow;
};

// The inline mode: one inline page per mushaf page on the shared pager, or only
// the reader's current page when not paged.
class AyahWithTafsirInline : public ReaderPagedView {
    Q_OBJECT
public:
    AyahWithTafsirInline(const ReaderViewArgs& args, TafsirCtrl& tafsir, QWidget* parent = nullptr);
    AyahTafsirInlinePage* currentPage() const;
};

// Keyboard scrolling of the side panel; repeated keys during an animation add up.
class TafsirSidePanelScroll {
public:
    enum class Direction { up, down, left, right };
    enum class Step { line, page };
    struct Intent {
        Direction direction = Direction::down;
        Step step = Step::line;
    };
    static constexpr double kLinePixels = 50;
    static constexpr double kPageShare = 0.8;
    static constexpr int kAnimationMs = 160;

    // The offset a key aims at; nothing when the key does not move the list.
    static std::optional<double> target(double start, double current, double viewHeight, double maxOffset, Intent intent);

    static bool scroll(Intent intent);
    static bool step(QScrollArea& area, Intent intent);
    static void attach(QScrollArea* area);
    static void detach(QScrollArea* area);
    static QScrollArea* attached();
};

// The mushaf page and the side panel, side by side.
class QuranWithTafsirSide : public ReaderPagedView {
    Q_OBJECT
public:
    QuranWithTafsirSide(const ReaderViewArgs& args, TafsirCtrl& tafsir, QWidget* parent = nullptr);
    ~QuranWithTafsirSide() override;
    // The panel: the current page's ayahs with their texts, scrolled as one list.
    QScrollArea* panel() const;
    AyahTafsirInlinePage* panelPage() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The panel's scroll keys; the others go to the reader as in every paged view.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPanelPage(int pageIndex);
    void layoutPanel();

    QuranTafsirSideStyle m_style;
    TafsirCtrl& m_tafsir;
    QWidget* m_divider = nullptr;
    QPointer<AyahTafsirInlinePage> m_panel;
};

} // namespace mushafcore
