#pragma once
// The texts a user sees under a root: those of the widgets of a name that are
// shown in the window, plain or with Quran quotations.

#include "widgets/quran_quoted_text.h"
#include "widgets/zorva_text.h"

#include <QStringList>
#include <QWidget>

namespace zorva::test {

inline QStringList shownTextsIn(const QWidget* root, const char* name, const QWidget* window)
{
    QStringList out;
    for (const QWidget* widget : root->findChildren<QWidget*>(QLatin1String(name))) {
        if (!widget->isVisibleTo(window))
            continue;
        if (const auto* text = qobject_cast<const ZorvaText*>(widget))
            out << text->text();
        else if (const auto* quoted = qobject_cast<const QuranQuotedText*>(widget))
            out << quoted->props().text;
    }
    return out;
}

} // namespace zorva::test
