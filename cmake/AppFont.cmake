# The window host's text face, built into the program so labels render without any font file
# installed: EmbeddedFont.cpp pulls the TrueType file in with the assembler's .incbin.
set(KS_APP_FONT ${PROJECT_SOURCE_DIR}/assets/fonts/DejaVuSans.ttf)
set(KS_APP_FONT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/app/window/EmbeddedFont.cpp)
if(TARGET knockout AND EXISTS ${KS_APP_FONT} AND EXISTS ${KS_APP_FONT_SOURCE})
  set_source_files_properties(${KS_APP_FONT_SOURCE} PROPERTIES
    COMPILE_DEFINITIONS "KS_EMBEDDED_FONT_FILE=\"${KS_APP_FONT}\""
    # The object is rebuilt when the font changes.
    OBJECT_DEPENDS ${KS_APP_FONT})
endif()
