#pragma once
// The traits of one set merged for one interface language: the Arabic base
// file, and outside Arabic that language's overlay, then the English one. Raw
// files are read once and kept for the life of the process; merged lists are
// built again at every load.

#include "features/library/akhlaq/akhlaq_models.h"

#include <QCoroTask>
#include <QHash>

#include <map>
#include <optional>

namespace zorva {

class ContentRoot;

class AkhlaqService {
public:
    AkhlaqService() = default;
    AkhlaqService(const AkhlaqService&) = delete;
    AkhlaqService& operator=(const AkhlaqService&) = delete;

    static AkhlaqService& instance();

    // The set's traits in file order. A missing or undecodable base is an empty
    // set (kept as such); a base that decodes to another shape throws
    // AkhlaqFormatError and is read again next time. An overlay that is missing,
    // undecodable or of another shape is left out.
    QCoro::Task<QList<AkhlaqTrait>> load(const ContentRoot& root, QString lang,
                                         ProphetTraitSet set = ProphetTraitSet::akhlaq);

    // How many files were read so far (a cache hit reads none).
    int filesRead() const { return m_reads; }

private:
    QCoro::Task<QList<AkhlaqTrait>> loadBase(const ContentRoot& root, ProphetTraitSet set);
    QCoro::Task<std::optional<Json>> overlay(const ContentRoot& root, ProphetTraitSet set, QString lang);

    std::map<ProphetTraitSet, QList<AkhlaqTrait>> m_base;
    QHash<QString, std::optional<Json>> m_overlays; // by content id; nothing: a remembered absence
    int m_reads = 0;
};

// The trait with its entries of the two overlays (either may be null).
AkhlaqTrait mergeAkhlaqTrait(const AkhlaqTrait& trait, const Json* first, const Json* second);

} // namespace zorva
