#pragma once
// Ways into the screens that more than one flow takes: a home feature through
// its category, and the shown button of a name.

#include "flows/flow_support.h"

#include "app/home/category_window.h"
#include "app/home/home_shell.h"
#include "app/home/service_card.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_navigator.h"

#include <QAbstractButton>
#include <QTest>

namespace flow {

// The page a home feature opens, through its category.
template <typename T>
T* openFromHome(const QString& id)
{
    zorva::ServiceCard* holder = nullptr;
    int index = -1;
    for (zorva::ServiceCard* card : home()->serviceCards())
        for (int i = 0; i < int(card->features().size()); ++i)
            if (card->features()[size_t(i)].id == id && !holder) {
                holder = card;
                index = i;
            }
    check(holder != nullptr, QStringLiteral("a home category holds ") + id);
    if (!holder)
        return nullptr;
    QTest::mouseClick(holder->tapArea(), Qt::LeftButton);
    if (holder->features().size() > 1) {
        auto* category = waitShown<zorva::CategoryWindow>(QStringLiteral("the category window of ") + id);
        if (!category)
            return nullptr;
        QTest::mouseClick(category->tiles().at(index)->tapArea(), Qt::LeftButton);
    }
    zorva::ZorvaNavigator* navigator = homeNavigator();
    T* top = nullptr;
    waitFor([&] { return (top = navigator ? qobject_cast<T*>(navigator->top()) : nullptr) != nullptr; });
    return top;
}

// The shown button of that name under `root`; a redraw leaves the old one hidden for a moment.
inline QAbstractButton* shownButton(QWidget* root, const QString& name)
{
    QAbstractButton* found = nullptr;
    waitFor([&] {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>(name))
            if (b->isVisible() && b->isEnabled())
                return (found = b) != nullptr;
        return false;
    });
    return found;
}

} // namespace flow
