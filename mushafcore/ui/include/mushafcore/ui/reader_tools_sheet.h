#pragma once
// The reader's tools sheet (index, search, bookmarks) opened over the page from
// the mushaf screen's bar, the thematic window's entry point, and the switch
// that tells the mushaf screen whether its bars around the page show now.

#include <QColor>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>


namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

enum class ToolKind { fihris, search, bookmarks };

class QuranReaderTools {
public:
    static void openIndex(QWidget* context, const QString& languageCode);
    static void openSearch(QWidget* context, const QString& languageCode);
    static void openBookmarks(QWidget* context, const QString& languageCode);
    // The index on its pages view, the page number field focused to type into.
    static void openGoToPage(QWidget* context, const QString& languageCode);
    static void openThematic(QWidget* context, const QString& languageCode);

    // Builders of the bodies that other parts of the reader make; without one
    // the bookmarks tool shows an empty body and the thematic key does nothing.
    using BookmarksBody = std::function<QWidget*(const QString& languageCode, bool isDark, QWidget* parent)>;
    using ThematicOpener = std::function<void(QWidget* context, bool isDark, const QString& languageCode)>;
    static BookmarksBody& bookmarksBody();
    static ThematicOpener& thematicOpener();
};

// The common opener; returns the sheet's dialog (null when `context` is gone).
zorva::ZorvaDialog* openReaderTool(QWidget* context, bool isDark, ToolKind kind, const QString& languageCode);

// The sheet's content: a centred title with a close button, then the tool.
class ToolSheet : public QWidget {
    Q_OBJECT
public:
    ToolSheet(ToolKind kind, bool isDark, QString languageCode, QPointer<QWidget> styleContext, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    ToolKind kind() const { return m_kind; }
    QWidget* body() const { return m_body; }
    QString title() const { return m_title; }
    // The widget the sheet was opened from: what the sheet's actions open their
    // windows from once it has closed.
    QWidget* opener() const { return m_opener; }

    // The sheet's height for a window, and its width limit (none in portrait).
    static qreal heightFor(QSizeF window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ToolKind m_kind;
    QString m_title;
    QColor m_background;
    qreal m_height = 0;
    QWidget* m_body = nullptr;
    QPointer<QWidget> m_opener;
};

// Shows what the builder makes for the chrome's visibility, and builds it again
// whenever that changes: the bars hide while auto-scroll runs unpaused and
// otherwise follow the reader's chrome flag.
class QuranReaderChromeVisibility : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(QWidget* context, bool visible)>;
    explicit QuranReaderChromeVisibility(Builder builder, QWidget* parent = nullptr);
    bool chromeVisible() const { return m_visible; }
    QWidget* content() const { return m_content; }

    static bool visibleFor(bool chromeFlag, bool autoScrollRunning, bool autoScrollPaused)
    {
        return chromeFlag && !(autoScrollRunning && !autoScrollPaused);
    }

private:
    void rebuild();

    // Optional; empty: the chrome shows no body.
    Builder m_builder;
    bool m_visible = false;
    bool m_built = false;
    QWidget* m_content = nullptr;
};

} // namespace mushafcore
