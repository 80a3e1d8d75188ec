#pragma once
// A top-level window that keeps the short notices shown over it, for screens
// whose outcome is a notice at the foot of the window.

#include "widgets/notice_host.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <utility>

namespace zorva::test {

class NoticeWindow : public QWidget, public NoticeHost {
public:
    QStringList notices;
    // Those of `notices` that were shown with a close icon.
    QStringList closableNotices;
    void showNotice(const QString& text) override { notices << text; }
    void showIconNotice(const QString& icon, const QColor& tint, const QString& text) override
    {
        notices << text;
        iconNotices.append({icon, tint});
    }
    // The icons of the notices shown with one, with their tints.
    QList<std::pair<QString, QColor>> iconNotices;
    void showClosableNotice(const QString& text) override
    {
        notices << text;
        closableNotices << text;
    }
    void showActionNotice(const QString& text, NoticeAction action) override
    {
        notices << text;
        actions.append({text, std::move(action)});
    }
    void hideCurrentNotice() override {}
    // The notices shown with a button, with their buttons.
    QList<std::pair<QString, NoticeAction>> actions;
};

} // namespace zorva::test
