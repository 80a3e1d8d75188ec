#include "quran/presentation/widgets/display_modes/dual_page_view.h"

#include "quran/presentation/widgets/display_modes/mushaf_page_curl.h"

#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "quran/presentation/widgets/display_modes/mushaf_book.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace mushafcore {

std::optional<DeskPaper> DualPageView::lampPaper(bool isDark, bool fillsWindow)
{
    if (isDark && !fillsWindow)
        return DeskPaper::lamp();
    return std::nullopt;
}

ReaderViewArgs DualPageView::pageArgs(const ReaderViewArgs& args, bool fillsWindow)
{
    ReaderViewArgs out = args;
    if (const std::optional<DeskPaper> paper = lampPaper(args.isDark, fillsWindow)) {
        out.isDark = false;
        out.textColor = paper->ink;
        out.ayahNumberColor = paper->accent;
    }
    return out;
}

DualPageView::DualPageView(const ReaderViewArgs& args, bool fillsWindow, QWidget* parent)
    : ReaderPagedView(args, parent), m_fillsWindow(fillsWindow)
{
    PatchedPreloadPageView::Options options;
    if (QuranCtrl* ctrl = args.ctrl) {
        const std::shared_ptr<IPageController> shared = ctrl->quranPagesController();
        if (shared->attached() && shared->viewportFraction() == 0.5) {
            options.controller = attachableController(*ctrl, shared);
        } else {
            const int index = std::clamp(ctrl->state().currentPage.get() - 1, 0, PatchedPreloadPageView::kItemCount - 1);
            auto made = std::make_shared<ViewPageController>(index - index % 2, 0.5);
            ctrl->setQuranPagesController(made);
            // The replaced controller goes after the frame; a failure to let it go changes nothing.
            QTimer::singleShot(0, ctrl, [shared] {
                try {
                    shared->dispose();
                } catch (...) {
                }
            });
            options.controller = made;
        }
    } else {
        options.controller = std::make_shared<ViewPageController>(0, 0.5);
    }
    options.physics = PagePhysics::spread;
    options.pageSnapping = false;
    options.preloadPages = 2;
    options.scrollDirection = Qt::Horizontal;
    QPointer<DualPageView> self(this);
    options.onPageChanged = [self](int index) {
        QTimer::singleShot(0, self, [self, index] {
            // Only the right-hand page that opens a spread moves the reader.
            if (!self || index % 2 != 0 || !self->m_args.onPageChanged)
                return;
            self->m_args.onPageChanged(index);
        });
    };
    // At night the lamp lights the pages on the desk: light paper with dark ink. Filling
    // the window, with no desk and no lamp, they are the night page.
    const ReaderViewArgs itemArgs = pageArgs(args, fillsWindow);
    auto build = [itemArgs, fillsWindow](int index) -> QWidget* {
        auto* page = new PageViewBuild(itemArgs, index, true);
        // The book keeps its heads and page numbers clear of the bars, as the single page does.
        auto* leaf = new MushafBookLeaf(index, fillsWindow, itemArgs.isDark, itemArgs.languageCode, page, nullptr,
                                        itemArgs.chrome);
        leaf->setObjectName(QStringLiteral("dual_page_%1").arg(index));
        leaf->setAccessibleName(QString::number(index + 1));
        return leaf;
    };
    options.itemBuilder = build;
    adopt(PatchedPreloadPageView::builder(std::move(options), this));
    wrapInCurl(args.ctrl && args.ctrl->state().pageCurl.get(), 2, build,
               [this, fillsWindow, chrome = args.chrome](QSizeF size) {
                   return MushafPageCurl::spreadBookRect(size, fillsWindow, devicePixelRatioF(), chrome);
               });
}

} // namespace mushafcore
