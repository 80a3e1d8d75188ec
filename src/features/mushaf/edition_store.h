#pragma once
// Each edition's reading place, bookmarks, reciter and khatmah, per profile, in
// the profile's "mushafEditions" tool data. Anything missing or malformed reads
// as its default; writes keep the keys of an entry they do not own.

#include "features/mushaf/mushaf_edition.h"
#include "utils/json_fwd.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zorva {

class ProfileManager;

struct EditionKhatmah {
    static constexpr int kDefaultTargetDays = 30;
    static constexpr int kMaxTargetDays = 365;

    int furthestPage = 0;
    int targetDays = kDefaultTargetDays;
    bool active = false;

    static EditionKhatmah fromJson(const Json& value);
    Json toJson() const;
    EditionKhatmah copyWith(std::optional<int> furthestPage = std::nullopt, std::optional<int> targetDays = std::nullopt,
                            std::optional<bool> active = std::nullopt) const;
    // 0..1; 0 for an edition without pages.
    double progress(int pageCount) const;
    bool operator==(const EditionKhatmah&) const = default;
};

struct EditionState {
    QList<int> bookmarks;
    EditionKhatmah khatmah;
    std::optional<int> lastPage;
    std::optional<QString> reciter;
    bool operator==(const EditionState&) const = default;
};

class EditionStore {
public:
    static inline const QString kSection = QStringLiteral("mushafEditions");

    static QCoro::Task<EditionState> read(ProfileManager& profiles, const MushafEdition& edition);
    // Stores "last" and advances an active khatmah; the khatmah after the change.
    static QCoro::Task<EditionKhatmah> recordPage(ProfileManager& profiles, const MushafEdition& edition, int page);
    // Whether the page is bookmarked now.
    static QCoro::Task<bool> toggleBookmark(ProfileManager& profiles, const MushafEdition& edition, int page);
    static QCoro::Task<> setReciter(ProfileManager& profiles, const MushafEdition& edition, QString reciterId);
    static QCoro::Task<EditionKhatmah> updateKhatmah(ProfileManager& profiles, const MushafEdition& edition,
                                                     std::function<EditionKhatmah(const EditionKhatmah&)> change);

    // The reading rules, on one entry.
    static EditionState stateOf(const Json& entry, int pageCount);
    static QList<int> bookmarksOf(const Json& entry, int pageCount);

private:
    // False with no active profile: nothing was written.
    static QCoro::Task<bool> update(ProfileManager& profiles, const MushafEdition& edition,
                                    std::function<void(Json& entry)> change);
};

} // namespace zorva
