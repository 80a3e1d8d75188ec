#pragma once
// One tadabbur card on screen (its range, quoted Quran text, body by kind and the
// source line, with the heart, copy and image actions) and a list of cards.

#include "features/tadabbur/tadabbur_entry.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;

namespace zorva {

class AppLocalizations;
class TadabburFavorites;
class ZorvaIconView;

namespace tadabbur_style {
constexpr double kQuoteSize = 22;
constexpr double kBodyHeight = 1.9;
constexpr double kQuestionHeight = 1.8;
constexpr double kPanelTint = 0.08;
constexpr double kCardRadius = 16;
constexpr double kPanelRadius = 12;
constexpr int kCardGap = 16;
constexpr int kCardPadding = 16;
constexpr int kActionSize = 36;
constexpr double kWordStep = 2;
constexpr double kWordFallbackSize = 14;
} // namespace tadabbur_style

// "Ayah 3" or "Ayat 3–5" in the catalogue's language, Arabic-Indic digits in Arabic.
QString tadabburRangeLabel(const AppLocalizations& l10n, const TadabburEntry& entry);
// Always Arabic: the surah's Arabic name and " · " when there is one, then the range.
QString tadabburArabicReference(const TadabburEntry& entry);
// The card as copied: the quoted ayah and reference, the text, the source line.
QString tadabburCardText(const TadabburEntry& entry);
// The ayah's text from the reader's surahs, or nothing.
std::optional<QString> tadabburMushafAyah(int surah, int ayah);
// The one Arabic source line of the feature.
QString tadabburSourceLine();

class TadabburFavoriteButton : public QWidget {
    Q_OBJECT
public:
    TadabburFavoriteButton(TadabburEntry entry, TadabburFavorites& favorites, QWidget* parent = nullptr);
    bool selected() const;
    QAbstractButton* button() const { return m_button; }

private:
    void follow();

    TadabburEntry m_entry;
    TadabburFavorites& m_favorites;
    QAbstractButton* m_button;
    ZorvaIconView* m_icon;
};

class TadabburCard : public QWidget {
    Q_OBJECT
public:
    TadabburCard(TadabburEntry entry, bool showSurah, TadabburFavorites& favorites, QWidget* parent = nullptr);
    const TadabburEntry& entry() const { return m_entry; }
    QString label() const { return m_label; }
    TadabburFavoriteButton* favoriteButton() const { return m_favorite; }
    QAbstractButton* copyButton() const { return m_copy; }
    QAbstractButton* imageButton() const { return m_image; }

    void copy();
    void image();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TadabburEntry m_entry;
    QString m_label;
    TadabburFavoriteButton* m_favorite;
    QAbstractButton* m_copy;
    QAbstractButton* m_image;
};

class TadabburCardList : public QWidget {
    Q_OBJECT
public:
    TadabburCardList(QList<TadabburEntry> entries, bool showSurah, TadabburFavorites& favorites,
                     std::optional<QString> emptyText = std::nullopt, QWidget* parent = nullptr);
    QList<TadabburCard*> cards() const { return m_cards; }

private:
    QList<TadabburCard*> m_cards;
};

} // namespace zorva
