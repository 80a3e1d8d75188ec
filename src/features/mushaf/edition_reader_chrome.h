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

private:
    Props m_props;
    ZorvaText* m_title = nullptr;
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
