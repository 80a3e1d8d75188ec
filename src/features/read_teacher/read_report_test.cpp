// The report link: host and digits of the number, and a message that a query
// reader (Python's urllib.parse) gets back exactly, "+", "&", "=", "#", line
// breaks and Arabic included.

#include "features/read_teacher/read_report.h"

#include "l10n/app_localizations.h"
#include "l10n/install_localizations.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Python's own reading of the link: scheme, host, path and the one "text" value, one a line.
QStringList readReportByPython(const QUrl& url)
{
    QProcess python;
    // The link is passed as an argument without a shell, so "&" and "#" need no quoting. Strict
    // parsing makes Python fail on a malformed query, and list(q) prints the parameter names, so a
    // stray "&" in the message would show up as an extra one.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, urllib.parse as p, json\n"
                                 "u = p.urlsplit(sys.argv[1])\n"
                                 "q = p.parse_qs(u.query, keep_blank_values=True, strict_parsing=True)\n"
                                 "print(json.dumps([u.scheme, u.netloc, u.path, list(q), q['text']]))"),
                  url.toString(QUrl::FullyEncoded)});
    // On a timeout or an error the result is Python's error output, which then appears in the
    // failed comparison.
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return {QString::fromUtf8(python.readAllStandardError())};
    return {QString::fromUtf8(python.readAllStandardOutput()).trimmed()};
}

TEST(ReadReportTest, TheLinkCarriesTheWholeMessageForAQueryReader)
{
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/python3")));
    // Each install changes what of() returns, so each message is built right after its own.
    installAppLocalizations(QLocale(QStringLiteral("en")));
    const QString english = ReadReport::message(AppLocalizations::of(), u"uid+1&x=2#y"_qs);
    installAppLocalizations(QLocale(QStringLiteral("ar")));
    const QString arabic = ReadReport::message(AppLocalizations::of(), u"uid-7"_qs);
    EXPECT_EQ(english, u"Report about a user in “Read to a Teacher”\nUser ID: uid+1&x=2#y\nThe problem: "_qs);
    EXPECT_EQ(arabic, u"بلاغ عن مستخدم في «اقرأ على معلم»\nمعرّف المستخدم: uid-7\nالمشكلة: "_qs);

    // The last message has a double space and a literal "%20", which must come back as three
    // characters and not as a space.
    for (const QString& message : {english, arabic, u"a b  c%20d"_qs}) {
        // The capital letters of the host become small, and the number shrinks to "966501234567".
        const std::optional<QUrl> url = ReadReport::address(message, u"Chat.Example"_qs, u"+966 (50) 123-4567"_qs);
        ASSERT_TRUE(url.has_value());
        const QString text = QString::fromUtf8(
            QJsonDocument(QJsonArray{u"https"_qs, u"chat.example"_qs, u"/966501234567"_qs, QJsonArray{u"text"_qs},
                                     QJsonArray{message}})
                .toJson(QJsonDocument::Compact));
        const QStringList read = readReportByPython(*url);
        ASSERT_EQ(read.size(), 1);
        const QJsonDocument back = QJsonDocument::fromJson(read.first().toUtf8());
        // Both sides are compared as parsed JSON, so Python's spacing and its escapes for Arabic
        // letters make no difference.
        EXPECT_EQ(back, QJsonDocument::fromJson(text.toUtf8())) << read.first().toStdString();
    }
}

TEST(ReadReportTest, NoLinkWithoutANumberOrAHost)
{
    // No number at all, a number of punctuation only, and a host that is empty once trimmed: each
    // alone is enough to give no link.
    EXPECT_EQ(ReadReport::address(u"x"_qs, u"wa.me"_qs, QString()), std::nullopt);
    EXPECT_EQ(ReadReport::address(u"x"_qs, u"wa.me"_qs, u"+ ( ) -"_qs), std::nullopt);
    EXPECT_EQ(ReadReport::address(u"x"_qs, u"  "_qs, u"123"_qs), std::nullopt);
}

} // namespace
} // namespace zorva
