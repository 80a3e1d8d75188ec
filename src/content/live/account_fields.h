#pragma once
// What a section of account sync is: how one tool-data section of a profile
// becomes a flat map of account keys to JSON scalars and back (`SectionBridge`),
// and the field codecs, value functions and merge functions bridges are made of.
// Each feature that syncs provides the bridge of its own section beside its
// store; the root registers them, in the account table's order, when it builds
// the syncs.
//
// The account keys and their value forms are shared with the account's other
// devices, so every form here is a wire format. Structured values travel as
// compact JSON text inside a string. "Nothing" is an empty optional; a Json null
// read from the account counts as nothing too.

#include "utils/json.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

struct AccountContext {
    // Library part key to its book id, from the saved catalogue.
    QHash<QString, QString> libraryParts;
};

class SectionBridge {
public:
    virtual ~SectionBridge() = default;
    virtual QString section() const = 0;
    virtual QStringList keys() const = 0;
    // The account values of the section; `base` is the whole base map.
    virtual Json encode(const Json& section, const Json& base, const AccountContext& context) const = 0;
    // The section's new value after taking the incoming account values.
    virtual Json decode(Json section, const Json& incoming, const AccountContext& context) const = 0;
    // The united value of a key met for the first time, or nothing to take the remote one.
    virtual std::optional<Json> unite(const QString& key, const Json& local, const Json& remote) const = 0;
};

namespace AccountFields {

// --- value functions ---
// A value of an object, or nothing when absent or the value is no object.
std::optional<Json> fieldAt(const Json& object, const std::string& key);
// `over`'s entries set into a copy of `under` (an object, or {} when it is none).
Json fieldOverlay(Json under, const Json& over);
void fieldErase(Json& section, const std::string& key);
// A number cut toward zero, or nothing when it is no number or past qint64.
std::optional<qint64> fieldWhole(const Json& value);
Json fieldTextValue(const Json& value); // its compact JSON text, as a JSON string
// For a string: nothing when empty or not JSON, else its decoding; null is nothing; anything else as it is.
std::optional<Json> decoded(const Json& value);
Json maps(const Json& value);  // the objects of a decoded list, else []
Json list(const Json& value);  // a decoded list, else []
Json map(const Json& value);   // a decoded object, else {}
// Numbers by value (3 equals 3.0); anything else by its compact JSON text.
bool sameAccountValue(const Json& a, const Json& b);
QString text(const Json& value); // compact JSON text

// --- merge functions ---
using ItemKeep = std::function<bool(const Json& item)>;
using ItemMerge = std::function<Json(const Json& local, const std::optional<Json>& base)>;
QString overlayItems(const Json& items, const Json& baseValue, const ItemKeep& keep = {},
                     const ItemMerge& merge = {});
std::optional<Json> uniteItems(const Json& local, const Json& remote, const std::string& id = "id");
std::optional<Json> uniteValues(const Json& local, const Json& remote, bool sorted = false);

// --- fields ---
struct Field {
    QString key;
    std::function<std::optional<Json>(const Json& section, const std::optional<Json>& base,
                                      const AccountContext& context)>
        read;
    std::function<void(Json& section, const Json& incoming, const AccountContext& context)> write;
    std::function<std::optional<Json>(const Json& local, const Json& remote)> unite;
};
using Unite = std::function<std::optional<Json>(const Json& local, const Json& remote)>;

Field boolField(const QString& key, const std::string& local);
Field intField(const QString& key, const std::string& local);
Field doubleField(const QString& key, const std::string& local);
Field stringField(const QString& key, const std::string& local, Unite unite = {});
Field jsonTextField(const QString& key, const std::string& local, Unite unite = {});
Field objectField(const QString& key, const std::string& local);
Field objectsField(const QString& key, const std::string& local);
Field itemsField(const QString& key, const std::string& local, ItemKeep keep = {}, ItemMerge merge = {});

class FieldBridge : public SectionBridge {
public:
    FieldBridge(QString section, std::vector<Field> fields);
    QString section() const override { return m_section; }
    QStringList keys() const override;
    Json encode(const Json& section, const Json& base, const AccountContext& context) const override;
    // Fields write in declaration order, whatever the order of the incoming map,
    // so two fields that store the same local key settle it the same way every time.
    Json decode(Json section, const Json& incoming, const AccountContext& context) const override;
    std::optional<Json> unite(const QString& key, const Json& local, const Json& remote) const override;
    const std::vector<Field>& fields() const { return m_fields; }

private:
    QString m_section;
    std::vector<Field> m_fields;
};

} // namespace AccountFields

// The sections account sync carries, in encoding order.
using AccountSections = std::vector<std::unique_ptr<SectionBridge>>;

} // namespace zorva
