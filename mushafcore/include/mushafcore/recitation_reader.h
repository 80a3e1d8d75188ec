#pragma once
// What recitation needs of the reader: the Quran model, the pages of the print
// on screen, the page shown, and the three ways recitation shows itself there
// (the reciting tint, the highlighted ayah, the page turned to the recited one).
// The reader controller is behind it in the application; tests give a small one.

#include "mushafcore/reader_value.h"
#include "mushafcore/quran_models.h"

#include <QCoroTask>

#include <vector>

namespace mushafcore {

class QuranCtrl;

class RecitationReader {
public:
    virtual ~RecitationReader() = default;

    // 114 surahs in number order once loaded.
    virtual const std::vector<SurahModel>& surahs() const = 0;
    // List i holds page i + 1 in reading order.
    virtual const std::vector<std::vector<AyahModel>>& pages() const = 0;
    // 1-based, observable.
    virtual ReaderValue<int>& currentPage() = 0;

    virtual void setReciting(bool on) = 0;
    virtual void selectAyah(int uq, bool forceAddition) = 0;
    // 1-based; the reader decides between a short animation and a jump.
    virtual void turnTo(int page) = 0;
    // Keeps the reader's chrome shown while recitation starts.
    virtual void showControls() = 0;
    // 1-based page under the page view; in a spread, the page its position maps to.
    virtual int shownPage() { return currentPage().get(); }
    // The page-view leaf of a 0-based page: both pages of a spread share one.
    virtual int leafIndexOf(int pageIndex) const { return pageIndex; }
    // Loads the Quran data when it is not loaded yet; whether the surahs are there.
    virtual QCoro::Task<bool> ensureQuranLoaded();
};

// The reader controller of the process seen as a RecitationReader.
class QuranCtrlRecitationReader final : public RecitationReader {
public:
    // Also tells the reader whether the recitation plays: a tap on the page then
    // keeps the recited ayah's highlight and only shows or hides the chrome.
    explicit QuranCtrlRecitationReader(QuranCtrl& ctrl);

    const std::vector<SurahModel>& surahs() const override;
    const std::vector<std::vector<AyahModel>>& pages() const override;
    ReaderValue<int>& currentPage() override;
    void setReciting(bool on) override;
    void selectAyah(int uq, bool forceAddition) override;
    void turnTo(int page) override;
    void showControls() override;
    int shownPage() override;
    int leafIndexOf(int pageIndex) const override;
    QCoro::Task<bool> ensureQuranLoaded() override;

private:
    QuranCtrl& m_ctrl;
};

} // namespace mushafcore
