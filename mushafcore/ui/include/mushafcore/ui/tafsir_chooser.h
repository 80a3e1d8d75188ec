#pragma once
// The tafsir chooser: a button with the selected entry's name, and the dialog
// that lists the catalogue in its sections, with download buttons for entries
// that can be had as packs.

#include "mushafcore/tafsir_sections.h"

#include <QColor>
#include <QPointer>
#include <QToolButton>

class QVBoxLayout;

namespace zorva {
class ZorvaDialog;
}

namespace mushafcore {

class TafsirCtrl;

struct TafsirChooserStyle {
    QColor primary;
    QColor background;
    QColor text;
    QColor deleteIcon;
    static TafsirChooserStyle defaults(const QWidget* context, bool isDark);
};

class ChangeTafsirDialog : public QToolButton {
    Q_OBJECT
public:
    ChangeTafsirDialog(TafsirCtrl& tafsir, bool isDark, QString languageCode, QWidget* parent = nullptr);
    // Opens the dialog over the window; null when it cannot open.
    zorva::ZorvaDialog* openDialog();

private:
    void refresh();
    QPointer<TafsirCtrl> m_tafsir;
    bool m_isDark;
    QString m_languageCode;
};

// The dialog's body: section titles and one row per listed entry.
class DailogBuild : public QWidget {
    Q_OBJECT
public:
    DailogBuild(TafsirCtrl& tafsir, bool isDark, QString languageCode, QWidget* parent = nullptr);
    // What the dialog lists: each block keeps the present and the offered entries.
    static std::vector<TafsirSectionBlock> listedBlocks(const TafsirCtrl& tafsir);
    static QString quranEncCredit(const TafsirCtrl& tafsir, const QString& languageCode);

signals:
    void chosen();

private:
    void rebuild();
    QWidget* row(int position);
    QPointer<TafsirCtrl> m_tafsir;
    bool m_isDark;
    QString m_languageCode;
    TafsirChooserStyle m_style;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
};

} // namespace mushafcore
