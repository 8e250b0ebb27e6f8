# What `cmake --install` lays out for a desktop: the program, its assets, the menu entry, the
# icon in the hicolor sizes (drawn at build time by the same code as the window's icon), the
# licence files and the README.
include(GNUInstallDirs)

if(TARGET knockout)
  install(TARGETS knockout RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  add_executable(knockout-icons ${PROJECT_SOURCE_DIR}/tools/knockout-icons.cpp
    ${PROJECT_SOURCE_DIR}/src/app/window/SpriteIcons.cpp
    ${PROJECT_SOURCE_DIR}/src/app/window/PngFile.cpp)
  target_include_directories(knockout-icons PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(knockout-icons PRIVATE glm::glm stb)
  ks_warnings(knockout-icons)
  set(KS_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${KS_ICON_DIR}/hicolor/256x256/apps/knockout.png
    COMMAND knockout-icons ${KS_ICON_DIR}
    DEPENDS knockout-icons
    COMMENT "Drawing the desktop icons")
  add_custom_target(knockout-desktop-icons ALL
    DEPENDS ${KS_ICON_DIR}/hicolor/256x256/apps/knockout.png)
  install(DIRECTORY ${KS_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
endif()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/knockout/assets)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/knockout.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/knockout)
# The licences: the game's own when the tree carries one, and the bundled font's.
file(GLOB ks_licences ${PROJECT_SOURCE_DIR}/LICENSE* ${PROJECT_SOURCE_DIR}/COPYING*
  ${PROJECT_SOURCE_DIR}/assets/fonts/*.LICENSE)
install(FILES ${ks_licences} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/knockout/licences)
