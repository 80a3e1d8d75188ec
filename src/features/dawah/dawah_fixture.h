#pragma once
// Invitation page files of neutral placeholder text for tests and the scripted
// user: a left-to-right page (English) and a right-to-left one (Urdu), each with
// a testimony topic whose Arabic line is letters that make no word.

#include "utils/json.h"

#include <QByteArray>
#include <QString>

namespace zorva::test {

inline QByteArray dawahPlaceholderPage(const QString& code)
{
    const bool rtl = code == u"ur";
    const std::string mark = rtl ? "ببب" : "Placeholder";
    const auto text = [&](const char* what) { return mark + " " + what; };
    Json topics = Json::array({
        Json{{"id", "t1"}, {"kind", "shahada"}, {"icon", " heart "}, {"title", text("testimony title")},
             {"summary", text("testimony summary")}, {"arabic", "تتت ثثث ججج"}, {"translit", "Tatata thathatha"},
             {"meaning", text("meaning line")}, {"body", Json::array({text("first paragraph."), "   ", text("second paragraph.")})}},
        Json{{"id", "t2"}, {"icon", "compass"}, {"title", text("second topic")}, {"summary", ""},
             {"body", Json::array({text("paragraph of the second topic.")})}},
        Json{{"id", "t3"}, {"icon", "unheard-of"}, {"title", text("third topic")}, {"summary", text("third summary")},
             {"body", Json::array({text("paragraph of the third topic.")})}},
        // Left out: nothing but blank paragraphs.
        Json{{"id", "t4"}, {"title", text("blank topic")}, {"body", Json::array({" ", ""})}},
    });
    return jsonBytes(Json{{"title", text("page title")}, {"intro", text("introduction of the page.")}, {"topics", topics}});
}

} // namespace zorva::test
