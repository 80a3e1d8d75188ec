#pragma once
// What the reader controller's components (selection, search, tasmee and word
// overlays) need of the controller itself: its model, its current page, its
// listeners and its closed flag. The controller implements it; tests fake it.

#include "mushafcore/page_blocks.h"
#include "mushafcore/quran_models.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace mushafcore {

class QuranRepository;

class ReaderCore {
public:
    virtual ~ReaderCore() = default;

    // After the controller was closed its operations do nothing.
    virtual bool isClosed() const = 0;
    // 1-based.
    virtual int currentPage() const = 0;
    // Every listener, or only those registered under one of the channels.
    virtual void update() = 0;
    virtual void update(const QStringList& channels) = 0;

    virtual const std::vector<SurahModel>& surahs() const = 0;
    // All 6,236 ayahs in text order (empty until loaded).
    virtual const std::vector<AyahModel>& allAyahs() const = 0;
    // The same list, kept as it is for as long as the answer is held, a model
    // loaded anew meanwhile or not (never null).
    virtual std::shared_ptr<const std::vector<AyahModel>> heldAyahs() const = 0;
    // The empty ayah when no ayah has the number.
    virtual AyahModel getAyahByUq(int uniqueNumber) const = 0;
    virtual QuranRepository& repository() = 0;
    // A page's render blocks from the block cache, built now and cached when
    // missing; empty when there is no page renderer.
    virtual std::vector<QpcV4RenderBlock> pageBlocksNow(int page) = 0;
};

} // namespace mushafcore
