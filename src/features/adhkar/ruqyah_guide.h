#pragma once
// The Shar'i ruqyah as numbered steps: points with their sources, the dhikrs of
// the "islamic_ruqyah" set to recite and links to related sets, chosen for the
// user or for someone else, with or without the steps against sorcery.

#include "features/adhkar/adhkar_deck.h"
#include "features/adhkar/adhkar_set.h"
#include "features/content_status/loading_page.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <stdexcept>

class QVBoxLayout;

namespace zorva {

class ContentRoot;
class ZorvaSegmented;
class ZorvaChoiceChip;
class ZorvaButton;

enum class RuqyahFor { self, other };

struct RuqyahPoint {
    QString text;
    QString source;
    QString refTitle;
    std::optional<RuqyahFor> only;
    bool operator==(const RuqyahPoint&) const = default;
};

struct RuqyahItem {
    Dhikr item;
    std::optional<RuqyahFor> only;
    bool operator==(const RuqyahItem&) const = default;
};

struct RuqyahStep {
    QString title;
    QList<RuqyahPoint> points;
    QList<RuqyahItem> items;
    QStringList links;
    bool sihr = false;

    QList<Dhikr> itemsFor(RuqyahFor forWhom) const;
    QList<RuqyahPoint> pointsFor(RuqyahFor forWhom) const;
};

class RuqyahLoadException : public std::runtime_error {
public:
    explicit RuqyahLoadException(const QString& message)
        : std::runtime_error(("RuqyahLoadException: " + message).toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

struct RuqyahGuide {
    QList<RuqyahStep> steps;

    // Throws RuqyahLoadException.
    static QCoro::Task<RuqyahGuide> load(const ContentRoot& root, QString language);
    // A list key that holds something other than a list throws RuqyahLoadException.
    static RuqyahGuide fromMaps(const QList<Dhikr>& items, const Json& base, const std::optional<Json>& overlay);
    // The dhikrs to recite, step by step, the sorcery steps only when asked.
    QList<Dhikr> sequence(RuqyahFor forWhom, bool sihr) const;
};

class RuqyahScreen : public LoadingPage {
    Q_OBJECT
public:
    explicit RuqyahScreen(const ContentRoot& root, OpenAdhkarDeck openDeck = {}, QWidget* parent = nullptr);

    RuqyahFor forWhom() const { return m_forWhom; }
    bool sihr() const { return m_sihr; }
    void setForWhom(RuqyahFor forWhom);
    void setSihr(bool sihr);

    ZorvaSegmented* personChoice() const { return m_person; }
    ZorvaChoiceChip* sihrChip() const { return m_sihrChip; }
    ZorvaButton* beginButton() const { return m_begin; }
    // The step cards shown now, in order.
    QList<QWidget*> stepCards() const { return m_stepCards; }

signals:
    void loaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    QCoro::Task<> run(QString language, int generation);
    void showGuide();
    void rebuildSteps();
    void recite(bool playAll, int start);

    const ContentRoot& m_root;
    OpenAdhkarDeck m_openDeck;
    QString m_language;
    int m_generation = 0;
    std::optional<RuqyahGuide> m_guide;
    RuqyahFor m_forWhom = RuqyahFor::self;
    bool m_sihr = false;
    QVBoxLayout* m_steps = nullptr;
    ZorvaSegmented* m_person = nullptr;
    ZorvaChoiceChip* m_sihrChip = nullptr;
    ZorvaButton* m_begin = nullptr;
    QList<QWidget*> m_stepCards;
};

// Pushes the ruqyah guide ("ruqyah"); completes when it closes.
QCoro::Task<> openRuqyah(QWidget* context);

} // namespace zorva
