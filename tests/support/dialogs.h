#pragma once
// Finding what the application shows in its dialogs: the top dialog over a
// window and the notice it holds.

#include "base_ui/zorva_dialog.h"
#include "widgets/zorva_notice.h"
#include "widgets/zorva_text.h"

#include <QPushButton>
#include <QTest>

namespace zorva::test {

// The application dialog on top over `window`, if any.
inline ZorvaDialog* topDialog(const QWidget* window)
{
    const QList<ZorvaDialog*> open = ZorvaDialog::openOver(window);
    return open.isEmpty() ? nullptr : open.last();
}

// Runs the event loop until a notice shows over `window`; null when none came.
inline ZorvaNotice* waitForNotice(const QWidget* window, int timeoutMs = 20000)
{
    ZorvaNotice* notice = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            if (ZorvaDialog* dialog = topDialog(window))
                notice = qobject_cast<ZorvaNotice*>(dialog->content());
            return notice != nullptr;
        },
        timeoutMs);
    return notice;
}

} // namespace zorva::test
