#pragma once
// One link of the root chain: an application-lifetime component that draws
// nothing of its own and shows the next link, which fills it completely.

#include <QWidget>

namespace zorva {

class RootChainLink : public QWidget {
    Q_OBJECT
public:
    explicit RootChainLink(QWidget* parent = nullptr);

    // Takes ownership of the next link (or the home screen) and shows it.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

private:
    QWidget* m_child = nullptr;
};

} // namespace zorva
