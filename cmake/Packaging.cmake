# Installing: one folder holds the programs and the files they keep beside them
# (memoria.txt, relatorios/, MODELO_CSV.csv, and xls-rows, the reader of Excel
# 97-2003 workbooks they start), so it must be one the user can write.
#   Linux:   <prefix>/lib/fieldtrials, with menu entries and icons under <prefix>/share
#            and mirant-batch in <prefix>/bin (./dev install uses ~/.local)
#   Windows: the folder itself (dist/windows, the zip, the installer)
# Registers are never installed, so reinstalling or uninstalling leaves them alone.

set(packaging ${CMAKE_CURRENT_LIST_DIR}/packaging)
if(WIN32)
  set(app_dir .)
else()
  set(app_dir lib/fieldtrials)
endif()

# The program icons, drawn by a small tool of the build machine.
set(icons ${CMAKE_BINARY_DIR}/icons)
set(icon_files ${icons}/tarvel.png ${icons}/mirant.png ${icons}/tarvel.ico ${icons}/mirant.ico)
if(CMAKE_CROSSCOMPILING)
  if(NOT HOST_APP_ICONS)
    message(FATAL_ERROR "A cross build needs -DHOST_APP_ICONS=<app_icons built for this machine>; ./dev windows gives it")
  endif()
  set(app_icons ${HOST_APP_ICONS})
else()
  add_executable(app_icons ${packaging}/app_icons.cpp)
  target_link_libraries(app_icons PRIVATE Qt6::Gui)
  set(app_icons $<TARGET_FILE:app_icons>)
endif()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${app_icons} ${icons}
  DEPENDS ${app_icons} VERBATIM)
add_custom_target(program_icons ALL DEPENDS ${icon_files})

install(TARGETS tarvel mirant mirant-batch xls-rows RUNTIME DESTINATION ${app_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/labels/relatorios DESTINATION ${app_dir} FILES_MATCHING PATTERN "*.rav")
install(FILES ${PROJECT_SOURCE_DIR}/labels/MODELO_CSV.csv DESTINATION ${app_dir})

if(WIN32)
  # Icon and version in each executable's resources; the start menu shows the icon.
  string(REPLACE "." "," version_commas "${PROJECT_VERSION}.0")
  foreach(program tarvel mirant mirant-batch)
    if(program STREQUAL "mirant-batch")
      set(icon mirant)
    else()
      set(icon ${program})
    endif()
    set(rc ${CMAKE_BINARY_DIR}/resources/${program}.rc)
    configure_file(${packaging}/program.rc.in ${rc} @ONLY)
    set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${icons}/${icon}.ico)
    target_sources(${program} PRIVATE ${rc})
    add_dependencies(${program} program_icons)
  endforeach()

  # The DLLs and Qt plugins the programs load, beside them.
  install(CODE "execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows-deploy.sh
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\" \"${CMAKE_PREFIX_PATH}\" COMMAND_ERROR_IS_FATAL ANY)")

  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_NAME Fieldtrials)
  set(CPACK_PACKAGE_VENDOR "Fieldtrials")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_FILE_NAME fieldtrials-${PROJECT_VERSION}-windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Fieldtrials)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Fieldtrials)
  set(CPACK_NSIS_PACKAGE_NAME "Fieldtrials ${PROJECT_VERSION}")
  set(CPACK_NSIS_MUI_ICON ${icons}/tarvel.ico)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  # Our own installer script: for the current user, no administrator rights.
  list(PREPEND CMAKE_MODULE_PATH ${packaging})
  include(CPack)
else()
  install(FILES ${icons}/tarvel.png ${icons}/mirant.png DESTINATION share/icons/hicolor/256x256/apps)
  # Desktop entries name the installed programs by their full path, so they are
  # written when the prefix is known; programs start in their folder, where
  # mirant finds relatorios/.
  set(desktop_in ${packaging}/tarvel.desktop.in ${packaging}/mirant.desktop.in ${packaging}/mirant-batch.in)
  install(CODE "
    set(app \"\${CMAKE_INSTALL_PREFIX}/${app_dir}\")
    set(version \"${PROJECT_VERSION}\")
    foreach(in ${desktop_in})
      get_filename_component(name \"\${in}\" NAME_WLE)
      configure_file(\"\${in}\" \"${CMAKE_BINARY_DIR}/desktop/\${name}\" @ONLY)
    endforeach()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/applications\" TYPE FILE
         FILES \"${CMAKE_BINARY_DIR}/desktop/tarvel.desktop\" \"${CMAKE_BINARY_DIR}/desktop/mirant.desktop\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/bin\" TYPE PROGRAM
         FILES \"${CMAKE_BINARY_DIR}/desktop/mirant-batch\")
  ")
endif()
