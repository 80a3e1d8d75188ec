#pragma once
// The morning set the adhkar flow places as an installed pack: three dhikrs of
// neutral placeholder text, the first said three times.

#include "flows/flow_support.h"

#include "base/async.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "support/placed_pack.h"

#include <variant>

namespace flow::adhkar63 {

inline constexpr char kMorningSet[] = R"({"items": [
  {"id": "one", "text": "نص تجريبي أول", "repeat": 3, "label": "عنوان تجريبي", "source": "مصدر تجريبي"},
  {"id": "two", "text": "نص تجريبي ثان"},
  {"id": "three", "text": "نص تجريبي ثالث"}
]})";

inline constexpr char kMorningEnglish[] = R"({"items": {"one": {"label": "Placeholder title", "translation": "Placeholder translation"}}})";

// Installs a pack holding the morning set and waits until the registry finds it.
inline void placeMorningSet(zorva::ContentRoot& root)
{
    check(zorva::test::placeInstalledPack(root, u"library.adhkar"_qs, {u"library"_qs},
                                          {{u"library/adhkar_morning.json"_qs, QByteArray(kMorningSet)},
                                           {u"library/adhkar/adhkar_morning.en.json"_qs, QByteArray(kMorningEnglish)}}),
          u"the morning set's pack is in place"_qs);
    zorva::fireAndForget(root.registry().scan(), u"flow scan"_qs);
    check(waitFor([&root] {
              const std::optional<zorva::ContentRef> found = root.locate(u"library/adhkar_morning.json"_qs);
              return found && std::holds_alternative<zorva::FileContent>(*found);
          }),
          u"the registry finds the set"_qs);
}

} // namespace flow::adhkar63
