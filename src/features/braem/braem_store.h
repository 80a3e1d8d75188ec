#pragma once
// The Braem children of the active profile, kept under "children" of its
// "braem" tool data, and the reward steps that a child's reading earns. Every
// operation works on a fresh read; a step writes only the child it changed and
// leaves the rest of the list, and of the section, as it was stored.

#include "features/braem/braem_child.h"

#include <QCoroTask>

#include <optional>
#include <stdexcept>

namespace zorva {

class ProfileManager;

// The stored "children" value is not a list: nothing is read from it and nothing is written over it.
class BraemDataError : public std::runtime_error {
public:
    BraemDataError();
};

class BraemStore {
public:
    static inline const QString kSection = QStringLiteral("braem");
    static inline const char* kChildrenKey = "children";

    // The children of the active profile, newest first; empty without a profile or a stored list.
    static QCoro::Task<std::vector<BraemChild>> list(ProfileManager& profiles);
    // Puts a new child at the head of the list; none without an active profile.
    static QCoro::Task<std::optional<BraemChild>> create(ProfileManager& profiles, QString name, BraemGender gender,
                                                         QString avatar, BraemTrack track, int dailyGoal);
    // Replaces what the form sets; progress stays, also across a change of track.
    static QCoro::Task<std::optional<BraemChild>> updateProfile(ProfileManager& profiles, QString id, QString name,
                                                                BraemGender gender, QString avatar, BraemTrack track,
                                                                int dailyGoal);
    static QCoro::Task<> remove(ProfileManager& profiles, QString id);
    static QCoro::Task<std::optional<BraemChild>> reviewJump(ProfileManager& profiles, QString id, bool toShortSurahs);

    // The first child with the id; none without an active profile or such a child.
    static QCoro::Task<std::optional<BraemChild>> get(ProfileManager& profiles, QString id);
    // None when no child has the id; a progress without reward, the child unchanged
    // and nothing written when the step does not apply.
    static QCoro::Task<std::optional<BraemProgress>> recordPage(ProfileManager& profiles, QString id, int page);
    static QCoro::Task<std::optional<BraemProgress>> recordSurah(ProfileManager& profiles, QString id, int surah);
};

} // namespace zorva
