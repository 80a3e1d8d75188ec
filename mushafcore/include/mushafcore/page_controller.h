#pragma once
// The paged list's controller as the reader controller drives it. The reader's
// page views implement it; the reader holds one shared controller at a time and
// replaces it when the view changes. A position is a view attached to it.

#include <QCoroTask>
#include <QEasingCurve>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace mushafcore {

class IPageController {
public:
    virtual ~IPageController() = default;

    virtual int initialPage() const = 0;
    // 1 for one page per viewport, 0.5 for a two-page spread.
    virtual double viewportFraction() const = 0;
    // How many views are attached; the controller counts as attached with exactly one.
    virtual int positionCount() const = 0;
    // The attached view's fractional page position, when it has one yet.
    virtual std::optional<double> page() const = 0;
    virtual bool isScrolling() const = 0;
    virtual void jumpToPage(int index) = 0;
    virtual QCoro::Task<> animateToPage(int index, QEasingCurve curve, std::chrono::milliseconds duration) = 0;
    // Releases listeners; harmless when repeated.
    virtual void dispose() = 0;

    bool attached() const { return positionCount() == 1; }
};

// Makes a controller for a view still to attach (keep-page is always on).
using PageControllerFactory = std::function<std::shared_ptr<IPageController>(int initialPage, double viewportFraction)>;

// What the reader holds while no view exists: it remembers where a view should open.
class DetachedPageController final : public IPageController {
public:
    DetachedPageController(int initialPage, double viewportFraction)
        : m_initialPage(initialPage), m_fraction(viewportFraction) {}
    int initialPage() const override { return m_initialPage; }
    double viewportFraction() const override { return m_fraction; }
    int positionCount() const override { return 0; }
    std::optional<double> page() const override { return std::nullopt; }
    bool isScrolling() const override { return false; }
    void jumpToPage(int) override {}
    QCoro::Task<> animateToPage(int, QEasingCurve, std::chrono::milliseconds) override { co_return; }
    void dispose() override {}

private:
    int m_initialPage;
    double m_fraction;
};

} // namespace mushafcore
