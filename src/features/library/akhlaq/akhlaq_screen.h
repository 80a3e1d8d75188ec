#pragma once
// A trait set on screen: the hub (its introduction, a search over the traits'
// names and a grid of their tiles) and one trait in cards (definition,
// evidence, episodes, sayings, benefits), each with the copy buttons that copy
// its texts with their references.

#include "features/content_status/loading_page.h"
#include "features/library/akhlaq/akhlaq_service.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QVBoxLayout;

namespace zorva {

class AppLocalizations;
class ContentRoot;
class ZorvaBodySlot;

// The texts a set shows.
struct ProphetTraitSetChrome {
    static QString title(ProphetTraitSet set, const AppLocalizations& t);
    static QString intro(ProphetTraitSet set, const AppLocalizations& t);
    static QString loadError(ProphetTraitSet set, const AppLocalizations& t);
    static QString searchHint(ProphetTraitSet set, const AppLocalizations& t);
    static QString istilahLabel(ProphetTraitSet set, const AppLocalizations& t);
};

class AkhlaqHubScreen : public LoadingPage {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kTileWidth = 220;
    static constexpr int kTileHeight = 84;
    static constexpr int kTileGap = 8;

    AkhlaqHubScreen(ProphetTraitSet set, const ContentRoot* root, AkhlaqService& service = AkhlaqService::instance(),
                    QWidget* parent = nullptr);

    ProphetTraitSet set() const { return m_set; }
    bool isReady() const { return m_traits.has_value(); }
    bool failed() const { return m_failed; }
    QLineEdit* searchField() const { return m_field; }
    // The traits whose tiles show, in order.
    const QList<AkhlaqTrait>& shown() const { return m_shown; }
    QWidget* noResults() const { return m_noResults; }
    void openTrait(const AkhlaqTrait& trait);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> load();
    void rebuild();
    void refreshGrid();

    ProphetTraitSet m_set;
    const ContentRoot* m_root;
    AkhlaqService& m_service;
    QString m_language;
    std::optional<QList<AkhlaqTrait>> m_traits;
    bool m_failed = false;
    QString m_query;
    QList<AkhlaqTrait> m_shown;
    QLineEdit* m_field = nullptr;
    QWidget* m_grid = nullptr;
    QWidget* m_noResults = nullptr;
    QVBoxLayout* m_results = nullptr;
};

class AkhlaqTraitScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 24;
    static constexpr int kCardGap = 14;

    AkhlaqTraitScreen(AkhlaqTrait trait, ProphetTraitSet set, QWidget* parent = nullptr);

    const AkhlaqTrait& trait() const { return m_trait; }
    // The set's title, " · " and the trait's name: the reference under copied texts.
    QString referenceLine() const;
    // What the Definition, Episodes and Benefits cards copy (empty: no such card).
    QString definitionCopy() const;
    QString seerahCopy() const;
    QString fawaidCopy() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();

    AkhlaqTrait m_trait;
    ProphetTraitSet m_set;
    ZorvaBodySlot* m_bar = nullptr;
    ZorvaBodySlot* m_body = nullptr;
};

// Pushes the set's hub as the route "akhlaq" or "khalq".
QCoro::Task<> openProphetTraits(QWidget* context, ProphetTraitSet set);
// Pushes one trait on a route without a name.
QCoro::Task<> openAkhlaqTrait(QWidget* context, AkhlaqTrait trait, ProphetTraitSet set);

} // namespace zorva
