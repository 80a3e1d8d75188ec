/*
 * Builds a horizontal, snapping pager in which each item is a scroll area around one page. The
 * constructor gathers the options, and adopt() takes the pager made from them. Page turns come
 * back through onPageChanged.
 */
#include "quran/presentation/widgets/display_modes/single_scrollable_page.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace mushafcore {

SingleScrollablePage::SingleScrollablePage(const ReaderViewArgs& args, QWidget* parent) : ReaderPagedView(args, parent)
{
    PatchedPreloadPageView::Options options;
    if (args.ctrl)
        options.controller = attachableController(*args.ctrl, args.ctrl->getPageController());
    options.physics = PagePhysics::clamping;
    options.pageSnapping = true;
    options.preloadPages = 2;
    options.scrollDirection = Qt::Horizontal;
    QPointer<SingleScrollablePage> self(this);
    options.onPageChanged = [self](int index) {
        // Handled after the frame, while the view is still there.
        QTimer::singleShot(0, self, [self, index] {
            if (self && self->m_args.onPageChanged)
                self->m_args.onPageChanged(index);
        });
    };
    // The builder runs after the constructor has returned, when the reference `args` may be gone,
    // so it captures its own copy.
    const ReaderViewArgs itemArgs = args;
    options.itemBuilder = [itemArgs](int index) -> QWidget* {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("scrollable_page_%1").arg(index));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The page sets a height-for-width policy, so a resizable scroll area can give it the
        // viewport's width and scroll down a taller landscape column.
        scroll->setWidgetResizable(true);
        scroll->setWidget(new PageViewBuild(itemArgs, index, false));
        return scroll;
    };
    adopt(PatchedPreloadPageView::builder(std::move(options), this));
}

} // namespace mushafcore
