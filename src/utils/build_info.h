#pragma once

// Facts of this build that CMake writes into one generated source file.
namespace zorva::buildinfo {

// Where set-up put the npm packages (fonts, icons, data) of this build tree.
const char* npmDir();
// The packaged pictures shipped beside the sources.
const char* assetsDir();
// The project version, such as "1.0.0".
const char* appVersion();
// The build number given at configure time.
const char* buildNumber();

} // namespace zorva::buildinfo
