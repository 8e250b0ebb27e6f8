// `cmake --install` into a temporary prefix lays out what a desktop expects: the program, its
// assets, a menu entry that names the program and its icon, the icon in the hicolor sizes, the
// licence files and the README.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/KnockoutBinary.h"
#include "support/PngImage.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

TEST(Install, ThePrefixHoldsEverythingADesktopNeeds) {
    // The build tree comes from the environment; with the variable unset or the program not built,
    // the test skips instead of failing.
    const char* build = std::getenv("KS_BINARY_DIR");
    if (!build || !fs::exists(KnockoutBinary::Path())) GTEST_SKIP() << "knockout is not built";
    const fs::path prefix =
        fs::temp_directory_path() / ("ks-install-" + std::to_string(::getpid()));
    // A run with the same pid may have left this folder behind, and its old files would satisfy
    // the existence checks below.
    fs::remove_all(prefix);
    // The log lies beside the prefix, not in it, because the shell opens it before the install has
    // created the prefix.
    const std::string cmd = "cmake --install '" + std::string(build) + "' --prefix '" +
                            prefix.string() + "' >'" + (prefix.string() + ".log") + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << prefix.string() << ".log";

    for (const char* file :
         {"bin/knockout", "share/applications/knockout.desktop",
          "share/knockout/assets/fonts/DejaVuSans.ttf", "share/doc/knockout/README.md",
          "share/doc/knockout/licences/DejaVuSans.LICENSE"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    const auto perms = fs::status(prefix / "bin/knockout").permissions();
    // A program copied without its execute bit would still pass the existence check above.
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);

    std::ifstream desktop(prefix / "share/applications/knockout.desktop");
    std::stringstream entry;
    entry << desktop.rdbuf();
    // The leading newline ties a key to the start of its line, so "TryExec=knockout" would not
    // count as Exec. Categories has no closing newline, so further categories may follow Game. A
    // file that cannot be opened leaves the text empty and fails each search.
    for (const char* line : {"[Desktop Entry]", "\nType=Application\n", "\nExec=knockout\n",
                             "\nIcon=knockout\n", "\nCategories=Game;"})
        EXPECT_NE(entry.str().find(line), std::string::npos) << line;

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const fs::path png =
            prefix / "share/icons/hicolor" / (side + "x" + side) / "apps/knockout.png";
        PngImage icon;
        std::string error;
        ASSERT_TRUE(icon.Load(png.string(), error)) << png << ": " << error;
        EXPECT_EQ(icon.width(), size);
        EXPECT_EQ(icon.height(), size);
        EXPECT_GT(icon.DistinctColours(), 3u) << "a blank icon at " << side;
    }
    // Failed EXPECTs still reach this cleanup; a failed ASSERT returns earlier and leaves the
    // prefix and log on disk.
    fs::remove_all(prefix);
    fs::remove(prefix.string() + ".log");
}

}  // namespace
}  // namespace ks::test
