#pragma once
// The index tool: resume cards for the last page and the last stopped ayah,
// then grids of the 114 surahs (with a filter), the 30 juz and the 604 pages.
// Every card that opens a place closes the tools sheet first.

#include "mushafcore/ui/reader_tool_styles.h"
#include "mushafcore/ui/style_holder.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QStackedWidget;

namespace mushafcore {

using IndexTabTheme = StyleHolder<IndexTabStyle>;

// One card of the index: a tappable rounded box with lines of text and an
// optional number badge at the end side.
class IndexCard : public QAbstractButton {
    Q_OBJECT
public:
    struct Line {
        QString text;
        QFont font;
        QColor colour;
        bool fitWidth = false; // scaled down to fit instead of elided
    };
    struct Content {
        std::vector<Line> lines;
        QString badge;
        qreal badgeSize = 0;
        Qt::Alignment align = Qt::AlignLeading;
    };
    IndexCard(bool selected, const IndexTabStyle& style, QString label, Content content, QWidget* parent = nullptr);
    bool isSelected() const { return m_selected; }
    const Content& content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_selected;
    IndexTabStyle m_style;
    Content m_content;
};

// A grid with a fixed column count that opens with the current card's row
// second from the top.
class AutoScrollGrid : public QScrollArea {
    Q_OBJECT
public:
    AutoScrollGrid(int count, int columns, qreal rowHeight, std::optional<int> initialIndex,
                   const std::function<QWidget*(int index, QWidget* parent)>& builder, QWidget* parent = nullptr);
    qreal openingOffset() const { return m_opening; }
    QWidget* cell(int index) const;
    int count() const { return int(m_cells.size()); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    qreal m_opening = 0;
    bool m_opened = false;
    std::vector<QWidget*> m_cells;
};

class IndexTab : public QWidget {
    Q_OBJECT
public:
    IndexTab(bool isDark, QString languageCode, IndexTabStyle style, QWidget* parent = nullptr);

    enum class SubTab { surahs, juz, pages };
    void showSubTab(SubTab tab);
    SubTab subTab() const;

    // The surahs grid's filter field and grid (the grid changes with each query).
    QLineEdit* filterField() const { return m_filter; }
    AutoScrollGrid* surahGrid() const { return m_surahGrid; }
    AutoScrollGrid* juzGrid() const { return m_juzGrid; }
    AutoScrollGrid* pagesGrid() const { return m_pagesGrid; }
    QWidget* resumeRow() const { return m_resume; }
    QWidget* noSurahFound() const { return m_noSurah; }
    // Opens the best match of the filter.
    void openFirst();

    // Owner names of pages 1..604 in the language (entry 0 empty).
    static QStringList pageOwners(const QString& languageCode);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildResumeRow(QWidget* host);
    QWidget* buildSurahs();
    QWidget* buildJuz();
    QWidget* buildPages();
    void rebuildSurahGrid();
    void openSurah(int number);
    void openPage(int page);

    bool m_dark;
    QString m_lang;
    IndexTabStyle m_style;
    QWidget* m_resume = nullptr;
    QStackedWidget* m_stack = nullptr;
    std::vector<QAbstractButton*> m_tabButtons;
    QLineEdit* m_filter = nullptr;
    QString m_query;
    QWidget* m_surahHost = nullptr;
    AutoScrollGrid* m_surahGrid = nullptr;
    QWidget* m_noSurah = nullptr;
    std::function<void()> m_filterIcons;
    AutoScrollGrid* m_juzGrid = nullptr;
    AutoScrollGrid* m_pagesGrid = nullptr;
};

} // namespace mushafcore
