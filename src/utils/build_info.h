#pragma once

// Facts of this build that CMake writes into one generated source file. The folders
// are those of the installed copy when the program runs from one (cmake --install, found
// from the executable's own folder), else those of this build tree.
namespace zorva::buildinfo {

// Where set-up put the npm packages (fonts, icons, data) of this build tree.
const char* npmDir();
// The packaged pictures shipped beside the sources.
const char* assetsDir();
// Where set-up built the packaged assets made from registry data (the reader's Quran
// text, printed lines and page fonts), at their asset paths ("packages/mushafcore/...").
const char* packagedAssetsDir();
// The install's share folder (its applications and icons) when the program runs from
// one, else empty.
const char* installedShareDir();
// What the desktop entries the program writes give as Icon: the icon's name in the
// icon theme for an install, which ships it under share/icons; the path of the icon
// rendered into the build tree otherwise.
const char* desktopIcon();
// The project version, such as "1.0.0".
const char* appVersion();
// The build number given at configure time.
const char* buildNumber();
// The content server's base address, ending with "/", or empty when the build sets none
// (build option ZORVA_CONTENT_SERVER).
const char* contentServer();
// The content verification key, 130 lowercase hexadecimal digits (build option
// ZORVA_CONTENT_VERIFICATION_KEY).
const char* contentVerificationKey();
// The hosts that may serve library books and covers, lower case, separated by
// commas (build option ZORVA_LIBRARY_HOSTS).
const char* libraryHosts();
// The storage hosts that teacher application documents may be sent to, lower case,
// separated by commas (build option ZORVA_UPLOAD_HOSTS).
const char* uploadHosts();
// The hadith-grading site's base address (build option ZORVA_HADITH_GRADING_SITE).
const char* hadithGradingSite();
// The hosts a published donation page may be on, lower case, separated by commas
// (build option ZORVA_DONATION_HOSTS), and the shipped quick-donation page
// (ZORVA_DONATION_PAGE).
const char* donationHosts();
const char* donationPage();
// The click-to-chat host and the support number that user reports go to, digits
// only, empty when the build names none (ZORVA_REPORT_CHAT_HOST, ZORVA_REPORT_NUMBER).
const char* reportChatHost();
const char* reportNumber();
// Where recitation streams from (build options ZORVA_SURAH_ARCHIVE, ZORVA_AYAH_ARCHIVE,
// ZORVA_AYAH_CDN, ZORVA_WORD_AUDIO_HOST), each ending with "/".
const char* surahArchive();
const char* ayahArchive();
const char* ayahCdn();
const char* wordAudioHost();
// The short-tafsir podcast's feed (ZORVA_SHORT_TAFSIR_FEED), the live broadcast's
// server and its backup for playlists (ZORVA_LIVE_BROADCAST, ZORVA_LIVE_BROADCAST_BACKUP)
// and the radio stations' server (ZORVA_RADIO_STREAMS); the servers end with "/".
// Each is empty when the build names none.
const char* shortTafsirFeed();
const char* liveBroadcast();
const char* liveBroadcastBackup();
const char* radioStreams();
// The makers' cloud-functions base and sign-in page, https with the path "/" (build
// options ZORVA_FUNCTIONS_ADDRESS and ZORVA_SIGN_IN_PAGE).
const char* functionsAddress();
const char* signInPage();
// Absolute paths of the native plug-in libraries (the M4A encoder, the Opus codec, the
// PCM player and the video renderer) in this build tree or in the install's own
// folder, for the dynamic loader: never a relative name, which the loader would look
// up in the working directory and the system's folders.
const char* m4aLibrary();
const char* opusLibrary();
const char* pcmPlayerLibrary();
const char* videoLibrary();
// The speech-recognition plug-in; the engine also looks for backend libraries in its folder.
const char* whisperLibrary();

} // namespace zorva::buildinfo
