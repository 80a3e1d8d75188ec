#pragma once
// The two fiqh guides the program carries, for men and for women: each an
// ordered table of topics with their titles, icons and the number of their
// sections, points and sources. The texts of summaries, sections, points and
// sources are not carried: they come from content (see fiqh_service.h).

#include <QList>
#include <QString>

#include <memory>

namespace zorva {

enum class FiqhAudience { men, women };

struct FiqhText {
    QString ar;
    // English, or after localisation to another language that language's text.
    QString en;
    // The Arabic side for exactly "ar", else the other side.
    const QString& resolve(const QString& languageCode) const { return languageCode == u"ar" ? ar : en; }
    bool operator==(const FiqhText&) const = default;
};

struct FiqhSection {
    FiqhText title;
    QString icon;
    QList<FiqhText> points;
    bool operator==(const FiqhSection&) const = default;
};

struct FiqhSource {
    FiqhText title;
    bool operator==(const FiqhSource&) const = default;
};

struct FiqhTopic {
    FiqhText title;
    QString icon;
    FiqhText summary;
    QList<FiqhSection> sections;
    QList<FiqhSource> sources;
    bool isReady() const { return !sections.isEmpty(); }
    bool operator==(const FiqhTopic&) const = default;
};

using FiqhTopicList = std::shared_ptr<const QList<FiqhTopic>>;

// Built on first use and shared by every reader; never changed.
const FiqhTopicList& menFiqhTopics();
const FiqhTopicList& womenFiqhTopics();
// The topics' ids in table order: they name the topics in content files.
const QList<QString>& menFiqhTopicIds();
const QList<QString>& womenFiqhTopicIds();

} // namespace zorva
