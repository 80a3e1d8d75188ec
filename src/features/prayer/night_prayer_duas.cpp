/*
 * Arranges supplications from two adhkar sets under the places of the night prayer. A fixed table
 * gives the ids for each place; load fetches both sets, and sections looks the ids up in one
 * merged index. Places and ids therefore follow the table's order, whatever order the sets have.
 */
#include "features/prayer/night_prayer_duas.h"

#include "l10n/app_localizations.h"

#include <QHash>

namespace zorva {

QString nightDuaPlaceHeading(NightDuaPlace place, const AppLocalizations& l10n)
{
    switch (place) {
    case NightDuaPlace::opening: return l10n.nightDuaOpening();
    case NightDuaPlace::rukoo: return l10n.nightDuaRukoo();
    case NightDuaPlace::rising: return l10n.nightDuaRising();
    case NightDuaPlace::sujood: return l10n.nightDuaSujood();
    case NightDuaPlace::betweenSajdatayn: return l10n.nightDuaBetweenSajdatayn();
    case NightDuaPlace::qunut: return l10n.nightDuaQunut();
    case NightDuaPlace::afterWitr: return l10n.nightDuaAfterWitr();
    }
    return {};
}

// Rows are matched to places by position alone, so they must stay in the order of the enumerators.
// A row left out would shift the later ones and leave the last place empty, with no compile error.
const QStringList& nightDuaIds(NightDuaPlace place)
{
    static const std::array<QStringList, kNightDuaPlaces.size()> kIds{
        QStringList{QStringLiteral("np_istiftah_layl"), QStringLiteral("istiftah_subhanaka"),
                    QStringLiteral("np_tahajjud_hamd")},
        QStringList{QStringLiteral("rukoo"), QStringLiteral("np_subhanak_maghfirah"), QStringLiteral("rukoo_subbuh")},
        QStringList{QStringLiteral("raf_min_rukoo")},
        QStringList{QStringLiteral("sujood"), QStringLiteral("np_sujood_lak_sajadtu"), QStringLiteral("np_sujood_ridak"),
                    QStringLiteral("sujood_dua")},
        QStringList{QStringLiteral("bayna_sajdatayn"), QStringLiteral("bayna_sajdatayn_long")},
        QStringList{QStringLiteral("np_qunut_witr")},
        QStringList{QStringLiteral("np_baad_witr_subhan_malik")},
    };
    return kIds[size_t(place)];
}

namespace NightPrayerDuas {

// An id that neither set holds is skipped, and a dhikr whose id is not in the table does not
// appear.
QList<NightDuaSection> sections(const QList<Dhikr>& first, const QList<Dhikr>& second)
{
    QHash<QString, Dhikr> byId;
    // QHash::insert replaces an existing entry, so walking the second list last is what lets it
    // win.
    for (const QList<Dhikr>* list : {&first, &second})
        for (const Dhikr& dhikr : *list)
            byId.insert(dhikr.id, dhikr);
    QList<NightDuaSection> out;
    for (const NightDuaPlace place : kNightDuaPlaces) {
        NightDuaSection section{place, {}};
        for (const QString& id : nightDuaIds(place))
            if (const auto found = byId.constFind(id); found != byId.constEnd())
                section.duas.append(*found);
        // Keeps the promise that a section has at least one dua, so the screen draws no bare
        // heading.
        if (!section.duas.isEmpty())
            out.append(std::move(section));
    }
    return out;
}

QCoro::Task<QList<NightDuaSection>> load(const ContentRoot& root, QString languageCode)
{
    // Both reads start before either is awaited.
    QCoro::Task<QList<Dhikr>> prayer = AdhkarSets::load(root, kPrayerSet, languageCode);
    // A QCoro task runs as soon as it is called, up to its first suspension, so this read need not
    // wait for the one above.
    QCoro::Task<QList<Dhikr>> night = AdhkarSets::load(root, kNightSet, languageCode);
    const QList<Dhikr> first = co_await std::move(prayer);
    const QList<Dhikr> second = co_await std::move(night);
    co_return sections(first, second);
}

} // namespace NightPrayerDuas

} // namespace zorva
