#pragma once
// The hadith verifier's latest queries for one profile: the "recent" list of its
// tool-data section "hadithCheck", newest first, at most 12, read afresh every time.
// Every change is one update of the section, which keeps its other keys.

#include <QCoroTask>
#include <QStringList>

namespace zorva {

class ProfileToolData;

class HadithCheckHistory {
public:
    static constexpr int kMaxItems = 12;
    static inline const QString kSection = QStringLiteral("hadithCheck");

    HadithCheckHistory(ProfileToolData& profiles, QString profileId);

    const QString& profileId() const { return m_profileId; }
    QCoro::Task<QStringList> load();
    // The query, trimmed, moves to the front (a stored one equal to it, ignoring case
    // and surrounding spaces, goes); the new list.
    QCoro::Task<QStringList> add(QString query);
    QCoro::Task<> clear();

private:
    ProfileToolData& m_profiles;
    QString m_profileId;
};

} // namespace zorva
