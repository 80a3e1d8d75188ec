#pragma once
// The fatwa directory's screen: what it is, a question run through a site's own
// search page, the official websites, and the Ifta body's website for asking.
// Every address opens in the system browser.

#include "features/fatwa/fatwa_sources.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace zorva {

class ContentRoot;
class ZorvaBodySlot;

class FatwaScreen : public QWidget {
    Q_OBJECT
public:
    explicit FatwaScreen(const ContentRoot* root, QWidget* parent = nullptr);

    const std::optional<FatwaDirectory>& directory() const { return m_directory; }
    bool failed() const { return !m_loading && !m_directory; }
    QLineEdit* queryField() const { return m_query; }
    QCoro::Task<> load();
    QCoro::Task<> search(FatwaSource source);

private:
    void rebuild();
    QWidget* body();
    QCoro::Task<> open(QUrl address);

    const ContentRoot* m_root;
    std::optional<FatwaDirectory> m_directory;
    bool m_loading = true;
    int m_generation = 0;
    QLineEdit* m_query = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

// The route "fatwa".
QCoro::Task<> openFatwa(QWidget* context);

} // namespace zorva
