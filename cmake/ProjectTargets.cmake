# Helpers that let every subsystem folder add its own sources and tests
# without editing a shared list.

# project_add_subsystems(<dir>...): add_subdirectory for every listed folder
# that has a CMakeLists.txt of its own.
function(project_add_subsystems)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Tests never see the user's own settings, data or logs: each run points the
# XDG folders into the build tree (tests that check persistence make their own
# temporary folder on top of this).
set(PROJECT_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
set(PROJECT_TEST_ENV
  "XDG_CONFIG_HOME=${PROJECT_TEST_HOME}/config;XDG_DATA_HOME=${PROJECT_TEST_HOME}/data;XDG_STATE_HOME=${PROJECT_TEST_HOME}/state")

# project_add_tests(PREFIX <name> GTEST_LIBS <libs> QTEST_LIBS <libs>)
# Looks in the calling folder and each of its subfolders (one per subsystem):
# every gt_*.cpp becomes a GoogleTest executable linked to GTEST_LIBS (keep
# them Qt-free), every tst_*.cpp a Qt Test executable linked to QTEST_LIBS and
# run on the offscreen platform. Shared test code of a folder goes in
# gtsupport_*.cpp (compiled into its GoogleTests) or tstsupport_*.cpp (into its
# Qt Tests). Each test gets its folder's fixtures
# (data/ next to it) as TEST_DATA_DIR and the output folder as TEST_BIN_DIR.
function(project_add_tests)
  cmake_parse_arguments(ARG "" "PREFIX" "GTEST_LIBS;QTEST_LIBS" ${ARGN})
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND NOT child MATCHES "/data$")
      list(APPEND folders ${child})
    endif()
  endforeach()
  foreach(folder IN LISTS folders)
    _project_add_test_folder(${folder} "${ARG_PREFIX}" "${ARG_GTEST_LIBS}" "${ARG_QTEST_LIBS}")
  endforeach()
endfunction()

function(_project_add_test_folder folder prefix gtestLibs qtestLibs)
  file(GLOB gtests CONFIGURE_DEPENDS ${folder}/gt_*.cpp)
  file(GLOB qtests CONFIGURE_DEPENDS ${folder}/tst_*.cpp)
  file(GLOB gtestHelpers CONFIGURE_DEPENDS ${folder}/gtsupport_*.cpp)
  file(GLOB qtestHelpers CONFIGURE_DEPENDS ${folder}/tstsupport_*.cpp)
  if(folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    set(stem ${prefix})
  else()
    get_filename_component(sub ${folder} NAME)
    set(stem ${prefix}_${sub})
  endif()
  foreach(src IN LISTS gtests qtests)
    get_filename_component(base ${src} NAME_WE)
    set(target ${stem}_${base})
    if(base MATCHES "^gt_")
      add_executable(${target} ${src} ${gtestHelpers})
    else()
      add_executable(${target} ${src} ${qtestHelpers})
    endif()
    target_compile_definitions(${target} PRIVATE
      TEST_DATA_DIR="${folder}/data" TEST_BIN_DIR="${PROJECT_BIN_DIR}")
    target_include_directories(${target} PRIVATE ${folder})
    add_test(NAME ${target} COMMAND ${target})
    if(base MATCHES "^gt_")
      target_link_libraries(${target} PRIVATE ${gtestLibs} GTest::gtest GTest::gtest_main)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
      set_tests_properties(${target} PROPERTIES TIMEOUT 300
        WORKING_DIRECTORY ${PROJECT_BIN_DIR} ENVIRONMENT "${PROJECT_TEST_ENV}")
    else()
      target_link_libraries(${target} PRIVATE ${qtestLibs} Qt6::Test)
      set_tests_properties(${target} PROPERTIES TIMEOUT 300
        WORKING_DIRECTORY ${PROJECT_BIN_DIR}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${PROJECT_TEST_ENV}")
    endif()
  endforeach()
endfunction()
