#pragma once
// The tajweed legend: every colour of the tajweed page fonts with its rule's
// name, linking to the app's lesson for the rule where there is one. It shows
// only while the reader draws with its page fonts.

#include "mushafcore/ui/tajweed_menu_style.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace mushafcore {

class QuranCtrl;

class TajweedMenuWidget : public QWidget {
    Q_OBJECT
public:
    // `ctrl` null: the reader's controller when one exists. The style is the
    // nearest TajweedMenuTheme above `parent`, else the defaults.
    TajweedMenuWidget(bool isDark, const QString& languageCode, QWidget* parent = nullptr, QuranCtrl* ctrl = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();

    bool m_dark;
    QString m_lang;
    QPointer<QuranCtrl> m_ctrl;
    // Taken from the nearest placement above `parent` when built.
    TajweedMenuStyle m_style;
    bool m_shown = false;
};

// Opens the legend over the window of `context`; a click outside closes it.
void openTajweedLegend(QWidget* context, bool isDark, const QString& languageCode, QuranCtrl* ctrl = nullptr);

} // namespace mushafcore
