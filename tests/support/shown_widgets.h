#pragma once
// The shown widgets of a name under a root. A view that rebuilds hides its old
// widgets and deletes them later, so a lookup right after a rebuild finds both.

#include <QList>
#include <QWidget>

namespace zorva::test {

template <typename T>
QList<T*> shownAll(QWidget* root, const QString& name)
{
    QList<T*> found;
    for (T* widget : root->findChildren<T*>(name))
        if (widget->isVisible())
            found.append(widget);
    return found;
}

template <typename T>
T* shownOne(QWidget* root, const QString& name)
{
    const QList<T*> found = shownAll<T>(root, name);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace zorva::test
