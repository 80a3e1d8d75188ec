/*
 * Builds a small nested layout, clears it in each of the ways offered, and looks at the widgets
 * twice: right after the call and again once deferred deletions have been delivered. A second test
 * covers the default, where nested layouts are dropped without being emptied.
 */
#include "base_ui/clear_layout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zorva {
namespace {

// A shown column holding one label, a stretch and a row whose own row holds
// another label: the shapes the screens rebuild.
struct ClearLayoutColumn {
    QWidget host;
    QVBoxLayout* column = new QVBoxLayout(&host);
    // QPointer turns null when its object is destroyed, which lets the tests ask whether a widget
    // or layout is gone without touching freed memory.
    QPointer<QLabel> top = new QLabel(QStringLiteral("top"));
    QPointer<QLabel> deep = new QLabel(QStringLiteral("deep"));
    QPointer<QHBoxLayout> row = new QHBoxLayout;

    ClearLayoutColumn()
    {
        column->addWidget(top);
        column->addStretch(1);
        column->addLayout(row);
        auto* inner = new QHBoxLayout;
        row->addLayout(inner);
        inner->addWidget(deep);
        host.show();
    }
};

// The tests do not go back to an event loop, so what deleteLater posted is delivered by hand.
void flushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(ClearLayout, EachWayOfRemovingWidgetsKeepsItsPromise)
{
    struct Case {
        LayoutWidgets widgets;
        bool goneAtOnce;
        bool hiddenAtOnce;
    };
    for (const Case c : {Case{LayoutWidgets::deleteNow, true, true}, Case{LayoutWidgets::deleteLater, false, false},
                         Case{LayoutWidgets::hideThenDeleteLater, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.widgets));
        ClearLayoutColumn layout;
        clearLayout(layout.column, c.widgets, NestedLayouts::emptied);
        EXPECT_EQ(layout.column->count(), 0);
        EXPECT_TRUE(layout.row.isNull());
        EXPECT_EQ(layout.top.isNull(), c.goneAtOnce);
        EXPECT_EQ(layout.deep.isNull(), c.goneAtOnce);
        // The labels can be dereferenced only while they exist; after deleteNow both pointers are
        // null.
        if (!c.goneAtOnce) {
            EXPECT_EQ(layout.top->isHidden(), c.hiddenAtOnce);
            EXPECT_EQ(layout.deep->isHidden(), c.hiddenAtOnce);
        }
        flushDeferredDeletes();
        EXPECT_TRUE(layout.top.isNull());
        EXPECT_TRUE(layout.deep.isNull());
    }
}

TEST(ClearLayout, ADroppedNestedLayoutLeavesItsWidgetsWithTheirParent)
{
    ClearLayoutColumn layout;
    clearLayout(layout.column, LayoutWidgets::deleteNow);
    EXPECT_EQ(layout.column->count(), 0);
    EXPECT_TRUE(layout.row.isNull());
    EXPECT_TRUE(layout.top.isNull());
    ASSERT_FALSE(layout.deep.isNull());
    // Adding the label to the inner row made the host its parent, so it outlives both rows and
    // goes with the host.
    EXPECT_EQ(layout.deep->parentWidget(), &layout.host);
    flushDeferredDeletes();
    EXPECT_FALSE(layout.deep.isNull());
}

} // namespace
} // namespace zorva
