#pragma once
// What the reader screen hands every page view it builds.

#include <QColor>
#include <QMarginsF>
#include <QPoint>
#include <QString>

#include <functional>

#include "mushafcore/page_reader_state.h"

class QObject;

namespace mushafcore {

class BookmarksCtrl;
class QuranCtrl;

struct ReaderViewArgs {
    QuranCtrl* ctrl = nullptr;
    // The bookmarks the pages mark, when there are any to show.
    BookmarksCtrl* bookmarks = nullptr;
    bool isDark = false;
    QString languageCode = QStringLiteral("ar");
    // Told the 0-based index of each page that becomes current.
    std::function<void(int pageIndex)> onPageChanged;
    // A tap on a page (the screen toggles its chrome).
    std::function<void()> onPageTapped;
    // A right click on an ayah: its page, unique number, the global point and the page widget.
    std::function<void(int pageIndex, int ayahUq, QPoint globalPos, QObject* source)> onAyahMenu;
    // A primary click on a word of a page: the word and the page widget.
    std::function<void(const WordRef& word, QObject* source)> onWordInfo;
    QColor textColor;
    QColor ayahNumberColor;
    // The top and bottom edges the host's bars cover when they show: the single
    // page keeps its head and foot clear of them.
    QMarginsF chrome;
};

} // namespace mushafcore
