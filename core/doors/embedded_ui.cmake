# The web interface built by npm and compiled into the program: a library of its own, so that only the front
# doors that serve the page wait for the UI build, not every module that uses the OS services.
set(vorlane_ui_dir ${PROJECT_SOURCE_DIR}/ui)
set(vorlane_ui_dist ${CMAKE_BINARY_DIR}/ui-dist)
set(vorlane_ui_source ${CMAKE_BINARY_DIR}/generated/embedded_ui_files.cpp)

find_program(NPM_EXECUTABLE npm REQUIRED)
if(NOT EXISTS ${vorlane_ui_dir}/node_modules)
  message(WARNING "ui/node_modules is missing: run scripts/setup (it installs the UI's packages) before building")
endif()
file(GLOB_RECURSE vorlane_ui_inputs CONFIGURE_DEPENDS ${vorlane_ui_dir}/src/* ${vorlane_ui_dir}/public/*)
list(APPEND vorlane_ui_inputs ${vorlane_ui_dir}/index.html ${vorlane_ui_dir}/package.json
     ${vorlane_ui_dir}/package-lock.json ${vorlane_ui_dir}/vite.config.ts ${vorlane_ui_dir}/tsconfig.json)

# Each build tree writes its own copy of the build, so two trees can build at once.
add_custom_command(
  OUTPUT ${vorlane_ui_source}
  COMMAND ${NPM_EXECUTABLE} run build -- --outDir ${vorlane_ui_dist} --emptyOutDir
  COMMAND ${CMAKE_COMMAND} -DDIST_DIR=${vorlane_ui_dist} -DOUTPUT=${vorlane_ui_source}
          -P ${CMAKE_CURRENT_LIST_DIR}/embed_ui_files.cmake
  DEPENDS ${vorlane_ui_inputs} ${CMAKE_CURRENT_LIST_DIR}/embed_ui_files.cmake
  WORKING_DIRECTORY ${vorlane_ui_dir}
  COMMENT "Building the UI and embedding ui/dist"
  VERBATIM)

add_library(vorlane_embedded_ui STATIC ${CMAKE_CURRENT_LIST_DIR}/embedded_ui.cpp ${vorlane_ui_source})
target_include_directories(vorlane_embedded_ui PUBLIC ${PROJECT_SOURCE_DIR})
add_executable(vorlane_embedded_ui_tests ${CMAKE_CURRENT_LIST_DIR}/embedded_ui_test.cpp)
target_link_libraries(vorlane_embedded_ui_tests PRIVATE vorlane_embedded_ui GTest::gtest_main GTest::gmock)
gtest_discover_tests(vorlane_embedded_ui_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${VORLANE_TEST_PROPERTIES})
