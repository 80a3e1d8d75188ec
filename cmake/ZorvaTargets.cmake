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
  <QCoroTask>
  <nlohmann/json.hpp>
  <string>
  <vector>
  <memory>
  <optional>
  <variant>
  <functional>)
# The same for targets that link no QtWidgets, which ZORVA_QT_PCH adds to.
set(ZORVA_QT_CORE_PCH ${ZORVA_QT_PCH})
list(APPEND ZORVA_QT_PCH <QWidget> <QPainter>)
# The application library's batches, and its tests', also share the toolkit's headers
# that most of its screens include: each of its 44 batches parsed them again, about a
# tenth of a light batch's compile time. Only the toolkit's: what a precompiled header
# holds counts as a system header, whose warnings are not shown.
set(ZORVA_APP_PCH ${ZORVA_QT_PCH}
  <QPointer> <QBoxLayout> <QEvent> <QPainterPath> <QTimer> <QFile> <QFileInfo> <QDir> <QDebug>
  <QLineEdit> <QSet> <QRegularExpression> <QToolButton> <QAbstractButton> <QPushButton> <QLabel>
  <QScrollArea> <QColor> <QUrl> <QKeyEvent> <QMouseEvent> <QApplication> <QDate> <QLocale>
  <QImage> <QPalette> <QStringView> <QCoroFuture>)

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

# Unity builds: a batch of sources compiled as one translation unit saves most of
# the cost of parsing the same Qt, QCoro and JSON headers again for every file.
# ZORVA_UNITY_BUILD=OFF compiles file by file (a quicker edit-compile loop when one
# file changes often). Files whose file-local helpers share a name with another
# file's are listed in ZORVA_UNITY_SKIP and compile on their own; new code keeps
# file-local names distinct instead of growing that list.
option(ZORVA_UNITY_BUILD "Compile sources in batches" ON)
set(ZORVA_UNITY_SKIP
  src/content/download/content_downloader.cpp
  src/content/pack_file.cpp
  src/content/pack_installer.cpp
  src/content/pack_manifest.cpp
  src/features/prayer_times/prayer_countdown.cpp
  src/platform/desktop_window.cpp
  src/theme/zorva_edu_theme.cpp
  src/theme/zorva_theme_data.cpp)
set(ZORVA_UNITY_BATCH 16 CACHE STRING "Sources in one unity batch")

# The batches are written here rather than by CMake's own unity build, whose files
# include each source by its absolute path: a clone in another folder then differs
# in every batch, and ccache can reuse none of them. These name each source by its
# path from the batch file, which is the same in every clone.
#
# zorva_unity(<target> [UNOPTIMISED <regex>]): the sources whose path from the checkout
# matches the regex compile at -O0, in batches of their own (file by file they keep the
# target's optimisation). The target's precompiled header was made at the target's
# optimisation, which a compile at another level cannot use, so those batches include
# its headers themselves. They come last in the library, so an inline function that an
# optimised batch compiles too is linked from there (see zorva_link_first).
function(zorva_unity target)
  cmake_parse_arguments(ARG "" "UNOPTIMISED" "" ${ARGN})
  if(NOT ZORVA_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch_dir "${binary_dir}/${target}_unity")
  set(kept)
  # Files that show texts are batched apart from the rest: a new text changes the
  # catalogue header, and then only their batches compile again, not every batch
  # that happens to hold one screen.
  set(with_texts)
  set(without_texts)
  set(unoptimised)
  foreach(source IN LISTS sources)
    set(batched FALSE)
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE full)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${full}" NORMALIZE in_tree)
      if(in_tree)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${full})
        # A file that includes its own moc output must stay a source of the target
        # for automoc to make that output.
        file(STRINGS ${full} marks REGEX "^#include \"([^\"]*\\.moc|l10n/app_localizations\\.h)\"")
        if(NOT relative IN_LIST ZORVA_UNITY_SKIP AND NOT marks MATCHES "\\.moc\"")
          set(batched TRUE)
        endif()
      endif()
    endif()
    if(NOT batched)
      list(APPEND kept ${source})
    elseif(ARG_UNOPTIMISED AND relative MATCHES "${ARG_UNOPTIMISED}")
      list(APPEND unoptimised ${full})
    elseif(marks)
      list(APPEND with_texts ${full})
    else()
      list(APPEND without_texts ${full})
    endif()
  endforeach()
  set(batches)
  set(unoptimised_batches)
  set(index 0)
  set(pch_includes "")
  get_target_property(pch ${target} PRECOMPILE_HEADERS)
  if(pch)
    foreach(header IN LISTS pch)
      if(header MATCHES "^<")
        string(APPEND pch_includes "#include ${header}\n")
      else()
        string(APPEND pch_includes "#include \"${header}\"\n")
      endif()
    endforeach()
  endif()
  foreach(group IN ITEMS without_texts with_texts unoptimised)
    set(content "")
    if(group STREQUAL "unoptimised")
      set(content "${pch_includes}")
    endif()
    set(count 0)
    foreach(full IN LISTS ${group})
      # The file leaves this target's sources (another target may still compile it
      # on its own) and is compiled in its batch only.
      file(RELATIVE_PATH from_batch ${batch_dir} ${full})
      string(APPEND content "#include \"${from_batch}\"\n")
      math(EXPR count "${count} + 1")
      if(count EQUAL ZORVA_UNITY_BATCH)
        list(APPEND batches "${batch_dir}/unity_${index}.cpp")
        if(group STREQUAL "unoptimised")
          list(APPEND unoptimised_batches "${batch_dir}/unity_${index}.cpp")
        endif()
        file(CONFIGURE OUTPUT "${batch_dir}/unity_${index}.cpp" CONTENT "${content}" @ONLY)
        math(EXPR index "${index} + 1")
        set(content "")
        if(group STREQUAL "unoptimised")
          set(content "${pch_includes}")
        endif()
        set(count 0)
      endif()
    endforeach()
    if(count GREATER 0)
      list(APPEND batches "${batch_dir}/unity_${index}.cpp")
      if(group STREQUAL "unoptimised")
        list(APPEND unoptimised_batches "${batch_dir}/unity_${index}.cpp")
      endif()
      file(CONFIGURE OUTPUT "${batch_dir}/unity_${index}.cpp" CONTENT "${content}" @ONLY)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  # A batch left from an earlier configure with more batches would linger unused.
  file(GLOB stale "${batch_dir}/unity_*.cpp")
  list(REMOVE_ITEM stale ${batches})
  if(stale)
    file(REMOVE ${stale})
  endif()
  # GCC takes an included .cpp for a header and then warns that a coroutine frame
  # holding a file-local type has no linkage; that holds only inside a batch, so the
  # warning is off there alone (a file compiled on its own still gets it).
  if(batches AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set_source_files_properties(${batches} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endif()
  if(unoptimised_batches)
    set_property(SOURCE ${unoptimised_batches} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -O0)
    set_property(SOURCE ${unoptimised_batches} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${batches})
endfunction()

# The suites of a test binary's sources, by their TEST/TEST_F/TEST_P/TYPED_TEST
# macros. The sources are configure dependencies, so a new suite is registered
# without a manual re-run of CMake.
function(zorva_test_suites out)
  set(suites)
  foreach(source IN LISTS ARGN)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t]*[A-Za-z_0-9]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z_0-9]+).*" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(SORT suites)
  set(${out} ${suites} PARENT_SCOPE)
endfunction()

# Test code under the sanitizers: the code under test stays instrumented in its own
# libraries and programs, while instrumenting the tests themselves nearly doubled
# the cost of compiling them. Their objects still link the sanitizers' runtime.
function(zorva_plain_test_code target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    target_compile_options(${target} PRIVATE -fno-sanitize=all)
  endif()
endfunction()

# Code that the sanitized tree compiles but whose speed there means nothing (the
# benchmarks, which are run from the plain tree) compiles as quickly as it can:
# unoptimised and uninstrumented. The plain tree builds it as it is.
function(zorva_quick_under_sanitizers target)
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    target_compile_options(${target} PRIVATE -O0 -fno-sanitize=all)
  endif()
endfunction()

# zorva_link_first(<target> <static library>...): the libraries go to the linker whole
# and before the target's own objects. An inline function that several objects compile
# (the JSON parser, the containers) is linked once, from the first object that has it:
# otherwise that is the target's own code, which in a test binary compiles at -O0, and
# in the application library at -O0 under the sanitizers, so the optimised libraries
# ran unoptimised copies (the reader's start-up assets took twice as long to decode in
# its tests). Every object of these libraries is linked anyway; link options come
# before the objects on the command line, and the libraries' later mentions add nothing.
function(zorva_link_first target)
  set(archives)
  foreach(lib IN LISTS ARGN)
    string(APPEND archives " $<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive${archives} -Wl,--no-whole-archive")
endfunction()

# CTest's slots: a test takes two, a chain of the scripted user one. The chains spend
# most of their time waiting on timers and animations (about a third of a core each)
# and, the longest tests, run first; scripts/test.sh gives CTest twice as many slots as
# it would run tests, so the cores stay busy while the chains wait, and no more
# computing tests run at once than before. Properties are set where the tests are made,
# so every folder that adds tests calls zorva_defer_test_slots() (zorva_add_test_binary
# does), and its tests get theirs when the folder is done.
function(zorva_test_slots)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT test MATCHES "^zorva_ui_flow\\.")
      set_tests_properties(${test} PROPERTIES PROCESSORS 2)
    endif()
  endforeach()
endfunction()
function(zorva_defer_test_slots)
  get_property(deferred DIRECTORY PROPERTY ZORVA_TEST_SLOTS_DEFERRED)
  if(NOT deferred)
    set_property(DIRECTORY PROPERTY ZORVA_TEST_SLOTS_DEFERRED TRUE)
    cmake_language(DEFER CALL zorva_test_slots)
  endif()
endfunction()

# Fails the configure when a folder adds tests without zorva_defer_test_slots(): its
# computing tests would take one slot each, and twice as many would run at once.
function(zorva_check_test_slots dir)
  get_property(tests DIRECTORY "${dir}" PROPERTY TESTS)
  get_property(deferred DIRECTORY "${dir}" PROPERTY ZORVA_TEST_SLOTS_DEFERRED)
  if(tests AND NOT deferred)
    message(FATAL_ERROR "${dir} adds tests but does not call zorva_defer_test_slots()")
  endif()
  get_property(children DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    zorva_check_test_slots("${child}")
  endforeach()
endfunction()

# How many suites of a test binary CTest runs in one process. 1 (the default): each
# suite is a CTest test of its own, which `ctest -R <Suite>` picks out. More: the
# binary's tests are dealt out over ceil(suites / N) processes through GoogleTest's
# sharding, since starting a large sanitized binary costs seconds every time.
set(ZORVA_TEST_SUITES_PER_PROCESS 1 CACHE STRING "Test suites run by one test process")

# zorva_add_test_binary(<name> [HEADLESS] SOURCES ... LIBS ... [OWN_PROCESS <suite>...]
#                       [ALONE <suite>...] [LINK_FIRST <static library>...] [PCH <header>...]): one GoogleTest
#                       binary for a library.
# CTest runs each suite (or each group of suites) as a test of its own, so `ctest -j`
# spreads them over the cores; without groups a last test runs whatever the scan of
# the sources did not name. OWN_PROCESS suites need a process no other suite has
# used; ALONE suites time real work against the wall clock and also run one at a time
# (as four shards at once, see scripts/gtest-shards.sh).
# HEADLESS: the library links no QtWidgets, and neither does its test binary.
# LINK_FIRST: static libraries under test (see zorva_link_first).
# PCH: the toolkit's headers to precompile, when not ZORVA_QT_PCH (or its core half).
function(zorva_add_test_binary name)
  cmake_parse_arguments(ARG "HEADLESS" "" "SOURCES;LIBS;ALONE;OWN_PROCESS;LINK_FIRST;PCH" ${ARGN})
  zorva_defer_test_slots()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_LINK_FIRST)
    zorva_link_first(${name} ${ARG_LINK_FIRST})
  endif()
  if(ARG_HEADLESS)
    target_link_libraries(${name} PRIVATE zorva_test_support_headless ${ARG_LIBS})
    set(pch ${ZORVA_QT_CORE_PCH} <gtest/gtest.h> <gmock/gmock.h>)
  else()
    target_link_libraries(${name} PRIVATE zorva_test_support ${ARG_LIBS})
    set(pch ${ZORVA_QT_PCH} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  if(ARG_PCH)
    set(pch ${ARG_PCH} <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  # Test code runs briefly: optimising it costs more build time than it saves.
  target_compile_options(${name} PRIVATE -O0)
  zorva_plain_test_code(${name})
  zorva_unity(${name})
  # A precompiled header pays only for several objects: one batch would parse its
  # headers once anyway, and making the header costs more than that parse.
  get_target_property(compiled ${name} SOURCES)
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  list(LENGTH compiled compiled_count)
  if(compiled_count GREATER 1)
    target_precompile_headers(${name} PRIVATE ${pch})
  endif()

  set(environment
    "QT_QPA_PLATFORM=offscreen;ZORVA_TEST_BUILD_DIR=${CMAKE_BINARY_DIR};ZORVA_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  zorva_test_suites(suites ${ARG_SOURCES})
  # A renamed suite would otherwise leave a test that runs nothing and passes.
  foreach(suite IN LISTS ARG_ALONE ARG_OWN_PROCESS)
    if(NOT suite IN_LIST suites)
      message(FATAL_ERROR "${name}: no suite ${suite} to run on its own")
    endif()
  endforeach()
  if(ZORVA_TEST_SUITES_PER_PROCESS GREATER 1)
    set(separate ${ARG_ALONE} ${ARG_OWN_PROCESS})
  else()
    set(separate ${suites})
  endif()
  set(named)
  foreach(suite IN LISTS separate)
    # Plain, fixture, typed (Suite/N.Test) and parameterised (Prefix/Suite.Test/N) forms.
    set(filter "${suite}.*:${suite}/*:*/${suite}.*")
    if(suite IN_LIST ARG_ALONE)
      # Alone on the machine, but its tests dealt over four processes at once: they
      # wait on the clock, and one after another left every core idle for their length.
      add_test(NAME ${name}.${suite}
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/gtest-shards.sh 4 $<TARGET_FILE:${name}> --gtest_brief=1
                --gtest_filter=${filter})
      set_tests_properties(${name}.${suite} PROPERTIES RUN_SERIAL TRUE)
    else()
      add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_brief=1 --gtest_filter=${filter})
    endif()
    set_tests_properties(${name}.${suite} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
    string(APPEND named ":${filter}")
  endforeach()
  # Whatever no test of its own runs ("-" alone: everything).
  if("${named}" STREQUAL "")
    set(rest "--gtest_filter=-")
  else()
    string(SUBSTRING "${named}" 1 -1 named)
    set(rest "--gtest_filter=-${named}")
  endif()
  if(ZORVA_TEST_SUITES_PER_PROCESS GREATER 1)
    list(LENGTH suites suite_count)
    math(EXPR shards "(${suite_count} + ${ZORVA_TEST_SUITES_PER_PROCESS} - 1) / ${ZORVA_TEST_SUITES_PER_PROCESS}")
    if(shards LESS 1)
      set(shards 1)
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}.group${index} COMMAND ${name} --gtest_brief=1 ${rest})
      set_tests_properties(${name}.group${index} PROPERTIES TIMEOUT 1800
        ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    add_test(NAME ${name}.others COMMAND ${name} --gtest_brief=1 ${rest})
    set_tests_properties(${name}.others PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 900)
  endif()
endfunction()
