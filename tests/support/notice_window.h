#pragma once
// A top-level window that keeps the short notices shown over it, for screens
// whose outcome is a notice at the foot of the window.

#include "widgets/notice_host.h"

#include <QStringList>
#include <QWidget>

namespace zorva::test {

class NoticeWindow : public QWidget, public NoticeHost {
public:
    QStringList notices;
    // Those of `notices` that were shown with a close icon.
    QStringList closableNotices;
    void showNotice(const QString& text) override { notices << text; }
    void showClosableNotice(const QString& text) override
    {
        notices << text;
        closableNotices << text;
    }
    void hideCurrentNotice() override {}
};

} // namespace zorva::test
