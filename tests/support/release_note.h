/*
 * The bytes of one archive drive everything here: their size and hash go into the note, the note
 * is serialised and signed, and the routes hand out note, signature and archive. UpdatesOverServer
 * points an AppUpdates at that server through callbacks bound to its own fields, so a test steers
 * the service by changing a field and reads back what it did. A note is served only once
 * serveNote() is called.
 */
#pragma once
// An update service over a loopback content server: a signed release note for
// a version, its archive, and a service whose installer and quit are recorded.

#include "content/download/content_downloader.h"
#include "content/pack_signature.h"
#include "content/update/app_updates.h"
#include "platform/update_installer.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "utils/json.h"

#include <QCryptographicHash>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkProxy>

#include <memory>

namespace zorva::test {

// Serves "updates/latest.json", its signature by `privateKey`, and the macOS
// archive of a release note that offers `macVersion`.
inline void serveReleaseNote(HttpTestServer& server, const QString& privateKey, const QString& macVersion,
                             const QByteArray& archive)
{
    const QByteArray hash = QCryptographicHash::hash(archive, QCryptographicHash::Sha256).toHex();
    const std::string v = macVersion.toStdString();
    // All three packages are described by the size and hash of the same archive, but only the
    // macOS one gets a route below.
    const auto entry = [&](const std::string& file) {
        return Json{{"file", file}, {"bytes", archive.size()}, {"sha256", hash.toStdString()}};
    };
    const Json note{{"formatVersion", 1},
                    {"version", v},
                    {"notes", Json{{"ar", "إصلاحات"}, {"en", "Fixes"}}},
                    {"package", entry("ZorvaDoderudaz-" + v + ".msi")},
                    {"setup", entry("Setup-" + v + ".exe")},
                    {"macos", Json{{"version", v},
                                   {"notes", Json{{"ar", "تحسينات في القراءة والتنزيل"}, {"en", "Better reading and downloads"}}},
                                   {"archive", entry("ZorvaDoderudaz-" + v + "-macOS.zip")}}}};
    // Serialised once, because the signature covers these exact bytes and the route must send the
    // same ones.
    const QByteArray bytes = jsonBytes(note);
    const QByteArray signature = PackSignature::sign(bytes, privateKey);
    // The handlers answer after this function has returned, so each captures its bytes by value.
    server.route("/updates/latest.json", [bytes](const HttpRequest&) { return HttpResponse::json(bytes); });
    server.route("/updates/latest.json.sig", [signature](const HttpRequest&) { return HttpResponse::text(200, signature); });
    const QByteArray body = archive;
    // The path must match the file name in the note: "1.5.0" gives ZorvaDoderudaz-1.5.0-macOS.zip
    // in both.
    server.route("/updates/ZorvaDoderudaz-" + macVersion.toUtf8() + "-macOS.zip", [body](const HttpRequest&) {
        HttpResponse response = HttpResponse::text(200, body, "application/zip");
        // At this size the default 600 KiB archive is nine full pieces and one of 24 KiB.
        response.pieceBytes = 64 * 1024;
        response.pieceDelayMs = 2;
        return response;
    });
}

struct UpdatesOverServer {
    TempDir dir;
    HttpTestServer server;
    FakeClock clock;
    TestKeyPair key = TestKeyPair::generate();
    QByteArray archive = QByteArray(600 * 1024, 'z');
    QString running = QStringLiteral("1.4.2+57");
    QStringList installerArchives;
    int quits = 0;
    QMap<QString, QString> settings;
    // Declared after the clock, server and settings its callbacks use, so it is destroyed before
    // them.
    std::unique_ptr<AppUpdates> updates;
    // False: a build with no content server address.
    bool serverSet = true;

    UpdatesOverServer()
    {
        AppUpdates::Services services;
        services.updatesFolder = dir.path(QStringLiteral(".updates"));
        // serverSet is read when a downloader is made, not when the service is built.
        services.makeDownloader = [this](QString folder) {
            return std::make_unique<ContentDownloader>(
                std::move(folder), serverSet ? server.url(QStringLiteral("/")) : QUrl(), std::chrono::milliseconds(1),
                &directClient,
                ContentDownloader::FreeBytes{}, clock);
        };
        services.runningVersion = [this] { return running; };
        services.startInstaller = [this](QString file) {
            // Noted before the start, so an installer that fails to start is recorded too.
            installerArchives << file;
            return UpdateInstaller::start(file);
        };
        services.quit = [this] { ++quits; };
        // Copied once here; a later change of `key` does not reach the service.
        services.verificationKey = key.publicHex;
        services.readSetting = [this](QString name) { return settings.value(name); };
        // Name and value are taken by value, so the coroutine owns them.
        services.writeSetting = [this](QString name, QString value) -> QCoro::Task<> {
            settings.insert(name, value);
            co_return;
        };
        updates = std::make_unique<AppUpdates>(std::move(services), clock);
    }

    // A note offering that macOS version, signed with `signer` (the release key by default).
    void serveNote(const QString& macVersion, const QString& signer = {})
    {
        // Another signer's key gives a signature that does not match the key the service was
        // given.
        serveReleaseNote(server, signer.isEmpty() ? key.privateHex : signer, macVersion, archive);
    }
};

} // namespace zorva::test
