#pragma once
// The card of the reader's settings that lists the prints: the built-in print
// and each pack print that is on this computer (all of them when downloads can
// be offered), which one shows, and a download button for a missing one.
// Choosing a print starts the switch; the veil covers the reader meanwhile.

#include <QColor>
#include <QSet>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace mushafcore {
struct MushafFontArchive;
}

namespace zorva {

// One print in the list: title, subtitle, a radio mark when it can be chosen.
class MushafPrintOption : public QWidget {
    Q_OBJECT
public:
    MushafPrintOption(QString title, QString subtitle, bool selected, QColor accent, QColor ink,
                      std::function<void()> onTap, QWidget* download, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool isSelected() const { return m_selected; }
    bool isChoosable() const { return static_cast<bool>(m_onTap); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_title;
    QString m_subtitle;
    bool m_selected;
    QColor m_accent;
    QColor m_ink;
    std::function<void()> m_onTap;
    bool m_hover = false;
};

class MushafPrintControl : public QWidget {
    Q_OBJECT
public:
    // The pack download button of an archive's pack; filled by the print binding.
    using DownloadControl = std::function<QWidget*(const mushafcore::MushafFontArchive&)>;
    static DownloadControl& downloadControl();

    MushafPrintControl(QColor accent, QColor ink, QWidget* parent = nullptr);

    QList<MushafPrintOption*> options() const;

private:
    void rebuild();

    QColor m_accent;
    QColor m_ink;
    QVBoxLayout* m_layout;
    // Prints whose damaged pack was removed while the card shows: each says so until it is back.
    QSet<int> m_removed;
};

} // namespace zorva
