#pragma once
// The two sets of traits of the Prophet (his character and manners, and his
// physical description) as their content files give them: trait records with
// their evidence, episodes, sayings and benefits.

#include "utils/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace zorva {

// In their fixed order; each names its files ("library/<stem>.json") and its hub's route.
enum class ProphetTraitSet { akhlaq, khalq };
inline constexpr std::array<ProphetTraitSet, 2> kProphetTraitSets{ProphetTraitSet::akhlaq, ProphetTraitSet::khalq};
QString stemOf(ProphetTraitSet set);

// A trait file whose JSON decodes but has another shape than its format.
class AkhlaqFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AkhlaqEvidence {
    QString text;
    QString ref;
    QString narrator;
    QString tr;
    // Throws AkhlaqFormatError for a value of the wrong JSON type.
    static AkhlaqEvidence fromJson(const Json& json);
    bool operator==(const AkhlaqEvidence&) const = default;
};

struct AkhlaqSeerah {
    QString text;
    QStringList points;
    static AkhlaqSeerah fromJson(const Json& json);
    bool operator==(const AkhlaqSeerah&) const = default;
};

struct AkhlaqQuote {
    QString text;
    QString source;
    static AkhlaqQuote fromJson(const Json& json);
    bool operator==(const AkhlaqQuote&) const = default;
};

struct AkhlaqTrait {
    QString id;
    QString name;
    QString lang;
    QString istilah;
    QList<AkhlaqEvidence> daleelAyat;
    QList<AkhlaqEvidence> daleelAhadith;
    QList<AkhlaqSeerah> seerah;
    QList<AkhlaqQuote> aqwal;
    QStringList fawaid;
    static AkhlaqTrait fromJson(const Json& json);
    bool operator==(const AkhlaqTrait&) const = default;
};

namespace akhlaq_json {
// A text field: missing or null is empty; any other non-string is a format error.
QString text(const Json& object, const char* key);
// A list field: missing or null is empty; a non-array is a format error.
const Json& list(const Json& object, const char* key);
// The value itself must be an object.
const Json& object(const Json& value, const char* what);
} // namespace akhlaq_json

} // namespace zorva
