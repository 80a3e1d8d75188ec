#pragma once
// One widget per key of a list that changes a little at a time (computers heard,
// receivers reporting): the widgets of the keys that stay are kept, those of keys
// that left go, new keys get a widget of their own, and the layout holds them in
// the list's order. A screen then redraws what changed in place of building
// every widget again.

#include <QHash>
#include <QLayout>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zorva {

template <class W>
class KeyedWidgets {
public:
    explicit KeyedWidgets(QLayout* layout = nullptr) : m_layout(layout) {}
    void setLayout(QLayout* layout) { m_layout = layout; }

    // Makes the widgets follow `keys`; `make(i)` builds the widget of keys[i].
    void follow(const QStringList& keys, const std::function<W*(qsizetype index)>& make)
    {
        if (keys == m_order)
            return;
        const QSet<QString> kept(keys.cbegin(), keys.cend());
        for (auto it = m_widgets.begin(); it != m_widgets.end();) {
            if (kept.contains(it.key())) {
                ++it;
                continue;
            }
            it.value()->hide();
            it.value()->deleteLater();
            it = m_widgets.erase(it);
        }
        QStringList left;
        for (const QString& key : std::as_const(m_order))
            if (kept.contains(key))
                left << key;
        // Keys only added at the end keep the widgets where they are; any other
        // change lays them all out again.
        const bool appended = keys.mid(0, left.size()) == left;
        if (!appended)
            for (const QString& key : std::as_const(left))
                m_layout->removeWidget(m_widgets.value(key));
        for (qsizetype i = appended ? left.size() : 0; i < keys.size(); ++i) {
            W*& widget = m_widgets[keys[i]];
            if (!widget)
                widget = make(i);
            m_layout->addWidget(widget);
            widget->show();
        }
        m_order = keys;
    }

    W* at(qsizetype index) const { return m_widgets.value(m_order.at(index)); }
    qsizetype size() const { return m_order.size(); }
    QList<W*> inOrder() const
    {
        QList<W*> widgets;
        for (const QString& key : m_order)
            widgets << m_widgets.value(key);
        return widgets;
    }

private:
    QLayout* m_layout;
    QHash<QString, W*> m_widgets;
    QStringList m_order;
};

} // namespace zorva
