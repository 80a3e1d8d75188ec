#pragma once
// What both edition readers draw over their pages: the top bar, the khatmah
// strip and the error that fills a reader whose files cannot be read.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QToolButton;

namespace zorva {

class ZorvaButton;
class ZorvaText;

// Lays the khatmah strip (when there is one) along the top and the bar (when
// shown) under it, both over the reader's pages.
void placeEditionChrome(QWidget* strip, QWidget* topBar, int width);

class EditionTopBar : public QWidget {
    Q_OBJECT
public:
    // The least size the title shrinks to; past it the title is cut after all.
    static constexpr double kTitleLeastSize = 8;

    struct Props {
        QString title;
        bool bookmarked = false;
        QColor bookmarkColor;
        std::function<void()> onBack;
        std::function<void()> onBookmark;
        std::function<void()> onIndex;
        std::function<void()> onListen; // empty: no listen button
    };
    explicit EditionTopBar(Props props, QWidget* parent = nullptr);

    QString title() const;
    bool bookmarked() const { return m_props.bookmarked; }
    QToolButton* backButton() const { return m_back; }
    QToolButton* bookmarkButton() const { return m_bookmark; }
    QToolButton* indexButton() const { return m_index; }
    QToolButton* listenButton() const { return m_listen; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The title on one line: smaller where the bar is too narrow for it, never cut.
    void fitTitle();

    Props m_props;
    ZorvaText* m_title = nullptr;
    double m_titleSize = 0;
    QToolButton* m_back = nullptr;
    QToolButton* m_bookmark = nullptr;
    QToolButton* m_index = nullptr;
    QToolButton* m_listen = nullptr;
};

class EditionKhatmahStrip : public QWidget {
    Q_OBJECT
public:
    explicit EditionKhatmahStrip(QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// The strip and the bar as a reader keeps them over its pages: made again
// whenever what they show changes, placed along the top of `screen`.
class EditionChrome {
public:
    explicit EditionChrome(QWidget* screen) : m_screen(screen) {}

    bool shown() const { return m_shown; }
    // The bar comes and goes with a tap on the page.
    void toggle() { m_shown = !m_shown; }
    EditionTopBar* topBar() const { return m_topBar; }
    EditionKhatmahStrip* strip() const { return m_strip; }

    // The old strip and bar go. Over pages (`ready`) the strip comes back while a
    // khatmah runs, in the bar's bookmark colour, and the bar while shown.
    void rebuild(bool ready, bool khatmahActive, EditionTopBar::Props bar);
    void place();

private:
    QWidget* m_screen;
    bool m_shown = false;
    EditionTopBar* m_topBar = nullptr;
    EditionKhatmahStrip* m_strip = nullptr;
};

class EditionReaderError : public QWidget {
    Q_OBJECT
public:
    explicit EditionReaderError(std::function<void()> retry, QWidget* parent = nullptr);
    ZorvaButton* retryButton() const { return m_retry; }
    QString text() const;

private:
    ZorvaText* m_text = nullptr;
    ZorvaButton* m_retry = nullptr;
};

} // namespace zorva
