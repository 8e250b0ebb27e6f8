# The window host's development inspector overlay (F1): Dear ImGui with its SDL2 and OpenGL 3
# backends, as Debian's libimgui-dev ships them in one static library.
if(TARGET knockout)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  target_link_libraries(knockout PRIVATE PkgConfig::IMGUI)
endif()
