// The font's bytes, pulled in at build time by the assembler (cmake/AppFont.cmake names the
// file), so no generated source of a megabyte of hex has to be compiled.
#include "app/window/EmbeddedFont.h"

#ifdef KS_EMBEDDED_FONT_FILE
__asm__(
    ".pushsection .rodata.ks_embedded_font, \"a\", @progbits\n"
    ".balign 16\n"
    ".globl ks_embedded_font_begin\n"
    ".hidden ks_embedded_font_begin\n"
    "ks_embedded_font_begin:\n"
    ".incbin \"" KS_EMBEDDED_FONT_FILE
    "\"\n"
    ".globl ks_embedded_font_end\n"
    ".hidden ks_embedded_font_end\n"
    "ks_embedded_font_end:\n"
    ".byte 0\n"
    ".popsection\n");

extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char ks_embedded_font_begin[];
__attribute__((visibility("hidden"))) extern const unsigned char ks_embedded_font_end[];
}

EmbeddedFont EmbeddedFont::Get() {
    return {ks_embedded_font_begin,
            static_cast<size_t>(ks_embedded_font_end - ks_embedded_font_begin)};
}
#else
EmbeddedFont EmbeddedFont::Get() {
    return {};
}
#endif
