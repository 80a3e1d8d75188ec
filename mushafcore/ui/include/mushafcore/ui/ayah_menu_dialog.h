#pragma once
// The ayah menu: the floating card shown beside the pointer for one ayah, or
// for the ayahs of a multi-selection, with copying, the verse image, bookmark
// colours and multi-select. It lies over the top-level window of the widget
// that opened it, never inside a scaled scene.

#include "mushafcore/ayah_menu_rules.h"
#include "mushafcore/quran_models.h"
#include "mushafcore/ui/style_holder_fwd.h"
#include "mushafcore/ui/tafsir_style.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace mushafcore {

class AsbabCtrl;
class QuranCtrl;
class BookmarksCtrl;
class TafsirCtrl;
struct AyahNotesLabels;

struct AyahMenuArgs {
    AyahModel ayah;
    // Global position of the press.
    QPoint tapPosition;
    int pageIndex = 0;
    QPointer<QWidget> opener;
    bool isDark = false;
    // Empty: the language of the opener's locale.
    QString languageCode;
    // Handed on to the tafsir and occasions windows; none: the nearest TafsirTheme's.
    std::optional<TafsirStyle> tafsirStyle;
    // Null: the process's controllers.
    TafsirCtrl* tafsir = nullptr;
    AsbabCtrl* asbab = nullptr;
};

struct AyahMenuStyle {
    std::vector<quint32> bookmarkColors{0xAAFFD354u, 0xAAF36077u, 0xAA00CD00u};
    QColor color;

    static AyahMenuStyle defaults(bool isDark);
};

// The reader screen places one for the menus it opens.
using AyahLongClickTheme = StyleHolder<AyahMenuStyle>;

class AyahMenuDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the menu unless one is open; null when none opened.
    static AyahMenuDialog* showAyahMenuDialog(QuranCtrl& ctrl, BookmarksCtrl& bookmarks, AyahMenuArgs args);
    ~AyahMenuDialog() override;

    QWidget* card() const { return m_card; }
    bool multiSelect() const { return m_multi; }
    QString languageCode() const { return m_lang; }
    // Runs an action of the card by its accessible name, as a click would.
    bool trigger(const QString& accessibleName);

    // Closes the menu as every action does: the flag, then onDismiss.
    void close();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AyahMenuDialog(QuranCtrl& ctrl, BookmarksCtrl& bookmarks, AyahMenuArgs args, QWidget* window);

    void build();
    QWidget* header();
    QWidget* quote();
    QWidget* listen();
    void play(bool singleAyah, bool talqeen);
    QWidget* actions();
    QWidget* marks();
    QWidget* divider();
    // The rows through which features outside the reader appear beside the ayah.
    QWidget* further(const QString& icon, const QString& title, bool enabled, std::function<void()> onTap);
    QWidget* furtherRows(const std::optional<AyahNotesLabels>& notes, int noteCount);
    void openNotes();
    void openTafsir();
    void openAsbab();
    // The occasions row once the occasions are loaded.
    QWidget* asbabRow(bool hasAsbab);
    void openFeature(std::function<QCoro::Task<>(QWidget*, int, int)> open);
    void onDismiss();
    void pop();
    void place();

    void copy();
    void image();
    void openVideo();
    std::optional<VideoRange> videoRange() const;
    void toggleMulti();
    void exitMultiSelect();
    void onSwatch(quint32 colour, const QString& colourName, std::optional<BookmarkModel> marked);

    QString num(int value) const;

    QuranCtrl& m_ctrl;
    BookmarksCtrl& m_bookmarks;
    AyahMenuArgs m_args;
    AyahMenuStyle m_style;
    QString m_lang;
    bool m_multi = false;
    QWidget* m_card = nullptr;
    QWidget* m_content = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
    QVariantAnimation* m_fadeIn = nullptr;
    bool m_popped = false;
    QPointer<QWidget> m_focusBefore;
};

// In `lang` ("ar" or "en"); when empty, the language of `context`'s locale.
void maybeShowMultiSelectHint(QWidget* context, bool isDark = false, const QString& lang = {});

} // namespace mushafcore
