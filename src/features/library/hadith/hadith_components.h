#pragma once
// The hadith library's shared pieces: the card of one hadith, the row of one
// chapter run, the rules that name and sum up a run, and the two windows that
// the library and the reader open: the chapter index and the jump to a number.

#include "features/library/hadith/hadith_service.h"

#include <QColor>
#include <QCoroTask>
#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace zorva {

class AppLocalizations;
class ContentRoot;
class ZorvaChoiceChip;
class ZorvaIconView;
class ZorvaInkWell;
class ZorvaText;

namespace hadith_ui {

constexpr int kTileRadius = 14;
constexpr int kTilePadding = 14;
constexpr int kRowGap = 10;
constexpr int kTextLines = 2;
constexpr int kBadgeSize = 36;
constexpr int kErrorLines = 3;

// The interface language is Arabic (every other language reads the English texts).
bool arabicInterface();
// "<message>  (<shortcut label>)".
QString withShortcut(const QString& message, const QString& shortcutLabel);

// Shows `text`, in Arabic with its separators ("•", "·") larger and in the primary
// colour: in the interface's fonts both are small dots that read as an Arabic-Indic
// zero beside Arabic-Indic digits ("صحيح مسلم • ٧" would read as ٧٠).
void setSeparatedText(ZorvaText* shown, const QString& text);

// Loads the collections for a screen: true when they loaded. A failure (or no
// content root) is logged after `logPrefix`, which ends in ": ".
QCoro::Task<bool> loadForScreen(HadithService& service, const ContentRoot* root, QString logPrefix);

// The frame both screens load in: the page bar (the title "Hadith" and `actions`),
// over a stack that holds the loading ring and the failed load with its retry.
struct LoadingFrame {
    QWidget* bar = nullptr;
    QStackedLayout* body = nullptr;
    QWidget* loading = nullptr;
    QWidget* failure = nullptr;
};
LoadingFrame loadingFrame(QWidget* page, QWidget* actions, const QString& failureName, std::function<void()> retry);

} // namespace hadith_ui

// A round icon button of the page bar whose icon can change (the reader's save button).
class HadithBarButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kIcon = 24;
    HadithBarButton(const QString& icon, const QString& tooltip, QWidget* parent = nullptr);
    QAbstractButton* button() const;
    void setIcon(const QString& icon, std::optional<QColor> colour);
    QString iconName() const;

private:
    ZorvaInkWell* m_well;
    ZorvaIconView* m_icon;
};

// The run's title, else "Introduction" below id 1, else "Book <id>".
QString hadithChapterName(const AppLocalizations& t, const HadithChapter& chapter, bool arabic);
// Its count, first and last number; in Arabic every digit shaped.
QString hadithChapterSummary(const AppLocalizations& t, const HadithChapter& chapter, bool arabic);

class HadithTile : public QWidget {
    Q_OBJECT
public:
    struct Props {
        Hadith hadith;
        std::function<void()> onTap;
        // A Material icon name in the primary colour; empty: a quotation mark in the hint colour.
        QString icon{};
        // Shown in place of the chevron; the tile owns it.
        QWidget* trailing = nullptr;
    };

    HadithTile(const HadithService& service, Props props, QWidget* parent = nullptr);

    const Hadith& hadith() const { return m_hadith; }
    ZorvaInkWell* tapArea() const { return m_tap; }
    ZorvaText* referenceText() const { return m_reference; }
    // Absent when the hadith is in no chapter run.
    ZorvaText* chapterText() const { return m_chapter; }
    ZorvaText* bodyText() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Hadith m_hadith;
    ZorvaInkWell* m_tap = nullptr;
    ZorvaText* m_reference = nullptr;
    ZorvaText* m_chapter = nullptr;
    ZorvaText* m_body = nullptr;
};

class HadithChapterTile : public QWidget {
    Q_OBJECT
public:
    HadithChapterTile(HadithChapter chapter, bool current, std::function<void()> onTap, QWidget* parent = nullptr);

    const HadithChapter& chapter() const { return m_chapter; }
    bool isCurrent() const { return m_current; }
    ZorvaInkWell* tapArea() const { return m_tap; }
    ZorvaText* titleText() const { return m_title; }
    ZorvaText* summaryText() const { return m_summary; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HadithChapter m_chapter;
    bool m_current;
    ZorvaInkWell* m_tap = nullptr;
    ZorvaText* m_title = nullptr;
    ZorvaText* m_summary = nullptr;
};

// The chapter index of one collection; closes with the chosen run.
class HadithChaptersWindow : public QWidget {
    Q_OBJECT
public:
    HadithChaptersWindow(const HadithService& service, HadithBook book, std::optional<HadithChapter> current,
                         QWidget* parent = nullptr);

    QList<HadithChapterTile*> tiles() const { return m_tiles; }
    HadithChapterTile* currentTile() const { return m_currentTile; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<HadithChapterTile*> m_tiles;
    HadithChapterTile* m_currentTile = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_scrolled = false;
};

// The jump to a hadith number; closes with the hadith found.
class HadithJumpWindow : public QWidget {
    Q_OBJECT
public:
    HadithJumpWindow(const HadithService& service, QList<HadithBook> books, HadithBook initial,
                     QWidget* parent = nullptr);

    HadithBook book() const { return m_book; }
    void chooseBook(HadithBook book);
    QLineEdit* field() const { return m_field; }
    // Absent while there is no error.
    std::optional<QString> error() const { return m_error; }
    QList<ZorvaChoiceChip*> chips() const { return m_chips; }
    QAbstractButton* goButton() const { return m_go; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    // What Go and Enter do: close with the hadith, or show the range error.
    void submit();

private:
    void setError(std::optional<QString> error);
    void refreshBook();

    const HadithService& m_service;
    QList<HadithBook> m_books;
    HadithBook m_book;
    QList<ZorvaChoiceChip*> m_chips;
    QLineEdit* m_field = nullptr;
    ZorvaText* m_errorText = nullptr;
    QAbstractButton* m_go = nullptr;
    QAbstractButton* m_cancel = nullptr;
    std::optional<QString> m_error;
};

QCoro::Task<std::optional<HadithChapter>> showHadithChapters(QWidget* context, const HadithService& service,
                                                             HadithBook book, std::optional<HadithChapter> current);
QCoro::Task<std::optional<Hadith>> showHadithJump(QWidget* context, const HadithService& service,
                                                  QList<HadithBook> books, HadithBook initial);

} // namespace zorva

Q_DECLARE_METATYPE(zorva::Hadith)
Q_DECLARE_METATYPE(zorva::HadithChapter)
