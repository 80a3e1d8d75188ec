#pragma once
// The thematic breakdown of the shown pages (or of the whole Quran, searched
// and filtered by topic), and the settings row that switches thematic
// colouring on and off.

#include "mushafcore/thematic_mushaf_data.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLineEdit;
class QPropertyAnimation;
class QVBoxLayout;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class QuranCtrl;
class ThematicMushaf;

// "Verse n" / "Verses a to b", in the language's digits.
QString thematicRowA11y(const ThematicMushafPassage& passage, const QString& languageCode);
// The shown page, and the facing one when the reader shows two pages per leaf.
std::vector<int> thematicWindowPages(int shownPage, bool spread);

class ThematicWindow : public QWidget {
    Q_OBJECT
public:
    // The selected tab's highlight slides to the tab chosen in this time.
    static constexpr int kTabMoveMs = 180;

    // `thematic` null: the reader's own; `ctrl` null: the process's reader when one exists.
    ThematicWindow(std::vector<int> pages, bool isDark, const QString& languageCode, QWidget* hostContext,
                   QWidget* parent = nullptr, ThematicMushaf* thematic = nullptr, QuranCtrl* ctrl = nullptr);

    bool showAll() const { return m_showAll; }
    void setShowAll(bool all);
    const std::optional<QString>& topicFilter() const { return m_topicFilter; }
    void setTopicFilter(std::optional<QString> topic);
    QLineEdit* queryField() const { return m_query; }
    // The passages the "All passages" tab lists for the query and topic filter.
    std::vector<ThematicPassageRef> filtered() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildContent();
    void moveTabHighlight(bool animated);
    QWidget* makeRow(const ThematicPassageRef& passage, std::optional<int> page, QWidget* parent);
    QWidget* makeSourceLine(QWidget* parent) const;
    void openPassage(const ThematicPassageRef& passage);
    void openKey();
    QString surahName(qint64 surah) const;
    QuranCtrl* ctrl() const;

    std::vector<int> m_pages;
    bool m_dark;
    QString m_language;
    QPointer<QWidget> m_host;
    ThematicMushaf* m_thematic;
    QuranCtrl* m_ctrl;
    bool m_showAll = false;
    std::optional<QString> m_topicFilter;
    QLineEdit* m_query = nullptr;
    QWidget* m_searchBar = nullptr;
    QWidget* m_tabs[2] = {nullptr, nullptr};
    QWidget* m_tabRow = nullptr;
    QWidget* m_tabHighlight = nullptr;
    QPropertyAnimation* m_tabMove = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentSlot = nullptr;
};

// Opens the breakdown for the reader's shown pages over the window of `hostContext`.
zorva::ZorvaDialog* openThematicWindow(QWidget* hostContext, bool isDark, const QString& languageCode,
                            ThematicMushaf* thematic = nullptr, QuranCtrl* ctrl = nullptr);

// The settings row: a switch for thematic colouring, or the pack's download
// control while the pack is missing; nothing in tasmee mode or with neither.
class ThematicControl : public QWidget {
    Q_OBJECT
public:
    ThematicControl(const QColor& accent, const QColor& textColour, const QString& languageCode,
                    std::function<void()> onKey, bool tasmee, QWidget* parent = nullptr,
                    ThematicMushaf* thematic = nullptr);

private:
    void rebuild();

    QColor m_accent;
    QColor m_text;
    QString m_language;
    std::function<void()> m_onKey;
    bool m_tasmee;
    ThematicMushaf* m_thematic;
    QWidget* m_body = nullptr;
};

} // namespace mushafcore
