#include "mushafcore/quran_auto_scroll_reader.h"

#include "mushafcore/auto_scroll_state.h"
#include "mushafcore/quran_ctrl.h"

#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace mushafcore {

const QuranGetters* QuranAutoScrollReader::quran() const { return m_ctrl.model().get(); }

void QuranAutoScrollReader::setShowControl(bool shown, bool notify)
{
    m_ctrl.isShowControl.set(shown);
    if (notify)
        m_ctrl.update({QStringLiteral("isShowControl")});
}

void QuranAutoScrollReader::setCurrentPage(int page) { m_ctrl.state().currentPage.set(page); }
void QuranAutoScrollReader::saveLastPage(int page) { m_ctrl.saveLastPage(page); }
void QuranAutoScrollReader::jumpToPage(int pageIndex) { m_ctrl.jumpToPage(pageIndex); }

void QuranAutoScrollReader::afterFrame(std::function<void()> callback)
{
    // The next turn of the event loop comes after the pending paint.
    QTimer::singleShot(0, &m_ctrl, std::move(callback));
}

void QuranAutoScrollReader::registerForReader(QuranCtrl& ctrl)
{
    QPointer<QuranCtrl> reader(&ctrl);
    AutoScrollCtrl::registerLazily([reader]() -> std::unique_ptr<AutoScrollCtrl> {
        if (!reader)
            throw std::logic_error("auto-scroll asked for after the reader closed");
        // The adapter lives as long as the controller that reads through it.
        auto* adapter = new QuranAutoScrollReader(*reader);
        auto made = std::make_unique<AutoScrollCtrl>(*adapter);
        QObject::connect(made.get(), &QObject::destroyed, [adapter] { delete adapter; });
        return made;
    });
    // Asking whether auto-scroll runs must not make the controller.
    ctrl.neighbours().autoScrollRunning = [] {
        return AutoScrollCtrl::hasInstance() && AutoScrollCtrl::instance().state().isRunning();
    };
    ctrl.neighbours().autoScrollStepPages = [](int pages) {
        return AutoScrollCtrl::hasInstance() && AutoScrollCtrl::instance().stepPages(pages);
    };
}

} // namespace mushafcore
