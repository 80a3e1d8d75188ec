#pragma once
// The tafsir window over the reader: one card per ayah of the mushaf page, opened
// at the ayah asked for, with the selected tafsir or translation under the ayah,
// and a second tab with the ayah's tajweed notes; and the occasions-of-revelation
// window, which takes the same size and style. Both open through the one dialog
// of the application over the main window.

#include "mushafcore/quran_models.h"
#include "mushafcore/translation_model.h"
#include "mushafcore/ui/tafsir_style.h"

#include <QCoroTask>
#include <QPointer>
#include <QScrollArea>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <vector>

class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class AsbabCtrl;
class QuranCtrl;
class TafsirCtrl;
class TajweedAyaCtrl;
struct StyledSpan;

// The controllers the windows read; each empty one is the process's.
struct TafsirWindowReader {
    QuranCtrl* quran = nullptr;
    TafsirCtrl* tafsir = nullptr;
    TajweedAyaCtrl* tajweed = nullptr;
    AsbabCtrl* asbab = nullptr;
    // Empty: the language of the opener's locale.
    QString languageCode;

    TafsirWindowReader filled(const QWidget* context) const;
};

struct TafsirWindowArgs {
    int ayahNumber = 0; // within its surah
    int ayahUQNumber = 0;
    int pageIndex = 0;
    bool isDark = false;
    TafsirStyle style;
    TafsirWindowReader reader; // filled
    // The application window's size when the window opened; none: 400 by 600.
    QSizeF applicationWindow;
};

class ShowTafsirExtension {
public:
    // The window's size for an application window of that size (none: 400 × 600).
    static QSizeF windowSize(QSizeF applicationWindow);
    // Opens the tafsir window; null when it cannot open (logged). It goes once closed.
    static zorva::ZorvaDialog* showTafsirOnTap(int ayahNumber, int ayahUQNumber, QWidget* context,
                                               std::optional<TafsirStyle> style, bool isDark, int pageIndex,
                                               TafsirWindowReader reader = {});
    // Loads the occasions, then opens their window; completes once it has closed.
    static QCoro::Task<> showAsbabOnTap(int ayahNumber, int ayahUQNumber, QWidget* context,
                                        std::optional<TafsirStyle> style, bool isDark, int pageIndex,
                                        TafsirWindowReader reader = {});
};

class TafsirPagesBuild;
class TajweedAyaTab;

// The window's card: close button, the two tabs and their pages.
class ShowTafseer : public QWidget {
    Q_OBJECT
public:
    explicit ShowTafseer(TafsirWindowArgs args, QWidget* parent = nullptr);

    int currentTab() const;
    void showTab(int index);
    TafsirPagesBuild* pages() const { return m_pages; }
    TajweedAyaTab* tajweedTab() const { return m_tajweed; }
    QString title() const { return m_title; }
    QStringList tabLabels() const;
    // Its size is fixed: the dialog must not fit it to a tab's wrapped text.
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void fillTab(int index);

    TafsirWindowArgs m_args;
    QString m_lang;
    QString m_title;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    QPointer<TafsirPagesBuild> m_pages;
    QPointer<TajweedAyaTab> m_tajweed;
    QWidget* m_body = nullptr;
    int m_keptPage = -1;
};

class ActualTafsirWidget;

// The ayah pages: one card per ayah of the mushaf page, turned sideways (keys,
// a drag or the wheel), built as they come into view.
class TafsirPagesBuild : public QWidget {
    Q_OBJECT
public:
    TafsirPagesBuild(TafsirWindowArgs args, int keptPage, QWidget* parent = nullptr);

    int count() const { return int(m_ayahs.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    // The card of page `index` once built, else null.
    ActualTafsirWidget* builtPage(int index) const;
    const std::vector<AyahModel>& ayahs() const { return m_ayahs; }
    // Whether the area shows (the controller holds some rows or translations).
    bool hasContent() const;

    // Loads the selected entry (logged, and failing with the error).
    static QCoro::Task<> initializeTafsirData(QPointer<TafsirCtrl> tafsir);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuildArea();
    QWidget* buildPage(int index);

    TafsirWindowArgs m_args;
    std::vector<AyahModel> m_ayahs;
    QStackedWidget* m_stack = nullptr;
    std::vector<QPointer<QWidget>> m_built;
    int m_current = 0;
    std::optional<QPoint> m_pressAt;
    int m_wheel = 0;
};

// What a translation card shows below its ayah: the text, and the footnotes
// under their heading when the translation has any.
struct TranslationSpans {
    std::vector<StyledSpan> text;
    std::vector<StyledSpan> footnotes;
};

// One ayah's card: the ayah, a rule, then its tafsir or translation.
class ActualTafsirWidget : public QScrollArea {
    Q_OBJECT
public:
    struct Inputs {
        bool isDark = false;
        TafsirStyle style;
        int ayahUQNumber = 0;
        TafsirTableData tafsir;
        AyahModel ayah;
        bool isTafsir = true;
        std::vector<TranslationModel> translations;
        double fontSize = 24;
        QString selectedName;
        int pageIndex = 0;
    };
    ActualTafsirWidget(Inputs inputs, TafsirCtrl& tafsir, QuranCtrl& quran, QWidget* parent = nullptr);

    // The text under the ayah as a reader sees it, paragraphs on their own lines.
    QString shownText() const { return m_shown; }
    Qt::LayoutDirection textDirection() const { return m_direction; }

    static TranslationSpans buildTranslationSpans(const TafsirCtrl& tafsir, const AyahModel& ayah, int ayahUQNumber,
                                                  const TafsirStyle& style, double fontSize, bool isDark);

private:
    void rebuild();

    Inputs m_inputs;
    QPointer<TafsirCtrl> m_tafsir;
    QPointer<QuranCtrl> m_quran;
    QString m_shown;
    Qt::LayoutDirection m_direction = Qt::RightToLeft;
};

// A tafsir text laid out in blocks, 22 apart.
class TafsirBodyView : public QWidget {
    Q_OBJECT
public:
    TafsirBodyView(const std::vector<StyledSpan>& spans, const TafsirStyle& style, double fontSize, bool isDark,
                   QWidget* parent = nullptr);
    int blockCount() const { return m_blocks; }

private:
    int m_blocks = 0;
};

// The tajweed notes of one ayah, as the tafsir window's second tab and the word
// sheet's tajweed tab show them.
class TajweedAyaTab : public QWidget {
    Q_OBJECT
public:
    TajweedAyaTab(int ayahUQNumber, int ayahNumber, QuranCtrl& quran, TajweedAyaCtrl& tajweed, bool isDark,
                  TafsirStyle style, QString languageCode, QWidget* parent = nullptr);
    // The message or the note as shown.
    QString shownText() const { return m_shown; }

private:
    void build();
    void showMessage(const QString& text, bool interfaceDirection);
    void fillNote();

    int m_ayahUQNumber;
    int m_ayahNumber;
    QPointer<QuranCtrl> m_quran;
    QPointer<TajweedAyaCtrl> m_tajweed;
    bool m_isDark;
    TafsirStyle m_style;
    QString m_lang;
    int m_surah = 0;
    int m_request = 0;
    QWidget* m_card = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    QString m_shown;
};

// The occasions window: its header, then the ayah and its reports.
class ShowAsbab : public QWidget {
    Q_OBJECT
public:
    explicit ShowAsbab(TafsirWindowArgs args, QWidget* parent = nullptr);
    // The reports as shown, in order; empty for an ayah without any.
    QStringList shownReports() const { return m_reports; }
    QString shownText() const { return m_shown; }
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildContent();

    TafsirWindowArgs m_args;
    QVBoxLayout* m_contentHolder = nullptr;
    QWidget* m_content = nullptr;
    QStringList m_reports;
    QString m_shown;
};

} // namespace mushafcore
