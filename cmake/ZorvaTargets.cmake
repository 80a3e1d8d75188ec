# Shared helpers for the project's targets.

# Precompiled headers used by every library and test binary that links Qt.
# Only the headers nearly every file includes: a precompiled umbrella header
# (QtWidgets) grows to hundreds of megabytes and slows every compile down.
set(ZORVA_QT_PCH
  <QObject>
  <QString>
  <QStringList>
  <QByteArray>
  <QVariant>
  <QList>
  <QMap>
  <QHash>
  <QDateTime>
  <QWidget>
  <QPainter>
  <QCoroTask>
  <nlohmann/json.hpp>
  <string>
  <vector>
  <memory>
  <optional>
  <variant>
  <functional>)

# zorva_sources(<out-var> <dir>): the library sources below <dir>, tests excluded.
function(zorva_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.c")
  list(FILTER found EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER found EXCLUDE REGEX "/testdata/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zorva_test_sources(<out-var> <dir>): every *_test.cpp below <dir>.
function(zorva_test_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*_test.cpp")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# zorva_add_test_binary(<name> SOURCES ... LIBS ...): one GoogleTest binary for a
# library, run by CTest as a whole so a library's tests share one process start.
function(zorva_add_test_binary name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zorva_test_support ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ZORVA_QT_PCH} <gtest/gtest.h> <gmock/gmock.h>)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZORVA_TEST_BUILD_DIR=${CMAKE_BINARY_DIR};ZORVA_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()
